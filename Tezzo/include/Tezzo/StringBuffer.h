#pragma once

#include <string>
#include <string_view>

namespace Tezzo
{

/// Fills a fixed-size, zero-terminated text field of a record. A text that is too long is cut by bytes, with a warning.
class StringBuffer
{
public:
    /// The field has room for `maxLength` characters and the terminator.
    StringBuffer(char* field, std::size_t maxLength) : m_buffer(field), m_maxLength(maxLength) {}

    template <std::size_t N>
    explicit StringBuffer(char (&field)[N]) : StringBuffer(field, N - 1)
    {}

    void Assign(const std::string& text);

    /// Takes the characters before the first NUL, if the array has one.
    template <std::size_t N>
    void Assign(const char (&literal)[N])
    {
        AssignArray({literal, N});
    }

    /// For passwords and the like: the warning does not show the text.
    void AssignSecret(const std::string& text);

    const char* Buffer() const { return m_buffer; }
    std::size_t Length() const { return m_length; }

private:
    void AssignText(const std::string& text, const std::string& shownAs);
    void AssignArray(std::string_view array);
    void Store(std::string_view text);

    char* m_buffer;
    std::size_t m_length = 0;
    std::size_t m_maxLength;
};

} // namespace Tezzo
