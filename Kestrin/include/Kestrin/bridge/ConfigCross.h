#pragma once

#include <string>

namespace Kestrin
{

/// The configuration that the Java side may ask for. What is not configured is empty, or 0. Any thread.
class ConfigCross
{
public:
    /// The selected environment, from 0 for "program" to 5 for "production".
    static int GetSystemEnvironment();

    static std::string GetReferUrl();
    static std::string GetFacebookRegisterUrl();
    static std::string GetFacebookRegisterCountUrl();
    static std::string GetFacebookApplicationId();
    static std::string GetFacebookAuthUrl();
};

/// A top-level string member of a JSON file, found through the search paths. Empty for anything else. Any thread.
std::string GetStringFromJsonFile(const std::string& path, const std::string& key);

} // namespace Kestrin
