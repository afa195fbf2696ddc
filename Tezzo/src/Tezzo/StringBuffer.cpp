#include <Tezzo/StringBuffer.h>

#include <Tezzo/Report.h>

namespace Tezzo
{

void StringBuffer::Assign(const std::string& text)
{
    AssignText(text, text);
}

void StringBuffer::AssignSecret(const std::string& text)
{
    AssignText(text, "***");
}

void StringBuffer::AssignText(const std::string& text, const std::string& shownAs)
{
    if (text.length() > m_maxLength)
        Report::Warning("Assign", "String length overrun the buffer size")
            .VerboseDetail("  inputString: %s", shownAs)
            .VerboseDetail("  length: %u, maxLength: %u", text.length(), m_maxLength);
    Store(text);
}

void StringBuffer::AssignArray(std::string_view array)
{
    if (array.size() > m_maxLength + 1)
        Report::Warning("Assign", "Input buffer size overrun the buffer size")
            .VerboseDetail("  size: %u, maxLength: %u", array.size(), m_maxLength);
    Store(array.substr(0, array.find('\0')));
}

void StringBuffer::Store(std::string_view text)
{
    m_length = text.copy(m_buffer, m_maxLength);
    m_buffer[m_length] = '\0';
}

} // namespace Tezzo
