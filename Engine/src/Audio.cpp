/*
 * Keeps a record of the music and effects that would be playing, without making a sound. Each
 * public call changes the record first and then announces itself, so a watcher that looks at the
 * state from its callback sees the new one. Nothing here notices that a sound has come to its end:
 * an effect stays in the record until it is stopped, unloaded or pushed out by a newer one.
 */
#include <Engine/Audio.h>

#include <algorithm>

namespace Engine
{
namespace
{

/// What is not a number counts as silence.
float ClampVolume(float volume)
{
    // 1.5 becomes 1 and -0.2 becomes 0. A NaN fails the comparison and so also gives 0.
    return volume > 0 ? std::min(volume, 1.0f) : 0;
}

} // namespace

void Audio::PreloadMusic(const std::string& path)
{
    // Music that has started keeps its record, and the preload is then only announced.
    if (!m_state.musicStarted)
        m_state.music = {path};
    Announce("PreloadMusic", path);
}

void Audio::PlayMusic(const std::string& path, bool loop)
{
    // The whole record is replaced, so a pause of the earlier music doesn't carry over.
    m_state.music = {path, loop};
    m_state.musicStarted = true;
    Announce("PlayMusic", path);
}

void Audio::StopMusic(bool release)
{
    m_state.musicStarted = false;
    // Without release the path and loop flag stay in the record after the stop.
    if (release)
        m_state.music = {};
    Announce("StopMusic");
}

void Audio::PauseMusic()
{
    m_state.music.paused = true;
    Announce("PauseMusic");
}

void Audio::ResumeMusic()
{
    m_state.music.paused = false;
    Announce("ResumeMusic");
}

void Audio::RewindMusic()
{
    m_state.musicStarted = WillPlayMusic();
    m_state.music.paused = false;
    Announce("RewindMusic");
}

void Audio::SetMusicVolume(float volume)
{
    m_state.musicVolume = ClampVolume(volume);
    Announce("SetMusicVolume");
}

void Audio::SetEffectsVolume(float volume)
{
    m_state.effectsVolume = ClampVolume(volume);
    Announce("SetEffectsVolume");
}

Audio::EffectId Audio::PlayEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    // Done before the new effect is added, so that it can't be the one pushed out.
    MakeRoomForEffect();
    const EffectId id = ++m_state.lastEffectId;
    m_state.effects[id] = {path, loop, pitch, pan, gain};
    m_state.loadedEffects.insert(path);
    Announce("PlayEffect", path);
    return id;
}

void Audio::PauseEffect(EffectId id)
{
    SetEffectPaused(id, true);
    Announce("PauseEffect", std::to_string(id));
}

void Audio::ResumeEffect(EffectId id)
{
    SetEffectPaused(id, false);
    Announce("ResumeEffect", std::to_string(id));
}

void Audio::StopEffect(EffectId id)
{
    m_state.effects.erase(id);
    Announce("StopEffect", std::to_string(id));
}

void Audio::PauseAllEffects()
{
    SetAllEffectsPaused(true);
    Announce("PauseAllEffects");
}

void Audio::ResumeAllEffects()
{
    SetAllEffectsPaused(false);
    Announce("ResumeAllEffects");
}

void Audio::StopAllEffects()
{
    m_state.effects.clear();
    Announce("StopAllEffects");
}

void Audio::PreloadEffect(const std::string& path)
{
    m_state.loadedEffects.insert(path);
    Announce("PreloadEffect", path);
}

void Audio::UnloadEffect(const std::string& path)
{
    m_state.loadedEffects.erase(path);
    // Effects still playing from this file end with it, and their ids then match nothing.
    std::erase_if(m_state.effects, [&](const auto& effect) { return effect.second.path == path; });
    Announce("UnloadEffect", path);
}

void Audio::Shutdown()
{
    // The id counter starts over too, so an id from before may later name a different effect.
    m_state = {};
    Announce("Shutdown");
}

void Audio::MakeRoomForEffect()
{
    auto& effects = m_state.effects;
    if (effects.size() < MAX_EFFECTS)
        return;

    // The first effect that doesn't loop goes, and the first of all only when every one loops.
    // With 1 looping and 2 and 3 not, 2 is dropped. No StopEffect is announced for it.
    const auto once = std::ranges::find_if(effects, [](const auto& effect) { return !effect.second.loop; });
    effects.erase(once != effects.end() ? once : effects.begin());
}

void Audio::SetEffectPaused(EffectId id, bool paused)
{
    // An id that has ended or was never given is ignored.
    if (const auto found = m_state.effects.find(id); found != m_state.effects.end())
        found->second.paused = paused;
}

void Audio::SetAllEffectsPaused(bool paused)
{
    // Only touches effects that are present now. One played afterwards starts unpaused.
    for (auto& [id, effect] : m_state.effects)
        effect.paused = paused;
}

} // namespace Engine
