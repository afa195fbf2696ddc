#include "WebJson.h"

#include <json/reader.h>
#include <json/writer.h>

namespace Sandbox
{

Json::Value ReadJsonObject(const std::string& text)
{
    Json::Value value;
    return Json::Reader().parse(text, value) && value.isObject() ? value : Json::Value();
}

Json::Value JsonObject(const JsonMembers& members)
{
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : members)
        object[name] = value;
    return object;
}

WebResponse JsonResponse(const JsonMembers& members)
{
    return {.body = Json::FastWriter().write(JsonObject(members)), .contentType = "application/json"};
}

} // namespace Sandbox
