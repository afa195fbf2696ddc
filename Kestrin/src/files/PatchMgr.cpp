#include <Kestrin/files/PatchMgr.h>

#include <BuildSettings.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

#include <boost/algorithm/string/predicate.hpp>

namespace Kestrin
{
namespace
{

constexpr int MAX_RETRIES = 3;
constexpr float COMPLETE = 100;
constexpr const char* SECURE_SCHEME = "https://";
constexpr const char* PLAIN_SCHEME = "http://";

/// The setting, or the build's default where it has none.
std::string GetPatchBase()
{
    const auto environment = FindComp<Environment>();
    // Not `ReadSetting`, which would warn of the setting that the build's default stands in for.
    const std::string base = environment ? environment->GetSetting()->GetTagData(SettingXML::TAG_PATCH_URI) : "";
    return base.empty() ? BuildSettings::DEFAULT_PATCH_URI : base;
}

std::string GetAssetsUri(const std::string& base, const std::string& name)
{
    const auto environment = FindComp<Environment>();
    return Tezzo::Sprintf("%s/%d/%s", base, environment ? environment->GetAppPatchTimeStamp() : 0, name);
}

} // namespace

bool PatchMgr::IsReadyToStart()
{
    using enum CompId;
    return AreStartedUp({ENVIRONMENT, DEVICE_UTILITY, RESOURCE_MANAGER, FILE_MANAGER, SQLITE});
}

void PatchMgr::RegisterSceneRequireData(int scene, const std::string& name, bool tracksProgress)
{
    auto& sets = m_sceneSets[scene];
    if (std::ranges::find(sets, name, &RequireData::name) == sets.end())
        sets.push_back({name, tracksProgress});
}

bool PatchMgr::CheckAssetsVersion(int scene, Callbacks callbacks, const std::string& revision)
{
    if (IsIdle())
        m_revision = revision;
    return Start(OPERATION_CHECK_ASSETS_VERSION, scene, std::move(callbacks));
}

bool PatchMgr::DownloadAssets(int scene, Callbacks callbacks)
{
    return Start(OPERATION_DOWNLOAD_ASSETS, scene, std::move(callbacks));
}

void PatchMgr::StopCheckSceneData()
{
    if (m_operation != OPERATION_CHECK_ASSETS_VERSION)
        return;

    m_downloader->StopDownload();
    SetOperation(OPERATION_NONE);
    m_scene = NO_SCENE;
    ClearCallback();
}

float PatchMgr::GetPercentage() const
{
    const auto* sets = FindSets();
    if (IsIdle() || !sets)
        return IsSuccess() ? COMPLETE : 0;

    const float current = m_downloader->GetPercentage();
    const std::lock_guard lock(m_mutex);
    const std::size_t earlier = std::clamp<std::size_t>(m_attempts.handedOver, 1, sets->size()) - 1;
    // A retry counts its set's bytes again from what is in place, but the run as a whole never goes back.
    return std::max(static_cast<float>(m_shownPercent),
                    (COMPLETE * static_cast<float>(earlier) + current) / static_cast<float>(sets->size()));
}

PatchFailureReason PatchMgr::GetFailReason() const
{
    const std::lock_guard lock(m_mutex);
    return m_attempts.failureReason;
}

void PatchMgr::Process(float /*seconds*/)
{
    if (m_status.Tick() == STATUS_RUNNING)
    {
        if (m_downloader->IsFinish())
            Advance();
        m_shownPercent = static_cast<int>(GetPercentage());
        if (const auto onProgress = m_callbacks.onProgress)
            onProgress(m_scene, m_shownPercent);
    }
    else if (IsFinish() && m_status.IsJustEntered())
        ReportResult();
}

bool PatchMgr::Start(PATCH_OPERATION operation, int scene, Callbacks callbacks)
{
    if (!IsIdle())
        return false;

    m_scene = scene;
    m_callbacks = std::move(callbacks);
    m_isAllUpToDate = true;
    m_shownPercent = 0;
    SetOperation(operation);
    return true;
}

void PatchMgr::SetOperation(PATCH_OPERATION operation)
{
    const std::lock_guard lock(m_mutex);
    m_operation = operation;
    m_attempts = {};
    if (operation != OPERATION_NONE)
        m_status = STATUS_RUNNING;
}

/// Those of the current scene: null, or at least one.
const std::vector<RequireData>* PatchMgr::FindSets() const
{
    const auto found = m_sceneSets.find(m_scene);
    return found != m_sceneSets.end() ? &found->second : nullptr;
}

void PatchMgr::Advance()
{
    if (const RequireData* next = TakeNextSet(m_downloader->GetLastValidatingAssetsResult()))
        ProcessNextData(*next);
}

/// Null when the run is over.
const RequireData* PatchMgr::TakeNextSet(bool wasUpToDate)
{
    const std::lock_guard lock(m_mutex);
    // A worker's last failure may have come since this frame's tick.
    if (m_attempts.failureReason != PatchFailureReason::NONE)
        return nullptr;

    const auto* sets = FindSets();
    if (sets && m_attempts.handedOver > 0)
        m_isAllUpToDate = m_isAllUpToDate && wasUpToDate;
    if (sets && m_attempts.handedOver < sets->size())
        return &(*sets)[m_attempts.handedOver++];

    m_status = STATUS_SUCCEEDED;
    return nullptr;
}

void PatchMgr::ProcessNextData(const RequireData& set)
{
    const std::string base = GetPatchBase();
    if (!IsFetchAllowed(base))
    {
        const std::lock_guard lock(m_mutex);
        return Fail(PatchFailureReason::VERSION_DOWNLOAD_FAIL);
    }

    // The downloader calls it, so it lives meanwhile, and holds its lock.
    const auto onFailure = [this, downloader = m_downloader.get()](PatchFailureReason reason, const std::string&) {
        OnDownloadFailed(reason, downloader->CanRetryHelp());
    };
    if (m_operation == OPERATION_CHECK_ASSETS_VERSION)
        m_downloader->DownloadAssetsVersion(GetAssetsUri(base, set.name), set.name, set.tracksProgress, onFailure,
                                            m_revision);
    else if (m_operation == OPERATION_DOWNLOAD_ASSETS)
        m_downloader->DownloadAssets(GetAssetsUri(base, set.name), set.name, set.tracksProgress, onFailure);
}

/// An update brings code, so in production it comes only over https, where no one on the way can change it. Each
/// environment and base is named once a run.
bool PatchMgr::IsFetchAllowed(const std::string& base)
{
    const bool isProduction = Environment::IsProductionSelected();
    if (boost::istarts_with(base, SECURE_SCHEME) || (!isProduction && !boost::istarts_with(base, PLAIN_SCHEME)))
        return true;

    const auto environment = FindComp<Environment>();
    const std::string name = environment ? environment->GetEnvironmentType() : "none";
    if (m_namedBases.insert(name + ' ' + base).second)
        Tezzo::Report::Warning("ProcessNextData", isProduction ? "Hot update is refused: production fetches it "
                                                                 "over https only"
                                                               : "Hot update travels unprotected over plain http")
            .Detail("  setting: %s, value: %s, environment: %s", SettingXML::TAG_PATCH_URI, ShownAddress(base), name);
    return !isProduction;
}

/// Any thread. A failure that a retry cannot mend ends the run at once.
void PatchMgr::OnDownloadFailed(PatchFailureReason reason, bool canRetryHelp)
{
    const std::lock_guard lock(m_mutex);
    if (canRetryHelp && m_attempts.retries < MAX_RETRIES)
    {
        ++m_attempts.retries;
        --m_attempts.handedOver;
        return;
    }
    Fail(reason);
}

/// Under the lock.
void PatchMgr::Fail(PatchFailureReason reason)
{
    m_attempts.failureReason = reason;
    m_status = STATUS_FAILED;
}

void PatchMgr::ReportResult()
{
    const bool isUpToDate = IsSuccess() && m_operation == OPERATION_CHECK_ASSETS_VERSION && m_isAllUpToDate;

    // Before the call, which may start the next run.
    const int scene = std::exchange(m_scene, NO_SCENE);
    m_revision.clear();
    if (const auto onResult = m_callbacks.onResult)
        onResult(scene, IsSuccess(), isUpToDate);
}

} // namespace Kestrin
