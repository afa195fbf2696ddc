#include <Kestrin/files/ResourceManager.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

template <class T>
T ReadField(const LuaRef& table, const char* key)
{
    return table.Get<T>(key);
}

template <class T>
std::vector<T> ReadList(const LuaRef& table, const char* key)
{
    return ReadField<std::optional<std::vector<T>>>(table, key).value_or(std::vector<T>());
}

HttpReqElement::Variables ReadVariables(const LuaRef& table)
{
    HttpReqElement::Variables variables;
    for (const LuaRef& pair : ReadList<LuaRef>(table, "m_variables"))
        variables.emplace(ReadField<std::string>(pair, "key"), ReadField<std::string>(pair, "value"));
    return variables;
}

/// The callbacks are looked up at each call, so the script may still change them.
HttpReqElement ReadRequestTable(const LuaRef& table)
{
    using Engine::HttpMethod;
    return {
        .url = ReadField<std::string>(table, "m_url"),
        .type = ReadField<HttpMethod>(table, "m_type") == HttpMethod::POST ? HttpMethod::POST : HttpMethod::GET,
        .headers = ReadList<std::string>(table, "m_headers"),
        .variables = ReadVariables(table),
        .isRawBody = ReadField<bool>(table, "m_isRawBody"),
        .body = ReadField<std::string>(table, "m_postBody"),
        .attempts = ReadField<std::int32_t>(table, "m_loadAmount"),
        .priority = ReadField<std::int32_t>(table, "m_priority"),
        .connectTimeout = ReadField<std::uint32_t>(table, "m_netBlockTimeout"),
        .logToAnalytics = ReadField<bool>(table, "m_isLogToGA"),
        .onResponse =
            [table](const Engine::HttpResponse& response) {
                CallScript(table["m_callback"], response.succeeded, response.request->url, response.body);
            },
        .onProgress = [table](const std::string& url, int percent) { CallScript(table["m_progressCB"], url, percent); },
    };
}

void LoadHttpRequestForLua(ResourceManager& resources, const LuaRef& table)
{
    RequireTable(table, 1, "LoadHttpRequest");
    resources.LoadHttpRequest(ReadRequestTable(table));
}

void LoadImageFromURLForLua(ResourceManager& resources, const std::string& url, const std::string& folderName,
                            const std::string& fileName, bool force, const LuaRef& callback)
{
    resources.LoadImageFromURL(url, folderName, fileName, force,
                               [callback](bool ok, const std::string& path) { CallScript(callback, ok, path); });
}

} // namespace

void ResourceManager::RegisterLua()
{
    RegisterComp<ResourceManager>("ResourceManager", "GetRscMgr")
        .Method("LoadHttpRequest", &LoadHttpRequestForLua)
        .Method("LoadImageFromURL", &LoadImageFromURLForLua)
        .Method("StopLoadingByURL", &ResourceManager::StopLoadingByURL);
}

} // namespace Kestrin
