#pragma once

#include <Engine/Audio.h>
#include <Kestrin/core/Component.h>

#include <vector>

namespace Kestrin
{

/// Music and sound effects, each named by a folder and a bare name: the file "FOLDER/Sound/mp3/NAME.mp3". Effects stay
/// loaded until the scene changes. GL thread only.
class SoundMgr : public Component<CompId::SOUND>, public ILuaBridge, public IPlatFormNotify
{
public:
    using EffectId = Engine::Audio::EffectId;

    SoundMgr();

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnStop() override { Audio().Shutdown(); }
    void OnChangeSceneStart(int fromScene, int toScene) override;
    void RegisterLua() override;

    /// Pauses everything, until a script resumes it.
    void OnAppDidEnterBackgroud() override;
    void OnAppWillEnterForeground() override {}
    void OnBackClick() override {}
    void OnWindowSizeDidChanged() override {}

    /// The path of a sound: as MP3, or else in the format of the device's system.
    std::string ConvertNameForOS(const std::string& folder, const std::string& name, bool mp3 = true) const;

    void PreloadBackgroundMusic(const std::string& folder, const std::string& name);
    void PlayBackgroundMusic(const std::string& folder, const std::string& name, bool loop);
    void StopBackgroundMusic(bool release) { Audio().StopMusic(release); }
    void PauseBackgroundMusic() { Audio().PauseMusic(); }
    void ResumeBackgroundMusic() { Audio().ResumeMusic(); }
    void RewindBackgroundMusic() { Audio().RewindMusic(); }
    bool WillPlayBackgroundMusic() const { return Audio().WillPlayMusic(); }
    bool IsBackgroundMusicPlaying() const { return Audio().IsMusicPlaying(); }

    float GetBackgroundMusicVolume() const { return Audio().GetMusicVolume(); }
    void SetBackgroundMusicVolume(float volume) { Audio().SetMusicVolume(volume); }
    float GetEffectsVolume() const { return Audio().GetEffectsVolume(); }
    void SetEffectsVolume(float volume) { Audio().SetEffectsVolume(volume); }

    /// At volume 0 nothing is played, and the id is 0.
    EffectId PlayEffect(const std::string& folder, const std::string& name, bool loop);
    void PauseEffect(EffectId id) { Audio().PauseEffect(id); }
    void ResumeEffect(EffectId id) { Audio().ResumeEffect(id); }
    void StopEffect(EffectId id) { Audio().StopEffect(id); }
    void PauseAllEffects() { Audio().PauseAllEffects(); }
    void ResumeAllEffects() { Audio().ResumeAllEffects(); }
    void StopAllEffects() { Audio().StopAllEffects(); }
    void PreloadEffect(const std::string& folder, const std::string& name);
    void UnloadEffect(const std::string& folder, const std::string& name);

    /// Muting sets both volumes to 0. Unmuting sets them to 1, whatever they were before.
    void SetMuteEnable(bool mute);
    bool IsMuteEnable() const { return m_isMute; }

private:
    static Engine::Audio& Audio() { return Engine::Audio::Instance(); }

    void RememberEffect(const std::string& path);

    std::vector<std::string> m_loadedEffects; ///< In the order of their first use.
    std::string m_osName;
    bool m_isMute = false;
};

} // namespace Kestrin
