#pragma once

#include <Vek/JsonValue.h>

#include <optional>

namespace Kestrin
{

/// Nothing unless the text is JSON.
inline std::optional<Vek::JsonValue> ParseJson(const std::string& text)
{
    Vek::JsonValue json;
    return json.TryParse(text).first ? std::optional(json) : std::nullopt;
}

/// A member as text. Empty when it is missing or does not convert.
inline std::string TextOf(const Vek::JsonValue& json, const std::string& key)
{
    std::string text;
    json.QueryString(key, text);
    return text;
}

} // namespace Kestrin
