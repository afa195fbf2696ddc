#include "AssetManifest.h"

#include <Engine/FileSystem.h>

// RapidJSON 1.1 adds to a null pointer to learn that its stack is full, which Clang's sanitizer reports.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#ifdef __clang__
#pragma clang attribute pop
#endif

namespace Kestrin
{
namespace
{

std::string TextOf(const rapidjson::Value& value)
{
    return {value.GetString(), value.GetStringLength()};
}

bool IsForOtherPlatforms(const std::string& path)
{
    return path.find(".m4a") != std::string::npos || path.find(".wav") != std::string::npos;
}

bool ReadMember(const std::string& key, const rapidjson::Value& value, AssetManifest& manifest)
{
    if (key == "totalSize")
    {
        manifest.totalSize = value.IsInt() ? value.GetInt() : 0;
        return value.IsInt();
    }

    if (!value.IsString() || !Engine::StaysInsideFolder(key))
        return false;
    if (key != "version" && !IsForOtherPlatforms(key))
        manifest.files.emplace_back(key, TextOf(value));
    return true;
}

} // namespace

AssetManifest AssetManifest::Parse(std::string_view text)
{
    // Iteratively, so that no depth of nesting overflows the stack.
    rapidjson::Document document;
    if (document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError())
        return {document.GetParseError(), document.GetErrorOffset()};
    if (!document.IsObject())
        return {rapidjson::kParseErrorValueInvalid};

    AssetManifest manifest;
    for (const auto& member : document.GetObject())
        if (!ReadMember(TextOf(member.name), member.value, manifest))
            return {rapidjson::kParseErrorValueInvalid};
    return manifest;
}

} // namespace Kestrin
