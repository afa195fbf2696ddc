#pragma once

#include <Engine/Geometry.h>

#include <string>

namespace Engine
{

/// What the application asks of the GL context.
struct ContextAttributes
{
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
    int multisamplingCount = 0;

    bool operator==(const ContextAttributes&) const = default;
};

/// How the design area is fitted into a frame of another shape.
enum class ResolutionPolicy
{
    STRETCH = 0,
    CROP = 1,
    LETTERBOX = 2, ///< All of it stays visible, scaled uniformly, with bars where the shapes differ.
};

/// The surface that scenes appear on.
struct View
{
    std::string name;
    Size frameSize{1280, 720}; ///< In pixels.
    Size designResolution = frameSize;
    ResolutionPolicy policy = ResolutionPolicy::STRETCH;
};

} // namespace Engine
