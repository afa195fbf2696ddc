#pragma once

#include <Engine/PropertyList.h>
#include <Tezzo/Exception.h>

namespace Fuzz
{

/// Shows every item of a decoded property list as text, and checks that its nesting stays within the bound.
inline void WalkValue(const Engine::Value& value, unsigned int maxDepth, unsigned int depth = 0)
{
    TEZZO_CHECK(depth <= maxDepth);
    value.ToText();
    if (const auto* map = value.AsMap())
        for (const auto& [key, item] : *map)
            WalkValue(item, maxDepth, depth + 1);
    if (const auto* list = value.AsList())
        for (const auto& item : *list)
            WalkValue(item, maxDepth, depth + 1);
}

} // namespace Fuzz
