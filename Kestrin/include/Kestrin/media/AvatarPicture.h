#pragma once

#include <Engine/Image.h>
#include <Kestrin/files/PictureWorks.h>

namespace Kestrin
{

/// Under the writable folder.
inline constexpr const char* AVATAR_FOLDER = "Avatar/";
inline constexpr std::uint32_t AVATAR_SIDE = 180;

/// Nothing unless the bytes are a picture of `AVATAR_SIDE` squared; `outcome` then says why. With `circle` it is cut to
/// a disc: all that lies further than half a side from the centre becomes transparent. Any thread.
std::optional<Engine::Image> DecodeAvatarPicture(Engine::ByteView encoded, bool circle, PictureOutcome& outcome);

/// Decodes the picture as `DecodeAvatarPicture` does and saves it as a PNG, saying what became of it. Any thread.
PictureOutcome SaveAvatarPicture(Engine::ByteView encoded, bool circle, const std::string& path);

/// How a warning names an avatar of another size.
inline const SizeRule AVATAR_SIZE = {"Picture is not of an avatar's size and is refused", "180 x 180"};

/// The bytes of a picture file; none when it cannot be read.
Engine::Bytes ReadPicture(const std::string& path);

/// As the upload services take it: unescaped.
std::string PictureToBase64(Engine::ByteView picture);

} // namespace Kestrin
