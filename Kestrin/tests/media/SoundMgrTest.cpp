/*
 * Drives the sound manager through Lua scripts and scene changes, and checks what reaches the
 * audio engine. A CallRecorder on the engine's singleton turns its calls into text lines, while
 * values that a script gives to Record come back through TakeRecords. Taking either list empties
 * it, so an expectation covers only what happened since the last take.
 */
#include <Engine/Testing/CallRecorder.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/media/SoundMgr.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

class SoundMgrTest : public testing::Test, public TestFramework
{
protected:
    SoundMgrTest() { Boot(std::string("sound = Kestrin.GetSoundMgr()") + QUIET_MAIN); }

    Engine::Audio& audio = Engine::Audio::Instance();
    Engine::Testing::CallRecorder calls{audio};
};

TEST_F(SoundMgrTest, SceneChangeUnloadsEachLoadedEffectOnce)
{
    RunScript(R"(
        Record(sound:PlayEffect('Slot', 'win', false), sound:PlayEffect('Slot', 'win', true))
        sound:PreloadEffect('Slot', 'spin') sound:PreloadEffect('Slot', 'coin') sound:UnloadEffect('Slot', 'spin'))");
    EXPECT_EQ(TakeRecords(), Lines{"1 2"});
    EXPECT_TRUE(!audio.GetEffects().at(1).loop && audio.GetEffects().at(2).loop);
    calls.Take();

    // Of the effects, win was played twice and is unloaded once, spin was unloaded by the script
    // already, and the second change finds nothing left.
    EnterScene(2);
    EnterScene(3);
    EXPECT_EQ(calls.Take(), (Lines{"UnloadEffect Slot/Sound/mp3/win.mp3", "UnloadEffect Slot/Sound/mp3/coin.mp3"}));
}

TEST_F(SoundMgrTest, MutingSilencesEffectsAndUnmutingSetsFullVolume)
{
    RunScript(R"(
        local function Show() Record(sound:IsMuteEnable(), sound:GetBackgroundMusicVolume(), sound:GetEffectsVolume()) end
        sound:SetBackgroundMusicVolume(0.5) sound:SetEffectsVolume(0.25)
        sound:SetMuteEnable(false) Show()
        sound:SetMuteEnable(true) Show()
        Record(sound:PlayEffect('Slot', 'win', false))
        sound:SetMuteEnable(false) Show())");
    // Muted, PlayEffect returns 0 and both volumes read 0. Unmuting gives 1 and 1, not the earlier
    // 0.5 and 0.25, but an unmute without a mute before it keeps them.
    EXPECT_EQ(TakeRecords(), (Lines{"false 0.5 0.25", "true 0 0", "0", "false 1 1"}));

    EnterScene(2);
    EXPECT_THAT(calls.Take(), testing::Each(testing::EndsWith("Volume")));
}

TEST_F(SoundMgrTest, BackgroundPausesEverythingUntilAScriptResumesIt)
{
    RunScript("sound:PlayBackgroundMusic('Lobby', 'theme', true)");
    Strategy()->NotifyOnAppEnterBackground();
    Strategy()->NotifyOnAppEnterForeground();
    // Returning to the foreground adds no resume call.
    EXPECT_EQ(calls.Take(), (Lines{"PlayMusic Lobby/Sound/mp3/theme.mp3", "PauseAllEffects", "PauseMusic"}));

    RunScript("Record(sound:IsBackgroundMusicPlaying()) sound:ResumeBackgroundMusic() "
              "Record(sound:IsBackgroundMusicPlaying())");
    EXPECT_EQ(TakeRecords(), (Lines{"false", "true"}));
}

TEST_F(SoundMgrTest, FormatOtherThanMp3FollowsTheSystem)
{
    EXPECT_EQ(FindComp<SoundMgr>()->ConvertNameForOS("Slot", "win", false), "Slot/Sound/ogg/win.ogg");
    EXPECT_EQ(SoundMgr().ConvertNameForOS("Slot", "win", false), "Slot/Sound/wav/win.wav");
}

} // namespace
} // namespace Kestrin::Testing
