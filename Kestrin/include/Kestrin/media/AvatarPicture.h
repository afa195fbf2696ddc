#pragma once

#include <Engine/Image.h>

namespace Kestrin
{

/// Under the writable folder.
inline constexpr const char* AVATAR_FOLDER = "Avatar/";
inline constexpr std::uint32_t AVATAR_SIDE = 180;

/// Nothing unless the bytes are a picture of `AVATAR_SIDE` squared. With `circle` it is cut to a disc: all that lies
/// further than half a side from the centre becomes transparent. Any thread.
std::optional<Engine::Image> DecodeAvatarPicture(Engine::ByteView encoded, bool circle);

} // namespace Kestrin
