#pragma once

#include <Sandbox/WebServer.h>

#include <json/value.h>

namespace Sandbox
{

/// Null unless the text is a JSON object.
Json::Value ReadJsonObject(const std::string& text);

using JsonMembers = std::map<std::string, Json::Value>;

Json::Value JsonObject(const JsonMembers& members);
WebResponse JsonResponse(const JsonMembers& members);

} // namespace Sandbox
