/*
 * Carries Facebook requests to the Java activity and its later answers back to C++ callbacks. A
 * request that expects an answer first stores its callback in a slot, then calls Java; the exports
 * at the end feed Java's answers to the slots. Each slot holds one callback, so a newer request of
 * the same kind replaces the older one, which is then no longer told anything.
 */
#include <Kestrin/bridge/FacebookCross.h>

#include "CallbackSlot.h"
#include "JavaSide.h"

namespace Kestrin
{
namespace
{

auto& s_callback = CallbackSlot<FacebookCross::LoginCallback>::Create();
auto& OnFBGetFriendsResult = CallbackSlot<FacebookCross::FriendsCallback>::Create();
auto& OnFBInviteFriendSuccess = CallbackSlot<FacebookCross::InviteCallback>::Create();
auto& OnFBPostResult = CallbackSlot<FacebookCross::PostCallback>::Create();

void DeliverFriends(Java::Texts names, Java::Texts pictureUrls)
{
    // The two lists are matched by position, so both are cut to the shorter: three names with two
    // URLs give two friends. They are taken by value to allow the cut. With no pair left the
    // callback isn't called at all.
    const std::size_t pairs = std::min(names.size(), pictureUrls.size());
    names.resize(pairs);
    pictureUrls.resize(pairs);
    if (pairs > 0)
        OnFBGetFriendsResult(names, pictureUrls);
}

} // namespace

bool FacebookCross::startLogin(LoginCallback onLogin, FriendsCallback onFriends, InviteCallback onInvite)
{
    // The callbacks are stored before Java is called, since an answer may arrive before that call
    // returns. The replaced ones are destroyed uncalled. When the call fails the method returns
    // false and the new callbacks stay in their slots.
    s_callback.Store(std::move(onLogin));
    OnFBGetFriendsResult.Store(std::move(onFriends));
    OnFBInviteFriendSuccess.Store(std::move(onInvite));
    return Java::Call(APP_ACTIVITY, "startFacebookLogin");
}

int FacebookCross::getLoginState()
{
    return Java::Call<int>(APP_ACTIVITY, "getFacebookLoginState").value_or(LOGIN_STATE_UNKNOWN);
}

std::string FacebookCross::getAccessToken()
{
    return AskText(APP_ACTIVITY, "getFacebookAccessToken");
}

std::string FacebookCross::getUserName()
{
    return AskText(APP_ACTIVITY, "getFacebookUserName");
}

std::string FacebookCross::getUserId()
{
    return AskText(APP_ACTIVITY, "getUserId");
}

void FacebookCross::SendPurchaseEvent(const std::string& product, const std::string& currency, const std::string& order,
                                      float amount)
{
    Java::Call(APP_ACTIVITY, "SendFBPurchaseEvent", product, currency, order, amount);
}

void FacebookCross::SendEvent(const std::string& name, float value)
{
    Java::Call(APP_ACTIVITY, "SendFBEvent", name, value);
}

void FacebookCross::openPage(const std::string& page)
{
    Java::Call(APP_ACTIVITY, "OpenFBPage", page);
}

void FacebookCross::FacebookGetFriends()
{
    // No callback is taken here: a friends list that Java reports goes to the one stored by the
    // latest `startLogin`.
    Java::Call(APP_ACTIVITY, "FacebookGetFriends");
}

void FacebookCross::PostToFBWall(const std::string& name, const std::string& caption, const std::string& description,
                                 const std::string& link, const std::string& picture, PostCallback onPosted)
{
    OnFBPostResult.Store(std::move(onPosted));
    Java::Call(APP_ACTIVITY, "PostToFBWall", name, caption, description, link, picture);
}

JAVA_EXPORT void Java_org_appshell_cpp_FacebookAdapter_OnFBLoginResult(JNIEnv* env, jclass, jboolean ok,
                                                                       jstring message, jstring code)
{
    // The slot itself serves as the function. It calls a copy and keeps the callback, so a second
    // answer would reach the same one.
    Java::Serve(env, s_callback, ok, message, code);
}

JAVA_EXPORT void Java_org_appshell_cpp_FacebookAdapter_OnFBGetFriendsResult(JNIEnv* env, jclass, jobjectArray names,
                                                                            jobjectArray pictureUrls)
{
    Java::Serve(env, DeliverFriends, names, pictureUrls);
}

JAVA_EXPORT void Java_org_appshell_cpp_FacebookAdapter_OnFBInviteFriendSuccess(JNIEnv* env, jclass, jint count)
{
    Java::Serve(env, OnFBInviteFriendSuccess, count);
}

JAVA_EXPORT void Java_org_appshell_cpp_FacebookAdapter_OnFBPostResult(JNIEnv* env, jclass, jboolean ok)
{
    Java::Serve(env, OnFBPostResult, ok);
}

} // namespace Kestrin
