#include <Kestrin/media/AvatarPicture.h>

#include <Engine/FileSystem.h>
#include <Tezzo/Base64.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

using Engine::Image;

bool IsOnDisc(std::size_t pixel)
{
    constexpr int RADIUS = AVATAR_SIDE / 2;
    const int x = static_cast<int>(pixel % AVATAR_SIDE) - RADIUS;
    const int y = static_cast<int>(pixel / AVATAR_SIDE) - RADIUS;
    return x * x + y * y <= RADIUS * RADIUS;
}

std::optional<Image> CutDisc(const Image& picture)
{
    Engine::Bytes rgba = picture.ToRgba();
    for (std::size_t pixel = 0; pixel < rgba.size() / Image::RGBA_BYTES; ++pixel)
        if (!IsOnDisc(pixel))
            std::fill_n(&rgba[pixel * Image::RGBA_BYTES], Image::RGBA_BYTES, 0);
    return Image::FromRgba(std::move(rgba), AVATAR_SIDE, AVATAR_SIDE);
}

} // namespace

std::optional<Image> DecodeAvatarPicture(Engine::ByteView encoded, bool circle, PictureOutcome& outcome)
{
    const auto admits = [&outcome](Image::Size stated) {
        outcome.stated = stated;
        return stated == Image::Size{AVATAR_SIDE, AVATAR_SIDE};
    };
    std::optional<Image> picture = Image::Decode(encoded, admits, outcome.refusal);
    if (!picture)
        return std::nullopt;
    return circle ? CutDisc(*picture) : picture;
}

PictureOutcome SaveAvatarPicture(Engine::ByteView encoded, bool circle, const std::string& path)
{
    PictureOutcome outcome;
    const auto picture = DecodeAvatarPicture(encoded, circle, outcome);
    outcome.isSaved = picture && picture->Save(path);
    return outcome;
}

Engine::Bytes ReadPicture(const std::string& path)
{
    return Engine::FileSystem::Instance().ReadFile(path).value_or(Engine::Bytes());
}

std::string PictureToBase64(Engine::ByteView picture)
{
    return Tezzo::Base64Encode(picture.data(), static_cast<unsigned int>(picture.size()));
}

} // namespace Kestrin
