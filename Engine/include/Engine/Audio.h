#pragma once

#include <Engine/Immortal.h>
#include <Engine/Watchable.h>

#include <cstdint>
#include <map>
#include <set>

namespace Engine
{

/// One music track and any number of effects. Nothing is heard and no file is opened: it keeps the state that a
/// player would have, and a sound never ends by itself. GL thread only.
class Audio : public Immortal<Audio>, public Watchable
{
public:
    using EffectId = std::uint32_t;

    struct Sound
    {
        std::string path;
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        bool paused = false;
    };

    /// One more effect takes the place of the oldest, if possible of one that does not loop.
    static constexpr std::size_t MAX_EFFECTS = 32;

    void PreloadMusic(const std::string& path);
    void PlayMusic(const std::string& path, bool loop);
    /// With `release` the track is unloaded too.
    void StopMusic(bool release);
    void PauseMusic();
    void ResumeMusic();
    /// Plays the loaded track from its start.
    void RewindMusic();
    /// Whether a track is loaded.
    bool WillPlayMusic() const { return !m_state.music.path.empty(); }
    bool IsMusicPlaying() const { return m_state.musicStarted && !m_state.music.paused; }
    const Sound& GetMusic() const { return m_state.music; }

    /// Volumes are kept between 0 and 1.
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return m_state.musicVolume; }
    void SetEffectsVolume(float volume);
    float GetEffectsVolume() const { return m_state.effectsVolume; }

    /// Ids count from 1.
    EffectId PlayEffect(const std::string& path, bool loop, float pitch = 1, float pan = 0, float gain = 1);
    void PauseEffect(EffectId id);
    void ResumeEffect(EffectId id);
    void StopEffect(EffectId id);
    void PauseAllEffects();
    void ResumeAllEffects();
    void StopAllEffects();
    const std::map<EffectId, Sound>& GetEffects() const { return m_state.effects; }

    void PreloadEffect(const std::string& path);
    /// Also stops the effects that play this file.
    void UnloadEffect(const std::string& path);
    bool IsEffectLoaded(const std::string& path) const { return m_state.loadedEffects.contains(path); }

    /// Stops and unloads everything. The next use starts afresh.
    void Shutdown();

private:
    struct State
    {
        Sound music;
        bool musicStarted = false;
        float musicVolume = 1;
        float effectsVolume = 1;
        EffectId lastEffectId = 0;
        std::map<EffectId, Sound> effects;
        std::set<std::string> loadedEffects;
    };

    void MakeRoomForEffect();
    void SetEffectPaused(EffectId id, bool paused);
    void SetAllEffectsPaused(bool paused);

    State m_state;
};

} // namespace Engine
