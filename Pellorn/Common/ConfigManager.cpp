#include "ConfigManager.h"

#include <Tezzo/Report.h>

#include <bit>

namespace Vek
{
namespace
{

using Tezzo::Exception;
using Tezzo::Report;
using enum ConfigTuple::Type;

// Times are in milliseconds.

constexpr ConfigTuple VEK_LOGIN_TRANSCEIVER[] = {
    {DEFAULT_UINT, "NumSocketBuffers", 2},
    {DEFAULT_UINT, "ConnectTimeout", 10000},
};

constexpr ConfigTuple LOGIN_TRANSCEIVER[] = {
    {DEFAULT_UINT, "BaseId", 0xFFFFFFFF},
    {DEFAULT_UINT, "NumSocketBuffers", 2},
    {DEFAULT_UINT, "ConnectTimeout", 10000},
};

constexpr ConfigTuple BASE_TRANSCEIVER[] = {
    {DEFAULT_BOOL, "DisabledFlowControl", false},
    {DEFAULT_UINT, "ConnectTimeout", 10000},
    {DEFAULT_UINT, "NumSocketBuffers", 30},
    {DEFAULT_UINT, "NumReceivePackets", 1},
};

constexpr ConfigTuple USER_CLIENT[] = {
    {DEFAULT_UINT, "SocketPollingInterval", 20},
    {DEFAULT_BOOL, "DisableKeepAlive", false},
    {DEFAULT_BOOL, "QuietDisconnectTrace", false},
};

constexpr ConfigTuple USER_CLIENT_MANAGER[] = {
    {DEFAULT_BOOL, "EnableGameClientCmdFileLog", false},
};

std::optional<ConfigValue> DefaultOf(const ConfigTuple& row)
{
    switch (row.type)
    {
    case DEFAULT_BOOL:
        return row.bits != 0;
    case DEFAULT_UINT:
        return row.bits;
    case DEFAULT_SINT:
        return std::bit_cast<std::int32_t>(row.bits);
    case DEFAULT_FLOAT:
        return std::bit_cast<float>(row.bits);
    case DEFAULT_STRING:
        return std::string(row.text);
    case DEFAULT_WSTRING:
        return std::wstring(row.wideText);
    default:
        if (row.type > DEFAULT_WSTRING)
            throw Exception("ConfigSectionImpl", Exception::NOT_REACHED);
        return std::nullopt;
    }
}

} // namespace

ConfigSectionImpl::ConfigSectionImpl(std::string name, std::span<const ConfigTuple> rows) : m_name(std::move(name))
{
    for (const auto& row : rows)
        m_values.emplace(row.name, DefaultOf(row));
}

ConfigValue& ConfigSectionImpl::GetValue(const std::string& name)
{
    const auto found = m_values.find(name);
    if (found == m_values.end() || !found->second)
        Report::Fail("GetValue", found == m_values.end() ? "Value not found" : "Value not defined yet")
            .Detail("  valueName: %s", name)
            .Throw(Exception::INVALID_OPERATION);
    return *found->second;
}

ConfigManager::ConfigManager()
{
    CreateSection("VekLoginTransceiver", VEK_LOGIN_TRANSCEIVER);
    CreateSection("LoginTransceiver", LOGIN_TRANSCEIVER);
    CreateSection("BaseTransceiver", BASE_TRANSCEIVER);
    CreateSection("UserClient", USER_CLIENT);
    CreateSection("UserClientManager", USER_CLIENT_MANAGER);
}

std::shared_ptr<ConfigSectionImpl> ConfigManager::CreateSection(const std::string& name,
                                                                std::span<const ConfigTuple> rows)
{
    const auto section = std::make_shared<ConfigSectionImpl>(name, rows);
    const std::lock_guard lock(m_mutex);
    m_sections.emplace(name, section);
    return section;
}

std::shared_ptr<ConfigSectionImpl> ConfigManager::GetSection(const std::string& name) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_sections.contains(name))
        Report::Fail("GetSection", "Section not found")
            .Detail("  sectionName: %s", name)
            .Throw(Exception::INVALID_OPERATION);
    return m_sections.at(name);
}

} // namespace Vek
