/*
 * Answers Java's questions about settings, the environment and the signed-in player, and offers
 * part of the same answers to C++ callers. The Java exports wrap a function or lambda in
 * `Java::Serve`, which turns the arguments and the result between the two languages. Settings are
 * read by tag at each request, with nothing cached here. `GetStringFromJsonFile` stands apart and
 * reads one text out of a JSON file.
 */
#include <Kestrin/bridge/ConfigCross.h>

#include "JavaSide.h"

#include <Engine/FileSystem.h>
#include <Engine/KeyValueStore.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/RapidJson.h>
#include <Kestrin/net/NetComp.h>
#include <Tezzo/Unicode.h>

namespace Kestrin
{
namespace
{

/// The Java side knows each by its position.
constexpr std::array ENVIRONMENTS = {Environment::ENV_PROGRAM,     Environment::ENV_DEVELOP,
                                     Environment::ENV_TESTING,     Environment::ENV_CLOUDTESTING,
                                     Environment::ENV_IOS_TESTING, Environment::ENV_PRODUCTION};

jstring ServeSetting(JNIEnv* env, const char* tag)
{
    // Only the pointer is captured, not the text, so `tag` must stay valid until the lambda has
    // run. The callers pass `SettingXML` constants.
    return Java::Serve(env, [tag] { return ReadSetting(tag); });
}

/// A blank one without a session.
Vek::UserProfile GetUserProfile()
{
    // The component and its user client can each be missing. The profile is returned by value, so
    // the caller doesn't depend on the session staying alive.
    const auto net = FindComp<NetComp>();
    const auto session = net ? net->GetUserClient() : nullptr;
    return session ? session->GetUserProfile() : Vek::UserProfile();
}

} // namespace

int ConfigCross::GetSystemEnvironment()
{
    const auto environment = FindComp<Environment>();
    // The result is the position in `ENVIRONMENTS`: `ENV_TESTING` stands third and gives 2,
    // `ENV_PRODUCTION` gives 5. Reordering the array changes what Java understands. A type that
    // isn't in the list gives 0, the same as `ENV_PROGRAM`.
    const auto found = std::ranges::find(ENVIRONMENTS, environment ? environment->GetEnvironmentType() : "");
    return found != ENVIRONMENTS.end() ? static_cast<int>(found - ENVIRONMENTS.begin()) : 0;
}

std::string ConfigCross::GetReferUrl()
{
    return ReadSetting(SettingXML::TAG_REFER_URL);
}

std::string ConfigCross::GetFacebookRegisterUrl()
{
    return ReadSetting(SettingXML::TAG_FB_REGISTER_RUL);
}

std::string ConfigCross::GetFacebookRegisterCountUrl()
{
    return ReadSetting(SettingXML::TAG_FB_REGISTER_COUNT_RUL);
}

std::string ConfigCross::GetFacebookApplicationId()
{
    return ReadSetting(SettingXML::TAG_FB_ID);
}

std::string ConfigCross::GetFacebookAuthUrl()
{
    return ReadSetting(SettingXML::TAG_FB_LOGIN);
}

std::string GetStringFromJsonFile(const std::string& path, const std::string& key)
{
    rapidjson::Document document;
    // The iterative parser keeps its own stack, so a deeply nested file can't exhaust the call
    // stack.
    document.Parse<rapidjson::kParseIterativeFlag>(Engine::FileSystem::Instance().ReadText(path).c_str());
    // A text that fails to parse leaves the document null, so this covers broken files as well as
    // a top-level array or number. `FindMember` may be called only on an object.
    if (!document.IsObject())
        return {};

    // Only the top level is searched, and the first of duplicate keys wins. A missing member and
    // one that isn't a string both give an empty text. The value is copied as a C string, so it
    // ends at its first NUL.
    const auto member = document.FindMember(key.c_str());
    return member != document.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

JAVA_EXPORT jint Java_org_appshell_cpp_ConfigAdapter_GetSystemEnvironment(JNIEnv* env, jclass)
{
    return Java::Serve(env, ConfigCross::GetSystemEnvironment);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetFacebookRegisterUrl(JNIEnv* env, jclass)
{
    return Java::Serve(env, ConfigCross::GetFacebookRegisterUrl);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetFacebookRegisterCountUrl(JNIEnv* env, jclass)
{
    return Java::Serve(env, ConfigCross::GetFacebookRegisterCountUrl);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetFacebookApplicationId(JNIEnv* env, jclass)
{
    return Java::Serve(env, ConfigCross::GetFacebookApplicationId);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetFacebookAuthUrl(JNIEnv* env, jclass)
{
    return Java::Serve(env, ConfigCross::GetFacebookAuthUrl);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetPayDataUrl(JNIEnv* env, jclass)
{
    return ServeSetting(env, SettingXML::TAG_PAYD_DATA_RUL);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetPurchaseTraceUrl(JNIEnv* env, jclass)
{
    return ServeSetting(env, SettingXML::TAG_LOG_PURCHASE_MONEY_TRACE);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetAPNUrl(JNIEnv* env, jclass)
{
    return ServeSetting(env, SettingXML::TAG_ANDROID_APN);
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetAccountId(JNIEnv* env, jclass)
{
    // The number travels as decimal text. Without a session it is that of a blank profile, not an
    // empty string.
    return Java::Serve(env, [] { return std::to_string(GetUserProfile().accountId); });
}

JAVA_EXPORT jstring Java_org_appshell_cpp_ConfigAdapter_GetNickname(JNIEnv* env, jclass)
{
    return Java::Serve(env, [] { return Tezzo::NarrowString(GetUserProfile().nickname); });
}

JAVA_EXPORT jboolean Java_org_appshell_cpp_ConfigAdapter_GetBoolByKey(JNIEnv* env, jclass, jstring key)
{
    const auto read = [](const std::string& name) { return Engine::KeyValueStore::Instance().GetBool(name); };
    return Java::Serve(env, read, key);
}

} // namespace Kestrin
