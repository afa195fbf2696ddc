#pragma once

#include <LuaBinding/Tracked.h>

namespace Kestrin
{

/// The advertising that scripts may ask for. This platform has none: nothing is loaded, shown or rewarded.
/// GL thread only.
class LuaAdmobSdk : public luabridge::Tracked
{
public:
    static constexpr int AD_STATE_NONE = -1;
    static constexpr int LOAD_ERROR_NONE = 0;

    /// The shared instance, which is never destroyed.
    static LuaAdmobSdk* GetInstance();

    void Init() {}
    void RegisterLua();

    void AdmobBanner() {}
    bool AdmobVideo() { return false; }
    bool IsRewarded() const { return false; }
    int GetAdState() const { return AD_STATE_NONE; }
    int GetLoadError() const { return LOAD_ERROR_NONE; }
    void ResetAdState() {}
    void AdmobUpdate() {}
};

} // namespace Kestrin
