#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/files/DownloadMgr.h>
#include <Tezzo/FiniteState.h>

#include <set>

namespace Kestrin
{

/// An asset set that a scene needs.
struct RequireData
{
    std::string name;            ///< Its folder, on the server and among the hot-update assets.
    bool tracksProgress = false; ///< See `DownloadMgr`.
};

/// Checks or downloads the asset sets of a scene: one after the other, with three retries for them all where a retry
/// may help. It reports progress each frame and the outcome once. GL thread only.
class PatchMgr : public Component<CompId::PATCH>, public IProcess, public ILuaBridge
{
public:
    enum PATCH_OPERATION : int
    {
        OPERATION_NONE = 0,
        OPERATION_CHECK_ASSETS_VERSION = 1,
        OPERATION_DOWNLOAD_ASSETS = 2,
    };

    enum PATCH_OPERATION_STATUS : int
    {
        STATUS_IDLE = 0,
        STATUS_RUNNING = 1,
        STATUS_SUCCEEDED = 2,
        STATUS_FAILED = 3,
    };

    /// Either may be empty, and may replace the callbacks or stop the check. The result may start the next run.
    struct Callbacks
    {
        /// Only a check finds a scene up to date.
        std::function<void(int scene, bool succeeded, bool isUpToDate)> onResult = {};
        std::function<void(int scene, int percent)> onProgress = {};
    };

    bool IsReadyToStart() override;
    void Process(float seconds) override;
    void RegisterLua() override;

    /// A name that the scene has already is ignored.
    void RegisterSceneRequireData(int scene, const std::string& name, bool tracksProgress);
    /// A run under way then ends as succeeded.
    void UnregisterAllSceneRequireDatas() { m_sceneSets.clear(); }

    // False while a run is under way. The status changes in the next frame.
    bool CheckAssetsVersion(int scene, Callbacks callbacks, const std::string& revision);
    bool DownloadAssets(int scene, Callbacks callbacks);

    /// Ends a check as succeeded, without a callback. A download cannot be stopped.
    void StopCheckSceneData();

    void SetDownloadCB(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void ClearCallback() { m_callbacks = {}; }

    bool IsIdle() const { return m_status.Current() != STATUS_RUNNING; }
    bool IsFinish() const { return IsSuccess() || m_status.Current() == STATUS_FAILED; }
    bool IsSuccess() const { return m_status.Current() == STATUS_SUCCEEDED; }
    float GetPercentage() const;
    PatchFailureReason GetFailReason() const;
    // Scripts call it by this spelling.
    int GetCurrentDonwloadSceneId() const { return m_scene; }

private:
    static constexpr int NO_SCENE = -1;

    /// What a failure changes, on whichever thread it happens.
    struct Attempts
    {
        std::size_t handedOver = 0; ///< Also the index of the next set.
        int retries = 0;
        PatchFailureReason failureReason = PatchFailureReason::NONE;
    };

    bool Start(PATCH_OPERATION operation, int scene, Callbacks callbacks);
    void SetOperation(PATCH_OPERATION operation);
    const std::vector<RequireData>* FindSets() const;

    void Advance();
    const RequireData* TakeNextSet(bool wasUpToDate);
    void ProcessNextData(const RequireData& set);
    bool IsFetchAllowed(const std::string& base);
    void OnDownloadFailed(PatchFailureReason reason, bool canRetryHelp);
    void Fail(PatchFailureReason reason);
    void ReportResult();

    PATCH_OPERATION m_operation = OPERATION_NONE;
    Tezzo::FiniteState<PATCH_OPERATION_STATUS> m_status;
    std::map<int, std::vector<RequireData>> m_sceneSets;
    int m_scene = NO_SCENE;
    std::string m_revision;
    bool m_isAllUpToDate = true;
    int m_shownPercent = 0; ///< The run's progress as it was last reported.
    Callbacks m_callbacks;
    std::set<std::string> m_namedBases; ///< Those of the warnings written, by environment and base.

    mutable Tezzo::SimpleMutex m_mutex; ///< Never held across a call of the downloader, which calls back under its own.
    Attempts m_attempts;

    /// Last, so that its workers have ended before anything that they use.
    std::shared_ptr<DownloadMgr> m_downloader = std::make_shared<DownloadMgr>();
};

} // namespace Kestrin
