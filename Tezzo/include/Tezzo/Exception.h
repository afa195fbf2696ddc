#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace Tezzo
{

/// A failure, with the place that found it and a short message. See `Report` for throwing one with an explanation.
class Exception : public std::exception
{
public:
    static constexpr char INVALID_ARGUMENT[] = "Invalid argument";
    static constexpr char INVALID_OPERATION[] = "Invalid operation";
    static constexpr char FUNCTION_FAILED[] = "Function failed";
    static constexpr char NOT_IMPLEMENTED[] = "Not implemented";
    static constexpr char NOT_REACHED[] = "Not reached";
    static constexpr char READ_OUT_OF_RANGE[] = "Read out of range";

    using CreateHook = void (*)(const Exception&);

    /// Installs the function that sees every exception as it is made, copies aside. Returns the one it replaces.
    static CreateHook SetCreateHook(CreateHook hook);

    Exception(std::uint32_t line, std::string file, std::string function, std::string message);
    Exception(std::string function, std::string message, std::source_location where = std::source_location::current());

    const char* what() const noexcept override { return m_what.c_str(); }

    std::uint32_t GetLine() const { return m_line; }
    const std::string& GetFile() const { return m_file; }
    const std::string& GetFunction() const { return m_function; }
    const std::string& GetMessage() const { return m_message; }

private:
    std::uint32_t m_line;
    std::string m_file;
    std::string m_function;
    std::string m_message;
    std::string m_what;
};

/// Throws "Check failed" with the condition in quotes.
[[noreturn]] void FailCheck(const char* function, const char* condition,
                            std::source_location where = std::source_location::current());

/// `TEZZO_CHECK` with the function's name and the condition's text given by the caller.
inline void Check(bool holds, const char* function, const char* condition,
                  std::source_location where = std::source_location::current())
{
    if (!holds) [[unlikely]]
        FailCheck(function, condition, where);
}

} // namespace Tezzo

/// Throws unless the condition holds, in every kind of build.
#define TEZZO_CHECK(condition) ::Tezzo::Check(static_cast<bool>(condition), __func__, #condition)
