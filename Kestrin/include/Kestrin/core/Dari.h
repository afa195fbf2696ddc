#pragma once

#include <LuaBinding/Tracked.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/Singleton.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace Kestrin
{

class CompFactory;
class CompMgr;
class CoreStrategy;
class ModuleMgr;
class Processor;

/// The centre of the framework: it boots it, owns its four core objects and shuts it down.
///
/// Any thread may ask for the core objects, which are empty before the boot and after the shutdown. Everything else
/// belongs to the GL thread.
class Dari : public Tezzo::Singleton<Dari, 0>, public luabridge::Tracked
{
public:
    /// The size that scenes are designed for.
    static constexpr float GAME_WIDTH = 1136;
    static constexpr float GAME_HEIGHT = 640;

    Dari() = default;
    Dari(const Dari&) = delete;
    Dari& operator=(const Dari&) = delete;
    ~Dari() { ReleaseCore(); }

    /// Sets up the scripts' world and adds the boot components. They start in the frames that follow, and then the
    /// main script runs.
    void Initailize(std::shared_ptr<CompFactory> factory);
    void Finalize();
    bool IsInitialized() const { return m_isInitialized; }

    std::shared_ptr<Processor> GetProcessor() const { return m_processor.Load(); }
    std::shared_ptr<CompMgr> GetCompMgr() const { return m_compMgr.Load(); }
    std::shared_ptr<ModuleMgr> GetModuleMgr() const { return m_moduleMgr.Load(); }
    std::shared_ptr<CoreStrategy> GetCoreStrategy() const { return m_strategy.Load(); }

    void Vibrate(int duration) const;

    /// Opens the app's store page, if the settings name one.
    void UpdateApplication() const;

    /// The digest of a text file, deciphered if need be. Empty for a file that is missing or empty.
    std::string GetMD5(const std::string& path, bool stripLineFeeds) const;

    bool IsUsingHotUpdate() const { return true; }
    bool IsDebugMode() const { return false; }
    int GetEngineVersion() const { return ENGINE_VERSION; }
    float GetGameWidth() const { return GAME_WIDTH; }
    float GetGameHeight() const { return GAME_HEIGHT; }

    void NotifyOnWindowSizeDidChanged();

    /// The URL with which the app was last launched from outside. It waits here until the scripts can use it.
    void SetPendingLaunchUrl(std::string url) { m_pendingLaunchUrl = std::move(url); }
    std::string TakePendingLaunchUrl() { return std::exchange(m_pendingLaunchUrl, {}); }

    static void RegisterLua();

private:
    template <class T>
    using Slot = Tezzo::InterlockedSmartPtr<std::shared_ptr<T>>;

    static constexpr int ENGINE_VERSION = 0x31700;

    void CreateCore();
    void StartTick();
    void ReleaseCore();

    Slot<Processor> m_processor;
    Slot<CompMgr> m_compMgr;
    Slot<ModuleMgr> m_moduleMgr;
    Slot<CoreStrategy> m_strategy;
    std::atomic<bool> m_isInitialized = false;
    std::string m_pendingLaunchUrl;
};

} // namespace Kestrin
