#include <Tezzo/TextConverter.h>

#include <Tezzo/Lexical/HexString.h>
#include <Tezzo/Report.h>
#include <Tezzo/String.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <span>

namespace Tezzo
{
namespace
{

/// The largest growth: one ASCII byte becomes a UTF-32 unit.
constexpr std::size_t MAX_BYTES_PER_INPUT_BYTE = 4;

/// Opening and closing load and unload the C library's converter modules. It does that under a lock of its own, which
/// the thread sanitizer cannot see.
constinit std::mutex s_modulesMutex;

iconv_t OpenHandle(const char* toCode, const char* fromCode)
{
    const std::lock_guard lock(s_modulesMutex);
    return iconv_open(toCode, fromCode);
}

/// A code name without its "//ignore" suffixes, and whether it had one.
struct BareCode
{
    std::string name;
    bool ignores = false;
};

/// The C library's own "//ignore" reports failure, stops early in long input and does nothing on the source name.
/// So iconv never sees the suffix, and the skipping is done here. Code names are ASCII, and their case does not count.
BareCode WithoutIgnoreSuffix(const std::string& code)
{
    constexpr std::string_view SUFFIX = "//ignore";
    if (code.find('/') == std::string::npos)
        return {code};

    BareCode bare;
    for (std::string_view rest = code; !rest.empty();)
    {
        if (std::ranges::equal(rest.substr(0, SUFFIX.size()), SUFFIX, CainCharTraits::eq))
        {
            bare.ignores = true;
            rest.remove_prefix(SUFFIX.size());
        }
        else
        {
            bare.name += rest.front();
            rest.remove_prefix(1);
        }
    }
    return bare;
}

std::size_t CodeUnitSize(const CainString& code)
{
    if (code.StartsWith("utf-32") || code.StartsWith("ucs-4"))
        return sizeof(char32_t);
    if (code.StartsWith("utf-16") || code.StartsWith("ucs-2"))
        return sizeof(char16_t);
    return sizeof(char);
}

/// Converts as far as it can, and leaves in `input` and `output` what was not used. Returns the error number, or 0.
int Convert(iconv_t handle, std::string_view& input, std::span<char>& output)
{
    char* in = const_cast<char*>(input.data());
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const int error = iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ? errno : 0;
    input = {in, inLeft};
    output = {out, outLeft};
    return error;
}

} // namespace

TextConverter::TextConverter(const std::string& toCode, const std::string& fromCode)
    : m_toCode(toCode), m_fromCode(fromCode)
{
    const BareCode to = WithoutIgnoreSuffix(toCode);
    const BareCode from = WithoutIgnoreSuffix(fromCode);
    m_handle = Open(to.name, from.name);
    if (to.ignores || from.ignores)
        m_probe = Open("utf-32le", from.name);
}

std::string TextConverter::Apply(std::string_view input)
{
    iconv(m_handle.get(), nullptr, nullptr, nullptr, nullptr); // Back to the initial shift state.

    const std::size_t capacity = MAX_BYTES_PER_INPUT_BYTE * (input.size() + 1);
    const auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::span<char> room(buffer.get(), capacity);
    std::string_view rest = input;

    while (const int error = Convert(m_handle.get(), rest, room))
    {
        if (error != EILSEQ || !m_probe || rest.empty())
            Report::Fail("Apply", "iconv convert failed")
                .Detail("  errno: %d", error)
                .Detail("  toCode: %s, fromCode: %s", m_toCode, m_fromCode)
                .Detail("  input: %s", Lexical::ToHexString(input.data(), input.size()))
                .Throw(Exception::INVALID_OPERATION);
        rest.remove_prefix(SkipLength(rest));
    }
    return {buffer.get(), room.data()};
}

/// Takes names without suffixes.
TextConverter::Handle TextConverter::Open(const std::string& toCode, const std::string& fromCode) const
{
    const iconv_t handle = OpenHandle(toCode.c_str(), fromCode.c_str());
    const int error = errno;
    if (handle == reinterpret_cast<iconv_t>(-1))
        Report::Fail("TextConverter", "Open iconv failed")
            .Detail("  errno: %d", error)
            .Detail("  toCode: %s, fromCode: %s", m_toCode, m_fromCode)
            .Throw(Exception::INVALID_OPERATION);
    return Handle(handle);
}

/// The length of the character that opens the input, or of one code unit when there is no valid character.
std::size_t TextConverter::SkipLength(std::string_view input)
{
    constexpr std::size_t MAX_CHARACTER_SIZE = 4;
    const std::string_view head = input.substr(0, MAX_CHARACTER_SIZE);

    char oneCharacter[sizeof(char32_t)];
    std::span<char> room(oneCharacter);
    std::string_view rest = head;
    Convert(m_probe.get(), rest, room);

    const std::size_t length = head.size() - rest.size();
    return length != 0 ? length : std::min(CodeUnitSize(m_fromCode), input.size());
}

void TextConverter::Closer::operator()(void* handle) const
{
    if (iconv_close(handle) == 0)
        return;
    const int error = errno;
    Report::Warning("~TextConverter", "Close iconv failed").Detail("  errno: %d", error);
}

} // namespace Tezzo
