#pragma once

#include <Engine/Image.h>
#include <Kestrin/core/Component.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Kestrin/files/PictureWorks.h>
#include <LuaBinding/LuaRef.h>

#include <deque>
#include <set>

namespace Kestrin
{

/// Gives scripts one picture file for each account: the platform's picture, fetched once a day at most, the player's
/// Facebook picture, or one that the player picks. The last two also become the player's avatar on the server.
///
/// A load calls `callback(ok, type, path)`. It returns `FAILED_AT_ONCE` or `SERVED_AT_ONCE` when it has done so
/// already, and otherwise a handle. GL thread only.
class AvatarLoader : public Component<CompId::AVATAR_LOADER>,
                     public ILuaBridge,
                     public INetObserver,
                     public std::enable_shared_from_this<AvatarLoader>
{
public:
    using LuaRef = luabridge::LuaRef;
    using AccountId = std::int32_t;
    using Handle = std::int32_t;

    static constexpr Handle FAILED_AT_ONCE = -1;
    static constexpr Handle SERVED_AT_ONCE = 0;

    enum AvatarType : int
    {
        AVATAR_ACCOUNT = 1,
        AVATAR_FACEBOOK = 2,
        AVATAR_PICKED = 3,
    };

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnStop() override;
    /// The change stops every request, so the downloads under way are forgotten.
    void OnChangeSceneStart(int fromScene, int toScene) override;
    void RegisterLua() override;
    void OnBaseConnected() override {}
    void OnBaseDisconnected(int /*reason*/) override {}

    // A setting that makes no address is thrown, with nothing changed.
    Handle LoadAvatarFromLua(AccountId account, const LuaRef& callback, std::int32_t attempts);
    Handle LoadFBAvatarFromLua(const LuaRef& callback);
    Handle LoadCostomerAvatarFromLua(const LuaRef& callback);
    void CancelLoadAvatar(Handle handle);

    /// The path of the account's file. Empty unless the bytes are a picture of the right size, and it was written.
    std::string SaveImageToFile(AccountId account, Engine::ByteView encoded, bool mask) const;
    std::string ExtractImage(AccountId account, const Engine::Bytes& encoded) const;

    /// Sends the picture as the player's avatar once the log-in code has come. It replaces one that still waits.
    void UploadImage(Engine::ByteView picture);

private:
    enum Status
    {
        STATUS_NEW = 0,
        STATUS_LOADING = 1,
        STATUS_LOADED = 2,
        STATUS_FAILED = 3,
    };

    struct AvatarInfo
    {
        Status status = STATUS_NEW;
        AvatarType type = AVATAR_ACCOUNT;
        std::string path = {}; ///< Empty unless it is loaded.
    };

    struct OnLoadedCallback
    {
        LuaRef function;
        bool isCancelled = false;
    };

    // AvatarLoader.cpp

    AvatarInfo FindAvatar(AccountId account) const;
    Handle StartLoadAvatar(AccountId account, const LuaRef& callback, std::int32_t attempts);
    Handle StartLoadFbAvatar(AccountId account, const LuaRef& callback);
    Handle StartLoadCustomerAvatar(AccountId account, const LuaRef& callback);
    Handle BeginLoad(AccountId account, AvatarType type, const LuaRef& callback);
    Handle AddLoadAvatar(AccountId account, const LuaRef& callback);

    void Download(AccountId account, AvatarType type, const std::string& url, std::int32_t attempts);
    void OnDownloaded(AccountId account, AvatarType type, const Engine::HttpResponse& response);
    void OnPicked(AccountId account, const AvatarInfo& previous, bool ok, const std::string& text);
    void SavePicture(AccountId account, AvatarType type, const std::string& origin, Engine::ByteView picture);
    void OnSaved(AccountId account, AvatarType type, const std::string& origin, const std::string& path,
                 const PictureOutcome& outcome);
    void OnLoaded(AccountId account, bool ok, AvatarType type, const std::string& path);

    void DoUploadImage(const std::string& code);
    void OnUploaded(AccountId account, const Engine::HttpResponse& response);

    /// Queues a request that ends with the component.
    void Request(HttpReqElement element);

    /// A function that calls `method`, unless the component has stopped or gone.
    template <class Method, class... Bound>
    auto WhileRunning(Method method, Bound... bound)
    {
        return [weakSelf = weak_from_this(), method, bound...](const auto&... args) {
            if (const auto self = weakSelf.lock(); self && self->m_isRunning)
                (*self.*method)(bound..., args...);
        };
    }

    // AvatarLoaderRecords.cpp

    std::string PathOf(AccountId account) const;
    void OpenRecords();
    static void CloseRecords();
    static int HandleRecord(void* loader, int columnCount, char** values, char** names);
    void UpdateRecordTime(AccountId account, bool writeRow);
    bool WasFetchedToday(AccountId account) const;

    bool m_isRunning = false;
    std::string m_folder;
    std::map<AccountId, AvatarInfo> m_avatars;
    std::map<Handle, OnLoadedCallback> m_callbacks;
    std::map<AccountId, std::set<Handle>> m_handles;
    Handle m_lastHandle = 0;
    Engine::Bytes m_pendingUpload; ///< Waits for the log-in code.
    std::deque<std::string> m_requestedUrls;
    std::map<AccountId, std::int64_t> m_recordTimes; ///< In seconds since 1970, UTC.
    PictureWorks m_pictures{"AvatarLoader.Pictures"};
};

} // namespace Kestrin
