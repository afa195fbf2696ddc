#include <Kestrin/media/AvatarLoader.h>

#include <Kestrin/bridge/PictureCross.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/core/utils/Decimal.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/media/AvatarPicture.h>
#include <Kestrin/net/FindSession.h>
#include <Kestrin/net/NetComp.h>
#include <Tezzo/DateTime.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

using AccountId = AvatarLoader::AccountId;
using Handle = AvatarLoader::Handle;

/// An account's picture is longer than this.
constexpr std::size_t PLACEHOLDER_SIZE = 100;

std::optional<AccountId> OwnAccount()
{
    const auto session = FindSession();
    return session ? std::optional(static_cast<AccountId>(session->GetAccountId())) : std::nullopt;
}

std::string AccountPictureUrl(AccountId account)
{
    const std::int64_t folderCount = ReadDecimalSetting<std::int32_t>(SettingXML::TAG_AVATAR_MOD);
    const std::int64_t folder = folderCount == 0 ? account : account % folderCount;
    const auto today = Tezzo::DateTime::Now();
    return Tezzo::Sprintf(ReadSetting(SettingXML::TAG_AVATAR).c_str(), folder) +
           Tezzo::Sprintf("/%d.png?date=\"%02d%02d\"", account, today.Month(), today.Day());
}

/// An error of the callback reaches the script that asked.
Handle AnswerAtOnce(const LuaRef& callback, AvatarLoader::AvatarType type, const std::string& path = {})
{
    callback(!path.empty(), type, path);
    return path.empty() ? AvatarLoader::FAILED_AT_ONCE : AvatarLoader::SERVED_AT_ONCE;
}

std::string UpperHex(Engine::ByteView bytes)
{
    constexpr char DIGITS[] = "0123456789ABCDEF";

    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes)
        text.append({DIGITS[byte >> 4], DIGITS[byte & 0xF]});
    return text;
}

} // namespace

bool AvatarLoader::IsReadyToStart()
{
    return AreStartedUp({CompId::RESOURCE_MANAGER, CompId::FILE_MANAGER, CompId::NET, CompId::SQLITE});
}

void AvatarLoader::OnStart()
{
    const auto files = FindComp<FileManager>();
    files->GuaranteeDirectory("Bulletin", FileManager::FOLDER_WRITABLE);
    m_folder = files->GuaranteeDirectory(AVATAR_FOLDER, FileManager::FOLDER_WRITABLE);

    m_avatars.clear();
    m_callbacks.clear();
    m_handles.clear();
    OpenRecords();
    m_isRunning = true;
}

void AvatarLoader::OnStop()
{
    m_isRunning = false;
    if (const auto requests = FindComp<ResourceManager>())
        for (const std::string& url : std::exchange(m_requestedUrls, {}))
            requests->StopLoadingByURL(url);
    CloseRecords();
}

void AvatarLoader::OnChangeSceneStart(int /*fromScene*/, int /*toScene*/)
{
    m_requestedUrls.clear();
    std::erase_if(m_avatars, [](const auto& entry) {
        return entry.second.status == STATUS_LOADING && entry.second.type != AVATAR_PICKED;
    });
}

AvatarLoader::AvatarInfo AvatarLoader::FindAvatar(AccountId account) const
{
    const auto found = m_avatars.find(account);
    return found == m_avatars.end() ? AvatarInfo() : found->second;
}

Handle AvatarLoader::LoadAvatarFromLua(AccountId account, const LuaRef& callback, std::int32_t attempts)
{
    if (account == 0)
        return AnswerAtOnce(callback, AVATAR_ACCOUNT);

    const AvatarInfo avatar = FindAvatar(account);
    if (avatar.status == STATUS_LOADING)
        return AddLoadAvatar(account, callback);
    if (avatar.status == STATUS_NEW || !WasFetchedToday(account))
        return StartLoadAvatar(account, callback, attempts);
    return AnswerAtOnce(callback, AVATAR_ACCOUNT, avatar.path);
}

Handle AvatarLoader::LoadFBAvatarFromLua(const LuaRef& callback)
{
    const auto net = FindComp<NetComp>();
    const auto account = OwnAccount();
    if (!net || !account || net->GetLoginType() != NetComp::LOGIN_TYPE_FACEBOOK)
        return AnswerAtOnce(callback, AVATAR_FACEBOOK);

    const AvatarInfo avatar = FindAvatar(*account);
    if (avatar.type != AVATAR_FACEBOOK || avatar.status == STATUS_FAILED)
        return StartLoadFbAvatar(*account, callback);
    if (avatar.status == STATUS_LOADING)
        return AddLoadAvatar(*account, callback);
    return AnswerAtOnce(callback, AVATAR_FACEBOOK, avatar.path);
}

Handle AvatarLoader::LoadCostomerAvatarFromLua(const LuaRef& callback)
{
    const auto account = OwnAccount();
    return account ? StartLoadCustomerAvatar(*account, callback) : AnswerAtOnce(callback, AVATAR_PICKED);
}

void AvatarLoader::CancelLoadAvatar(Handle handle)
{
    if (const auto found = m_callbacks.find(handle); found != m_callbacks.end())
        found->second.isCancelled = true;
}

Handle AvatarLoader::StartLoadAvatar(AccountId account, const LuaRef& callback, std::int32_t attempts)
{
    Download(account, AVATAR_ACCOUNT, AccountPictureUrl(account), attempts);
    return BeginLoad(account, AVATAR_ACCOUNT, callback);
}

Handle AvatarLoader::StartLoadFbAvatar(AccountId account, const LuaRef& callback)
{
    const std::string format = ReadSetting(SettingXML::TAG_FB_AVATAR);
    const std::string url = Tezzo::Sprintf(format.c_str(), FacebookCross::getUserId(), AVATAR_SIDE, AVATAR_SIDE);
    Download(account, AVATAR_FACEBOOK, url, 1);
    return BeginLoad(account, AVATAR_FACEBOOK, callback);
}

Handle AvatarLoader::StartLoadCustomerAvatar(AccountId account, const LuaRef& callback)
{
    const auto onPicked = WhileRunning(&AvatarLoader::OnPicked, account, FindAvatar(account));
    const Handle handle = BeginLoad(account, AVATAR_PICKED, callback);
    PictureCross::PickAndClipImage(
        AVATAR_SIDE, AVATAR_SIDE,
        [onPicked](bool ok, const std::string& text) { PostTask([=] { onPicked(ok, text); }); }, false, false);
    return handle;
}

Handle AvatarLoader::BeginLoad(AccountId account, AvatarType type, const LuaRef& callback)
{
    m_avatars[account] = {STATUS_LOADING, type};
    return AddLoadAvatar(account, callback);
}

Handle AvatarLoader::AddLoadAvatar(AccountId account, const LuaRef& callback)
{
    do
        m_lastHandle = m_lastHandle % std::numeric_limits<Handle>::max() + 1;
    while (!m_callbacks.try_emplace(m_lastHandle, callback).second);

    m_handles[account].insert(m_lastHandle);
    return m_lastHandle;
}

void AvatarLoader::Download(AccountId account, AvatarType type, const std::string& url, std::int32_t attempts)
{
    const auto onResponse = WhileRunning(&AvatarLoader::OnDownloaded, account, type);
    HttpReqElement element{.url = url, .attempts = attempts, .onResponse = onResponse};
    if (!IsHttpAddress(url))
        element.onDropped = [onResponse] { onResponse(FailedTransfer(REQUEST_NOT_SENT)); };
    Request(std::move(element));
}

void AvatarLoader::Request(HttpReqElement element)
{
    m_requestedUrls.push_back(element.url);
    if (const auto requests = FindComp<ResourceManager>())
        requests->LoadHttpRequest(std::move(element));
}

void AvatarLoader::OnDownloaded(AccountId account, AvatarType type, const Engine::HttpResponse& response)
{
    if (response.request)
        if (const auto url = std::ranges::find(m_requestedUrls, response.request->url); url != m_requestedUrls.end())
            m_requestedUrls.erase(url);

    // A load of another type has begun since, and the file is now that one's.
    if (FindAvatar(account).type != type)
        return;

    const std::string url = response.request ? response.request->url : std::string();
    const std::size_t minBytes = type == AVATAR_FACEBOOK ? 0 : PLACEHOLDER_SIZE + 1;
    if (const std::string why = FindWhyNoPicture(response, minBytes); !why.empty())
    {
        WarnOfUnfetchedPicture("LoadAvatar", url, PathOf(account), why);
        return OnLoaded(account, false, type, {});
    }
    const Engine::ByteView picture = Engine::AsBytes(response.body);
    if (type == AVATAR_FACEBOOK && account == OwnAccount())
        UploadImage(picture);
    SavePicture(account, type, url, picture);
}

/// The picture is decoded, cut and saved on the pictures' thread, and delivered here.
void AvatarLoader::SavePicture(AccountId account, AvatarType type, const std::string& origin, Engine::ByteView picture)
{
    const std::string path = PathOf(account);
    m_pictures.Run([picture = Engine::Bytes(picture.begin(), picture.end()),
                    path] { return SaveAvatarPicture(picture, true, path); },
                   WhileRunning(&AvatarLoader::OnSaved, account, type, origin, path));
}

void AvatarLoader::OnSaved(AccountId account, AvatarType type, const std::string& origin, const std::string& path,
                           const PictureOutcome& outcome)
{
    WarnOfUnkeptPicture("LoadAvatar", origin, path, outcome, AVATAR_SIZE);
    OnLoaded(account, outcome.isSaved, type, outcome.isSaved ? path : std::string());
}

void AvatarLoader::OnPicked(AccountId account, const AvatarInfo& previous, bool ok, const std::string& text)
{
    if (account != OwnAccount())
        return OnLoaded(account, false, AVATAR_PICKED, {});
    if (!ok)
    {
        const bool hadPicture = previous.status == STATUS_LOADED;
        return OnLoaded(account, hadPicture, AVATAR_PICKED, hadPicture ? previous.path : text);
    }

    const Engine::Bytes picture = ReadPicture(text);
    UploadImage(picture);
    SavePicture(account, AVATAR_PICKED, text, picture);
}

void AvatarLoader::OnLoaded(AccountId account, bool ok, AvatarType type, const std::string& path)
{
    const auto avatar = m_avatars.find(account);
    if (avatar == m_avatars.end() || avatar->second.type != type)
        return;

    avatar->second = ok ? AvatarInfo{STATUS_LOADED, type, path} : AvatarInfo{STATUS_FAILED, type};
    if (ok || type != AVATAR_PICKED)
        UpdateRecordTime(account, ok);

    // Taken out first: a callback may start the account's next load.
    if (const auto handles = m_handles.extract(account))
        for (const Handle handle : handles.mapped())
            if (const auto waiting = m_callbacks.extract(handle); waiting && !waiting.mapped().isCancelled)
                CallScript(waiting.mapped().function, ok, type, path);
}

std::string AvatarLoader::SaveImageToFile(AccountId account, Engine::ByteView encoded, bool mask) const
{
    return SaveAvatarPicture(encoded, mask, PathOf(account)).isSaved ? PathOf(account) : std::string();
}

std::string AvatarLoader::ExtractImage(AccountId account, const Engine::Bytes& encoded) const
{
    return SaveImageToFile(account, encoded, true);
}

void AvatarLoader::UploadImage(Engine::ByteView picture)
{
    m_pendingUpload.assign(picture.begin(), picture.end());
    if (const auto net = FindComp<NetComp>())
        net->QueryLcEncode("UploadImage", WhileRunning(&AvatarLoader::DoUploadImage));
}

void AvatarLoader::DoUploadImage(const std::string& code)
{
    const Engine::Bytes picture = std::exchange(m_pendingUpload, {});
    const auto session = FindSession();
    if (picture.empty() || !session || code.empty())
        return;

    const auto account = static_cast<AccountId>(session->GetAccountId());
    const std::string form =
        Tezzo::Sprintf("accountId=%d&account=%s&lc=%s&image=%s", account,
                       PercentEncode(session->GetConnectParameters().m_userName), code, UpperHex(picture));
    HttpReqElement upload = MakeUploadPost(ReadSetting(SettingXML::TAG_UPLOAD_AVATAR), form);
    upload.onResponse = WhileRunning(&AvatarLoader::OnUploaded, account);
    Request(std::move(upload));
}

void AvatarLoader::OnUploaded(AccountId account, const Engine::HttpResponse& response)
{
    if (response.IsAccepted() && account == OwnAccount())
        UpdateRecordTime(account, true);
}

void AvatarLoader::RegisterLua()
{
    RegisterComp<AvatarLoader>("AvatarLoader", "GetAvatarLoader")
        .Method("LoadAvatar", &AvatarLoader::LoadAvatarFromLua)
        .Method("LoadFBAvatar", &AvatarLoader::LoadFBAvatarFromLua)
        .Method("LoadCostomerAvatar", &AvatarLoader::LoadCostomerAvatarFromLua)
        .Method("CancelLoadAvatar", &AvatarLoader::CancelLoadAvatar);
}

} // namespace Kestrin
