#include <Kestrin/media/SoundMgr.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void SoundMgr::RegisterLua()
{
    RegisterComp<SoundMgr>("SoundMgr", "GetSoundMgr")
        .Constructor()
        .Method("PreloadBackgroundMusic", &SoundMgr::PreloadBackgroundMusic)
        .Method("PlayBackgroundMusic", &SoundMgr::PlayBackgroundMusic)
        .Method("StopBackgroundMusic", &SoundMgr::StopBackgroundMusic)
        .Method("PauseBackgroundMusic", &SoundMgr::PauseBackgroundMusic)
        .Method("ResumeBackgroundMusic", &SoundMgr::ResumeBackgroundMusic)
        .Method("RewindBackgroundMusic", &SoundMgr::RewindBackgroundMusic)
        .Method("WillPlayBackgroundMusic", &SoundMgr::WillPlayBackgroundMusic)
        .Method("IsBackgroundMusicPlaying", &SoundMgr::IsBackgroundMusicPlaying)
        .Method("GetBackgroundMusicVolume", &SoundMgr::GetBackgroundMusicVolume)
        .Method("SetBackgroundMusicVolume", &SoundMgr::SetBackgroundMusicVolume)
        .Method("GetEffectsVolume", &SoundMgr::GetEffectsVolume)
        .Method("SetEffectsVolume", &SoundMgr::SetEffectsVolume)
        .Method("PlayEffect", &SoundMgr::PlayEffect)
        .Method("PauseEffect", &SoundMgr::PauseEffect)
        .Method("ResumeEffect", &SoundMgr::ResumeEffect)
        .Method("StopEffect", &SoundMgr::StopEffect)
        .Method("PauseAllEffects", &SoundMgr::PauseAllEffects)
        .Method("ResumeAllEffects", &SoundMgr::ResumeAllEffects)
        .Method("StopAllEffects", &SoundMgr::StopAllEffects)
        .Method("PreloadEffect", &SoundMgr::PreloadEffect)
        .Method("UnloadEffect", &SoundMgr::UnloadEffect)
        .Method("SetMuteEnable", &SoundMgr::SetMuteEnable)
        .Method("IsMuteEnable", &SoundMgr::IsMuteEnable);
}

} // namespace Kestrin
