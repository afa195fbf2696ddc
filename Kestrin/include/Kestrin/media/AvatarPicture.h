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

/// The bytes of a picture file; none when it cannot be read.
Engine::Bytes ReadPicture(const std::string& path);

/// As the upload services take it: unescaped.
std::string PictureToBase64(Engine::ByteView picture);

} // namespace Kestrin
