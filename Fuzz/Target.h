#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Fuzz
{

/// Takes one input. Whatever that is, it must not crash, hang, leak or let an exception out.
using Target = std::function<void(std::string_view)>;

/// Each program defines this. The target serves input after input.
Target MakeTarget();

/// A target whose inputs all go to the `Take` of one `Fixture`.
template <class Fixture>
Target WithFixture()
{
    return std::bind_front(&Fixture::Take, std::make_shared<Fixture>());
}

/// Takes the first byte off the input; 0 when there is none.
inline std::uint8_t TakeByte(std::string_view& input)
{
    if (input.empty())
        return 0;
    const auto byte = static_cast<std::uint8_t>(input.front());
    input.remove_prefix(1);
    return byte;
}

/// Takes a length byte off the input, and then up to that many bytes.
inline std::string_view TakePiece(std::string_view& input)
{
    const auto length = TakeByte(input);
    const auto piece = input.substr(0, length);
    input.remove_prefix(piece.size());
    return piece;
}

/// Takes everything up to the next form feed off the input, and that too. For texts of any length.
inline std::string_view TakePage(std::string_view& input)
{
    const auto page = input.substr(0, input.find('\f'));
    input.remove_prefix(page.size());
    TakeByte(input);
    return page;
}

} // namespace Fuzz
