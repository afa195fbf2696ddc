#pragma once

namespace Engine
{

struct Point
{
    float x = 0;
    float y = 0;

    bool operator==(const Point&) const = default;
};

struct Size
{
    float width = 0;
    float height = 0;

    bool operator==(const Size&) const = default;
};

} // namespace Engine
