#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Tezzo
{

/// One open iconv conversion. It serves one thread at a time.
///
/// The suffix "//ignore" on either name makes it skip invalid input, and characters that the output encoding lacks.
/// Input that ends in the middle of a character fails all the same.
class TextConverter
{
public:
    TextConverter(const std::string& toCode, const std::string& fromCode);

    /// Converts the whole input, or throws.
    std::string Apply(std::string_view input);

private:
    struct Closer
    {
        void operator()(void* handle) const;
    };
    using Handle = std::unique_ptr<void, Closer>;

    Handle Open(const std::string& toCode, const std::string& fromCode) const;
    std::size_t SkipLength(std::string_view input);

    std::string m_toCode;
    std::string m_fromCode;
    Handle m_handle;
    Handle m_probe; ///< Finds where an input character ends. Open only in a converter that skips.
};

} // namespace Tezzo
