/*
 * Checks the state that audio and web views keep: which music and effects count as playing, and
 * how page history and callbacks behave. The tests read that state back from the objects, and one
 * also records the calls that audio passes on. The last test changes and releases a view from
 * inside its own callback.
 */
#include <Engine/Audio.h>
#include <Engine/Testing/CallRecorder.h>
#include <Engine/Testing/TestEngine.h>
#include <Engine/WebView.h>

#include <gmock/gmock.h>

namespace Engine
{
namespace
{

struct Media : testing::Test, Testing::TestEngine
{
    Audio& audio = Audio::Instance();
};

TEST_F(Media, MusicPlaysOnlyBetweenPlayAndStop)
{
    audio.PlayMusic("theme.mp3", true);
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());

    audio.StopMusic(false);
    // Stopping without release keeps the music loaded, so WillPlayMusic stays true, but resuming
    // must not start it again.
    audio.ResumeMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_TRUE(audio.WillPlayMusic());

    audio.StopMusic(true);
    // Once released, there is nothing left to rewind, and the call must not bring the music back.
    audio.RewindMusic();
    EXPECT_FALSE(audio.IsMusicPlaying() || audio.WillPlayMusic());
}

TEST_F(Media, EffectsCountFromOneAndDoNotPileUp)
{
    EXPECT_EQ(audio.PlayEffect("rain.mp3", true), 1u);
    for (int i = 0; i < 100; ++i)
        audio.PlayEffect("click.mp3", false);
    // The clicks are capped while the looping rain, the first effect, keeps its place: it is still
    // found under 1 below.
    EXPECT_EQ(audio.GetEffects().size(), Audio::MAX_EFFECTS);

    Testing::CallRecorder calls(audio);
    audio.UnloadEffect("click.mp3");
    audio.PauseAllEffects();
    EXPECT_THAT(calls.Take(), testing::ElementsAre("UnloadEffect click.mp3", "PauseAllEffects"));
    EXPECT_EQ(audio.GetEffects().size(), 1u);
    EXPECT_TRUE(audio.GetEffects().at(1).paused);
}

TEST_F(Media, WebViewLoadDropsThePagesAhead)
{
    WebView& view = *Create<WebView>();
    view.LoadUrl("http://a/", false, false);
    EXPECT_FALSE(view.CanGoBack());
    view.LoadFile("b.html");
    view.GoBack();
    EXPECT_EQ(view.GetPage().url, "http://a/");
    EXPECT_TRUE(view.CanGoForward());

    // Loading from the middle of the history discards b.html, which lay ahead.
    view.LoadHtml("<p>", "http://c/");
    EXPECT_EQ(view.GetPage().content, "<p>");
    EXPECT_FALSE(view.CanGoForward());
}

TEST_F(Media, WebViewRefusesALoadUnlessItsCallbackAllowsIt)
{
    WebView& view = *Create<WebView>();
    EXPECT_FALSE(view.NotifyShouldStartLoading("good"));
    view.SetOnShouldStartLoading([](WebView&, const std::string& url) { return url.at(0) == 'g'; });
    EXPECT_TRUE(view.NotifyShouldStartLoading("good"));
    EXPECT_FALSE(view.NotifyShouldStartLoading("bad"));
    // at(0) throws on an empty text, and an exception counts as a refusal.
    EXPECT_FALSE(view.NotifyShouldStartLoading("")); // The callback throws.
}

TEST_F(Media, WebViewCallbackMayReplaceItselfAndReleaseTheView)
{
    std::string seen;
    auto* view = new WebView;
    view->LoadFile("a page with a long name.html");
    // The callback destroys itself, gives up the view and loads another page, and only then reads
    // prefix and url. So the notification has to keep the callback, the view and the address alive
    // until it returns. The texts are long, so they are likely to live on the heap, where memory
    // checkers notice a use after release.
    view->SetOnDidFinishLoading([&seen, prefix = std::string("finished loading ")](WebView& sender, const auto& url) {
        sender.SetOnDidFinishLoading(nullptr);
        sender.release();
        sender.LoadFile("next.html");
        seen = prefix + url;
    });
    view->NotifyDidFinishLoading(view->GetPage().url);
    EXPECT_EQ(seen, "finished loading a page with a long name.html");
}

} // namespace
} // namespace Engine
