#include <Kestrin/media/SoundMgr.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/device/DeviceUtility.h>

namespace Kestrin
{
namespace
{

std::string NativeFormatOf(const std::string& osName)
{
    if (osName == DeviceUtility::OS_ANDROID)
        return "ogg";
    return osName == DeviceUtility::OS_IOS ? "m4a" : "wav";
}

} // namespace

SoundMgr::SoundMgr() : m_osName(DeviceUtility::OS_UNKNOW) {}

bool SoundMgr::IsReadyToStart()
{
    return AreStartedUp({CompId::DEVICE_UTILITY});
}

void SoundMgr::OnStart()
{
    if (const auto device = FindComp<DeviceUtility>())
        m_osName = device->GetOS();
}

void SoundMgr::OnChangeSceneStart(int /*fromScene*/, int /*toScene*/)
{
    for (const std::string& path : std::exchange(m_loadedEffects, {}))
        Audio().UnloadEffect(path);
}

void SoundMgr::OnAppDidEnterBackgroud()
{
    PauseAllEffects();
    PauseBackgroundMusic();
}

std::string SoundMgr::ConvertNameForOS(const std::string& folder, const std::string& name, bool mp3) const
{
    const std::string format = mp3 ? "mp3" : NativeFormatOf(m_osName);
    return folder + "/Sound/" + format + '/' + name + '.' + format;
}

void SoundMgr::PreloadBackgroundMusic(const std::string& folder, const std::string& name)
{
    Audio().PreloadMusic(ConvertNameForOS(folder, name));
}

void SoundMgr::PlayBackgroundMusic(const std::string& folder, const std::string& name, bool loop)
{
    Audio().PlayMusic(ConvertNameForOS(folder, name), loop);
}

SoundMgr::EffectId SoundMgr::PlayEffect(const std::string& folder, const std::string& name, bool loop)
{
    if (GetEffectsVolume() == 0)
        return 0;

    const std::string path = ConvertNameForOS(folder, name);
    RememberEffect(path);
    return Audio().PlayEffect(path, loop);
}

void SoundMgr::PreloadEffect(const std::string& folder, const std::string& name)
{
    const std::string path = ConvertNameForOS(folder, name);
    Audio().PreloadEffect(path);
    RememberEffect(path);
}

void SoundMgr::UnloadEffect(const std::string& folder, const std::string& name)
{
    const std::string path = ConvertNameForOS(folder, name);
    Audio().UnloadEffect(path);
    std::erase(m_loadedEffects, path);
}

void SoundMgr::SetMuteEnable(bool mute)
{
    if (std::exchange(m_isMute, mute) == mute)
        return;

    const float volume = mute ? 0 : 1;
    SetBackgroundMusicVolume(volume);
    SetEffectsVolume(volume);
}

void SoundMgr::RememberEffect(const std::string& path)
{
    if (std::ranges::find(m_loadedEffects, path) == m_loadedEffects.end())
        m_loadedEffects.push_back(path);
}

} // namespace Kestrin
