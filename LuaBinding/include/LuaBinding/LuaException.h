#pragma once

#include <stdexcept>
#include <string>

namespace luabridge
{

/// A script failed, or a script value is not of the kind asked for. `what()` is the script's message.
class LuaException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A value of another kind than the one asked for. `what()` reads as Lua's own: "number expected, got nil".
class TypeMismatch : public LuaException
{
public:
    TypeMismatch(const std::string& expected, const std::string& actual)
        : LuaException(expected + " expected, got " + actual), m_expected(expected), m_actual(actual)
    {}

    const std::string& GetExpected() const { return m_expected; }
    const std::string& GetActual() const { return m_actual; }

private:
    std::string m_expected;
    std::string m_actual;
};

/// A table's field that could not be converted. `what()` names it: "field 'm_count' expected number, got nil". The
/// table's address lets a bound function tell which of its arguments the table was.
class FieldError : public LuaException
{
public:
    /// `field` is "field 'name'" or "element 2"; `table` is null for a value that is no table.
    FieldError(const void* table, const std::string& field, const LuaException& cause)
        : LuaException(Describe(field, cause)), m_table(table)
    {}

    const void* GetTable() const { return m_table; }

private:
    static std::string Describe(const std::string& field, const LuaException& cause)
    {
        if (const auto* mismatch = dynamic_cast<const TypeMismatch*>(&cause))
            return field + " expected " + mismatch->GetExpected() + ", got " + mismatch->GetActual();
        return field + ": " + cause.what();
    }

    const void* m_table;
};

} // namespace luabridge
