#pragma once

#include <Tezzo/Enumerator.h>

#include <memory>
#include <string>

namespace Tezzo::Lexical
{

/// One "name=value" pair.
class Property
{
public:
    Property() = default;
    Property(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}

    /// A text that is no pair leaves both fields empty.
    explicit Property(const std::string& text);

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }
    std::string ToString() const;

private:
    std::string m_name;
    std::string m_value;
};

class PropertyListImpl;

/// The pairs of a text such as "mode=fast; level=3". Names ignore case. It never changes, so threads may share it.
class PropertyList
{
public:
    /// Throws for a malformed pair or a repeated name.
    explicit PropertyList(const std::string& text = {});

    bool HasValue(const std::string& name) const;

    /// Throws when the name is absent.
    std::string GetValue(const std::string& name) const;

    /// In the order of their names.
    ConstEnumerator<Property> GetProperties() const;

private:
    std::shared_ptr<const PropertyListImpl> m_impl;
};

} // namespace Tezzo::Lexical
