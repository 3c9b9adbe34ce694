// Recording stand-ins for tests: every call with an effect is recorded, in order, in one ServiceRecorder.
// Queries (IsReady, IsMobile, Status, IsReachable, Term...) are answered, not recorded.
// SDK events happen only when a test triggers them: ad and consent events arrive on a separate thread,
// as a real SDK's would; analytics, app-event and share callbacks are posted to the MainThreadExecutor.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services/Services.h"

namespace tp {

// One recorded call, e.g. {"analytics", "LogEvent", {"name": "shareClick", "params": {}}}.
struct ServiceCall {
    std::string service;
    std::string method;
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    // Readable form: service.method {args as JSON}.
    std::string ToString() const;
    bool operator==(const ServiceCall& other) const = default;
};
std::ostream& operator<<(std::ostream& out, const ServiceCall& call);

// The ordered record shared by all recording stand-ins; safe from any thread.
class ServiceRecorder {
public:
    // Appends one call.
    void Record(std::string service, std::string method,
                nlohmann::ordered_json args = nlohmann::ordered_json::object());
    // Every call so far, in order.
    std::vector<ServiceCall> Calls() const;
    // The calls to one service, in order.
    std::vector<ServiceCall> CallsOf(const std::string& service) const;
    // ToString of every call, in order.
    std::vector<std::string> Lines() const;
    // Forgets every call.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<ServiceCall> calls_;
};

// The typed stand-in behind one service of a recording bundle, e.g. Recording<RecordingRewardedAds>(s.ads).
template <class T, class I>
T& Recording(const std::unique_ptr<I>& service) {
    return dynamic_cast<T&>(*service);
}

// Vibrations: recorded as "vibration" calls and listed.
class RecordingVibration final : public Vibration {
public:
    explicit RecordingVibration(std::shared_ptr<ServiceRecorder> recorder);
    // The vibrations so far, e.g. {"Pop", "Vibrate(100)", "Nope"} (Init is not listed).
    std::vector<std::string> Vibrations() const;
    // What IsMobile answers (true unless set).
    void SetMobile(bool mobile);

    void Init() override;
    void Pop() override;
    void Peek() override;
    void Nope() override;
    void Vibrate(int milliseconds) override;
    bool IsMobile() const override;

private:
    void Add(const std::string& method, nlohmann::ordered_json args = nlohmann::ordered_json::object());
    std::shared_ptr<ServiceRecorder> recorder_;
    mutable std::mutex mutex_;
    std::vector<std::string> vibrations_;
    bool mobile_ = true;
};

// Rewarded ads, scripted: each load and show succeeds unless scripted to fail; the test delivers the events.
class RecordingRewardedAds final : public RewardedAds {
public:
    explicit RecordingRewardedAds(std::shared_ptr<ServiceRecorder> recorder);
    // Outcome of the loads that follow (success unless set).
    void ScriptLoad(bool succeeds, std::string error = "no fill");
    // Outcome of the shows that follow (success unless set).
    void ScriptShow(bool succeeds, std::string error = "show failed");
    // Delivers the Initialize completion with `statuses`; false when Initialize has not been called.
    bool FinishInitialize(std::vector<AdapterStatus> statuses = {{"recording", true, "ready"}});
    // Delivers the outcome of the pending load (loaded or failedToLoad); false when no load is pending.
    bool FinishLoad();
    // Delivers the outcome of the pending show (opened, or failedToShow when no ad was ready or showing
    // is scripted to fail); false when no show is pending.
    bool FinishShow();
    // The user watches the ad on screen to its end and closes it: delivers earned, then closed; false when
    // no ad is on screen.
    bool CloseAd();
    // The user closes the ad on screen before its end: delivers closed only.
    bool CloseAdEarly();
    // Delivers a paid event of the ad shown last (of the current one when none was shown).
    void Pay(std::int64_t valueMicros, std::string currencyCode = "USD");
    // Whether an ad is on screen (opened and not yet closed).
    bool IsShowing() const;

    void SetNetworkConsent(const std::string& network, const std::string& flag,
                           const std::string& value) override;
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
    void SetHandlers(RewardedAdHandlers handlers) override;
    void NewAd(RewardedAdHandlers handlers) override;
    void Load(const std::string& adUnitId) override;
    bool IsReady() const override;
    void Show() override;

private:
    enum class PendingShow { None, Open, Fail };
    bool Close(bool earned);
    std::shared_ptr<ServiceRecorder> recorder_;
    mutable std::mutex mutex_;
    // The current ad object's handlers, and those of the ad shown last (each ad keeps its own).
    std::shared_ptr<RewardedAdHandlers> current_ = std::make_shared<RewardedAdHandlers>();
    std::shared_ptr<RewardedAdHandlers> shown_;
    std::function<void(const std::vector<AdapterStatus>&)> initDone_;
    bool loadSucceeds_ = true, showSucceeds_ = true;
    std::string loadError_ = "no fill", showError_ = "show failed";
    bool loadPending_ = false, ready_ = false, showing_ = false;
    PendingShow pendingShow_ = PendingShow::None;
    std::string pendingShowError_;
};

// Consent, scripted: form availability and status are set by the test, which also delivers the callbacks.
class RecordingConsent final : public Consent {
public:
    explicit RecordingConsent(std::shared_ptr<ServiceRecorder> recorder);
    // What IsFormAvailable answers (false unless set).
    void SetFormAvailable(bool available);
    // What Status answers (Unknown unless set).
    void SetStatus(ConsentStatus status);
    // Delivers the pending information update; false when none is pending.
    bool FinishInfoUpdate(std::optional<std::string> error = std::nullopt);
    // Delivers the pending form load (a success keeps the form); false when none is pending.
    bool FinishLoadForm(std::optional<std::string> error = std::nullopt);
    // The user dismisses the form on screen; false when none is shown.
    bool DismissForm(std::optional<std::string> error = std::nullopt);
    // Whether a shown form waits for dismissal.
    bool IsFormShowing() const;

    void RequestInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    bool IsFormAvailable() const override;
    void LoadForm(ConsentCallback loaded) override;
    void ShowForm(ConsentCallback dismissed) override;
    ConsentStatus Status() const override;

private:
    bool Deliver(ConsentCallback RecordingConsent::*slot, std::optional<std::string> error);
    std::shared_ptr<ServiceRecorder> recorder_;
    mutable std::mutex mutex_;
    bool formAvailable_ = false, formKept_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentCallback infoDone_, loadDone_, dismissDone_;
};

// Attribution: calls recorded with the app secret masked; the full last configuration kept for checks.
class RecordingAttribution final : public Attribution {
public:
    explicit RecordingAttribution(std::shared_ptr<ServiceRecorder> recorder);
    // The configuration of the last Start (secret included), if any.
    std::optional<AttributionConfig> LastConfig() const;

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const std::string& eventToken) override;
    void TrackAdRevenue(const std::string& source, double revenue, const std::string& currencyCode) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
    mutable std::mutex mutex_;
    std::optional<AttributionConfig> config_;
};

// Analytics: calls recorded whether or not collection is on; the dependency answer is given by the test.
class RecordingAnalytics final : public Analytics {
public:
    RecordingAnalytics(std::shared_ptr<ServiceRecorder> recorder, MainThreadExecutor& executor);
    // Posts the answer of the pending dependency check to the executor; false when none is pending.
    bool AnswerDependencies(DependencyStatus status);
    // Whether collection is on now.
    bool CollectionEnabled() const;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const nlohmann::ordered_json& params = {}) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
    MainThreadExecutor& executor_;
    mutable std::mutex mutex_;
    std::function<void(DependencyStatus)> pending_;
    bool enabled_ = false;
};

class RecordingCrashReporter final : public CrashReporter {
public:
    explicit RecordingCrashReporter(std::shared_ptr<ServiceRecorder> recorder);
    void ReportError(const std::string& text) override;
    void ReportException(const std::exception& error) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
};

class RecordingEngineAnalytics final : public EngineAnalytics {
public:
    explicit RecordingEngineAnalytics(std::shared_ptr<ServiceRecorder> recorder);
    void LevelComplete(int levelIndex) override;
    void CustomEvent(const std::string& name, const nlohmann::ordered_json& data = {}) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
};

// App events: not initialised until the test finishes Init (or sets the state directly).
class RecordingAppEvents final : public AppEvents {
public:
    RecordingAppEvents(std::shared_ptr<ServiceRecorder> recorder, MainThreadExecutor& executor);
    // Marks the SDK initialised and posts the pending Init callback; false when Init has not been called.
    bool FinishInit();
    // Sets the initialised state without any callback.
    void SetInitialized(bool initialized);

    bool IsInitialized() const override;
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name) override;
    void LogPurchase(double amount, const std::string& currencyCode) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
    MainThreadExecutor& executor_;
    mutable std::mutex mutex_;
    std::function<void()> pending_;
    bool initialized_ = false;
};

// Share sheet: the test decides what the user did.
class RecordingShareSheet final : public ShareSheet {
public:
    RecordingShareSheet(std::shared_ptr<ServiceRecorder> recorder, MainThreadExecutor& executor);
    // Posts the result of the open sheet to the executor; false when no sheet is open.
    bool Finish(ShareResult result, std::string target = "");
    // Whether a sheet is open.
    bool IsOpen() const;

    void Share(const ShareRequest& request, ShareCallback done) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
    MainThreadExecutor& executor_;
    mutable std::mutex mutex_;
    ShareCallback pending_;
};

// URL opener: opens every acceptable address unless told to fail.
class RecordingUrlOpener final : public UrlOpener {
public:
    explicit RecordingUrlOpener(std::shared_ptr<ServiceRecorder> recorder);
    // Whether acceptable addresses open (true unless set).
    void SetSucceeds(bool succeeds);
    bool Open(const std::string& url) override;

private:
    std::shared_ptr<ServiceRecorder> recorder_;
    std::atomic<bool> succeeds_{true};
};

// Network reachability as set by the test (reachable unless set).
class RecordingNetworkReachability final : public NetworkReachability {
public:
    void SetReachable(bool reachable);
    bool IsReachable() const override;

private:
    std::atomic<bool> reachable_{true};
};

// A bundle of recording stand-ins that all record into `recorder`. Localization is a TableLocalization with
// no tables (terms come back as their keys until tables are loaded).
Services MakeRecordingServices(const std::shared_ptr<ServiceRecorder>& recorder);

}  // namespace tp
