#pragma once

#include <Tezzo/Singleton.h>
#include <Tezzo/String.h>
#include <Vek/Configuration.h>

#include <boost/variant.hpp>

#include <map>
#include <optional>
#include <span>

namespace Vek
{

using ConfigValue = boost::variant<bool, std::uint32_t, std::int32_t, float, std::string, std::wstring>;

class ConfigSectionImpl : public Tezzo::Lockable<Tezzo::Mutex>
{
public:
    ConfigSectionImpl(std::string name, std::span<const ConfigTuple> rows);

    const std::string& GetName() const { return m_name; }

    /// Throws unless the key has a value. The caller holds the lock.
    ConfigValue& GetValue(const std::string& name);

private:
    using ConfigValueCollection = std::map<Tezzo::CainString, std::optional<ConfigValue>>;

    std::string m_name;
    ConfigValueCollection m_values;
};

/// The registry of sections.
class ConfigManager : public Tezzo::Singleton<ConfigManager, 100>
{
public:
    /// Declares the built-in sections.
    ConfigManager();

    std::shared_ptr<ConfigSectionImpl> CreateSection(const std::string& name, std::span<const ConfigTuple> rows);
    std::shared_ptr<ConfigSectionImpl> GetSection(const std::string& name) const;

private:
    mutable Tezzo::Mutex m_mutex;
    std::map<Tezzo::CainString, std::shared_ptr<ConfigSectionImpl>> m_sections;
};

} // namespace Vek
