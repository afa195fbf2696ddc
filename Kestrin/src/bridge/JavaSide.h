#pragma once

#include <Engine/JavaCall.h>
#include <Engine/JavaExport.h>

namespace Kestrin
{

namespace Java = Engine::Java;

// The Java classes that the bridges call.
inline constexpr const char* APP_ACTIVITY = "org/appshell/cpp/AppActivity";
inline constexpr const char* APPSFLYER_MANAGER = "org/appshell/cpp/AppsFlyerManager";
inline constexpr const char* ENGINE_HELPER = "org/appshell/cpp/EngineHelper";
inline constexpr const char* LINE_ADAPTER = "org/appshell/cpp/LineAdapter";

/// A text that a method gives; empty when the call fails.
inline std::string AskText(const char* javaClass, const char* method)
{
    return Java::Call<std::string>(javaClass, method).value_or("");
}

} // namespace Kestrin
