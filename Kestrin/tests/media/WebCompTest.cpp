/*
 * Drives the web component through Lua and checks the views that it puts into the running scene. A
 * script names a view by a key; the test reaches the same view as the scene's last child and plays
 * the platform's part by calling its Notify functions. Loads and their callbacks are spread over
 * frames, so tests run frames before they read the records.
 */
#include <Engine/Stage.h>
#include <Engine/Testing/CallRecorder.h>
#include <Engine/WebView.h>
#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

using Engine::WebView;

class WebCompTest : public testing::Test, public TestFramework
{
protected:
    explicit WebCompTest(const std::string& main = {}) { Boot("web = Kestrin.GetWebComp() " + main + QUIET_MAIN); }

    static const auto& InScene() { return Engine::Stage::Instance().GetRunningScene()->GetChildren(); }
    // Relies on new views being added at the end of the scene's children. The cast is to a
    // reference, so it throws if the last child is of another kind.
    static WebView& NewestView() { return dynamic_cast<WebView&>(*InScene().at(InScene().size() - 1)); }
};

TEST_F(WebCompTest, ViewsAreCreatedOnceHiddenAtASceneChangeAndRemoved)
{
    RunScript(R"(
        Record(web:GetH5WebKey(), web:IsVisible('StoreWebView'), web:CreateWebView('StoreWebView'))
        Record(web:CreateWebView('news'), web:CreateWebView('news'), web:IsVisible('news'))
        web:SetVisible(true, 'news')
        web:SetVisible(true, 'none')
        Record(web:IsVisible('news'), web:IsVisible('none')))");
    EXPECT_EQ(TakeRecords(), (Lines{"StoreWebView false false", "true false false", "true false"}));
    // The second view is StoreWebView: the call to create it returned false, because the component
    // has that key from the start, yet it is in the scene.
    EXPECT_EQ(InScene().size(), 2U);

    // The change hides the view but keeps it under its key, which is why the first removal still
    // returns true and only the second returns false.
    EnterScene(2);
    RunScript("Record(web:IsVisible('news'), web:RemoveWebView('news'), web:RemoveWebView('news'))");
    EXPECT_EQ(TakeRecords(), Lines{"false true false"});
    EXPECT_EQ(InScene().size(), 1U);
}

TEST_F(WebCompTest, OperationsReachTheViewOfTheirKeyAndResetKeepsOnlyItsVisibility)
{
    RunScript("web:CreateWebView('news')");
    // Keeps the old view alive past the reset below, which takes it out of the scene; its parent
    // could not be read otherwise.
    const Engine::Retained<WebView> view(&NewestView());
    Engine::Testing::CallRecorder calls(*view);
    RunScript(R"(
        web:SetPosition(10, -20, 'news') web:SetSize(300, 200, 'news') web:SetVisible(true, 'news')
        web:SetScalesPageToFit(true, 'news') web:SetJavascriptInterfaceScheme('app', 'news')
        web:LoadFile('help.html', 'news') web:LoadHTMLString('<p>', 'base', 'news') web:StopLoading('news')
        web:EvaluateJS('go', 'news') web:LoadURL('page', true, 'news') web:LoadURL('other', true, 'StoreWebView')
        web:Reload() web:GoBack() web:GoForward()
        assert(not web:CanGoBack() and not web:CanGoForward()))");

    // The load for StoreWebView and the calls without a key are absent, so they did not reach this
    // view.
    EXPECT_EQ(calls.Take(),
              (Lines{"LoadFile help.html", "LoadHtml base", "StopLoading", "EvaluateJs go", "LoadUrl page"}));
    // The true given to LoadURL asks for a cleared cache and leaves the cookies alone.
    EXPECT_TRUE(view->GetPage().clearCache && !view->GetPage().clearCookies && view->GetScalesPageToFit());
    EXPECT_EQ(view->GetJavascriptInterfaceScheme(), "app");
    EXPECT_EQ(view->GetPosition(), (Engine::Point{10, -20}));
    EXPECT_EQ(view->GetContentSize(), (Engine::Size{300, 200}));

    RunScript("web:Reset('news')");
    EXPECT_EQ(view->GetParent(), nullptr);
    // The replacement is visible because the old view was; its page starts empty.
    EXPECT_TRUE(NewestView().IsVisible());
    EXPECT_EQ(NewestView().GetPage().url, "");
    // Nothing was created under this key before. The newest view was visible a moment ago and is
    // now a hidden one.
    RunScript("web:Reset('new')");
    EXPECT_FALSE(NewestView().IsVisible());
}

TEST_F(WebCompTest, OnlyACallbackThatAnswersYesLetsAPageLoad)
{
    RunScript("web:CreateWebView('news')");
    // Without a callback the answer is no.
    EXPECT_FALSE(NewestView().NotifyShouldStartLoading("page"));

    // The answer follows Lua's idea of truth: 0 counts as yes, while no return value counts as no.
    // A callback set to nil refuses as a missing one does, and one that raises an error refuses
    // too.
    const std::pair<std::string, bool> CASES[] = {
        {"function(url) return url == 'page' end", true},
        {"nil", false},
        {"function() return 0 end", true},
        {"function() end", false},
        {"function() error('no') end", false},
    };
    for (const auto& [callback, isAllowed] : CASES)
    {
        RunScript("web:SetOnShouldStartLoading(" + callback + ", 'news')");
        EXPECT_EQ(NewestView().NotifyShouldStartLoading("page"), isAllowed) << callback;
    }
    // Only the callback that calls error leaves a script error; the other refusals are silent.
    EXPECT_EQ(TakeScriptErrors().size(), 1U);
}

TEST_F(WebCompTest, EachLoadIsAskedAboutInTheNextFrameAndFailsWhereItMayGoOn)
{
    RunScript(R"(
        web:CreateWebView('news')
        for _, name in ipairs {'DidFailLoading', 'DidFinishLoading', 'JSCallback'} do
            web['SetOn' .. name](web, function(url) Record(name, url) end, 'news')
        end
        web:SetOnShouldStartLoading(function(url) Record('ShouldStart', url) return url ~= 'refused' end, 'news')
        web:LoadURL('http://a/', false, 'news') web:LoadFile('help.html', 'news') web:LoadURL('refused', false, 'news'))");
    EXPECT_EQ(TakeRecords(), Lines{});
    RunFrames();
    // The three loads are asked about in the order of the calls. The two that are allowed then
    // fail, and the refused one is not reported as a failure.
    EXPECT_EQ(TakeRecords(), (Lines{"ShouldStart http://a/", "DidFailLoading http://a/", "ShouldStart help.html",
                                    "DidFailLoading help.html", "ShouldStart refused"}));

    // A load stopped before the next frame is neither asked about nor reported.
    RunScript("web:LoadHTMLString('<p>', 'base', 'news') web:StopLoading('news')");
    RunFrames();
    EXPECT_EQ(TakeRecords(), Lines{});
}

TEST_F(WebCompTest, CallbackMayReplaceItselfOrItsView)
{
    // Two callbacks drop themselves while they run, one by setting nil and one by resetting its
    // view, and then still use `url`. The collectgarbage call makes a function that nothing holds
    // any more disappear at once, so the component must hold the running one until it returns.
    RunScript(R"(
        web:CreateWebView('news')
        web:SetOnDidFailLoading(function(url) web:SetOnDidFailLoading(nil, 'news') Record('failed', url) end, 'news')
        web:SetOnJSCallback(function(url) Record('script', url) end, 'news')
        web:SetOnDidFinishLoading(function(url) web:Reset('news') collectgarbage() Record('done', url) end, 'news'))");
    RunFrames();

    NewestView().NotifyDidFailLoading("a");
    NewestView().NotifyDidFailLoading("b");
    NewestView().NotifyJsCallback("c");
    NewestView().NotifyDidFinishLoading("d");
    NewestView().NotifyDidFinishLoading("e");
    // There is no "failed b", since the first failure removed the callback, and no "done e", since
    // by then NewestView is the replacement, which has no callbacks.
    EXPECT_EQ(TakeRecords(), (Lines{"failed a", "script c", "done d"}));
}

TEST_F(WebCompTest, ShutdownReleasesTheViews)
{
    RunScript("web:CreateWebView('news')");
    RunFrames();
    const Engine::Retained<WebView> view(&NewestView());

    Dari::Instance()->Finalize();
    // The one reference left is the test's own, so the component and the scene have both let go.
    EXPECT_EQ(view->GetReferenceCount(), 1U);
}

// Passes its script to the boot, so that it runs in the main script, before there is a scene to
// hold a view.
struct WebCompBeforeAnySceneTest : WebCompTest
{
    WebCompBeforeAnySceneTest() : WebCompTest("Record(web:CreateWebView('early')) web:Reset('early')") {}
};

TEST_F(WebCompBeforeAnySceneTest, ViewWaitsToBeAttachedLater)
{
    EXPECT_TRUE(InScene().empty());
    // The key is taken, so the call returns false, but it attaches the waiting view to the scene
    // that now runs.
    RunScript("Record(web:CreateWebView('early'))");
    EXPECT_EQ(TakeRecords(), (Lines{"true", "false"}));
    EXPECT_EQ(InScene().size(), 1U);
}

} // namespace
} // namespace Kestrin::Testing
