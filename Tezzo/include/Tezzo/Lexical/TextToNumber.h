#pragma once

// The converters read numbers as the C library does, and return whether the whole text was one. What they read before
// a stray character is stored all the same; an empty text stores nothing. Any thread may use them.

#include <string>

namespace Tezzo::Lexical
{

/// A number that does not fit gives false and stores nothing. Unsigned types wrap a minus: "-1" sets every bit.
class StringToIntegerConverter
{
public:
    /// 2 to 36, or 0 to take the base from the text's prefix.
    explicit StringToIntegerConverter(int base) : m_base(base) {}

    bool Apply(int& out, const std::string& text) const;
    bool Apply(unsigned int& out, const std::string& text) const;
    bool Apply(long long& out, const std::string& text) const;
    bool Apply(unsigned long long& out, const std::string& text) const;

    bool Apply(int& out, const std::wstring& text) const;
    bool Apply(unsigned int& out, const std::wstring& text) const;

    // These two throw "Not implemented" for any text that is not empty.
    bool Apply(long long& out, const std::wstring& text) const;
    bool Apply(unsigned long long& out, const std::wstring& text) const;

private:
    int m_base;
};

class StringToFloatingConverter
{
public:
    bool Apply(float& out, const std::string& text) const;
    bool Apply(double& out, const std::string& text) const;
    bool Apply(float& out, const std::wstring& text) const;
    bool Apply(double& out, const std::wstring& text) const;
};

} // namespace Tezzo::Lexical
