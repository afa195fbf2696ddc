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

/// A value of another kind than the one asked for, or a number out of its range. `what()` reads as Lua's own:
/// "number expected, got nil", "whole number from 0 to 255 expected, got 256".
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

/// An argument that a bound function refuses for what it holds. `position` is the argument's place on the stack, as
/// Lua's own checks give it: a method's object is argument 1.
class ArgumentError : public LuaException
{
public:
    ArgumentError(int position, const std::string& reason) : LuaException(reason), m_position(position) {}

    int GetPosition() const { return m_position; }

private:
    int m_position;
};

} // namespace luabridge
