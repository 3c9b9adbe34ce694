// Honest local stand-ins for builds without the real SDKs. Analytics, attribution, app events and crash
// reports are appended as JSON lines to files in the persistent data folder (file names below); nothing is
// sent anywhere. The attribution app secret never reaches a file or the log.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/services/JsonLinesSink.h"
#include "platform/services/LocalRewardedAds.h"
#include "platform/services/Services.h"

namespace tp {

// File names of the JSON-lines logs inside the persistent data folder.
inline constexpr const char* kAnalyticsLogFile = "analytics.jsonl";
inline constexpr const char* kEngineAnalyticsLogFile = "engine_analytics.jsonl";
inline constexpr const char* kAttributionLogFile = "attribution.jsonl";
inline constexpr const char* kAppEventsLogFile = "app_events.jsonl";
inline constexpr const char* kCrashLogFile = "crashes.jsonl";

// How long the ad network's offline mode keeps the device offline at start.
inline constexpr double kOfflineModeSeconds = 10.0;

// The local ad network of a MakeLocalServices bundle (for the front end's card), or null.
LocalRewardedAds* LocalAds(const Services& services);
// The local reachability of a MakeLocalServices bundle (for the front end to feed), or null.
class LocalNetworkReachability* LocalNetwork(const Services& services);

// No haptics on the desktop: every vibration is a no-op.
class LocalVibration final : public Vibration {
public:
    void Init() override {}
    void Pop() override {}
    void Peek() override {}
    void Nope() override {}
    void Vibrate(int) override {}
    bool IsMobile() const override { return false; }
};

// No consent is needed where no real ad network runs: the update reports NotRequired and no form exists.
class LocalConsent final : public Consent {
public:
    explicit LocalConsent(MainThreadExecutor& executor);
    void RequestInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    bool IsFormAvailable() const override { return false; }
    void LoadForm(ConsentCallback loaded) override;
    void ShowForm(ConsentCallback dismissed) override;
    ConsentStatus Status() const override;

private:
    MainThreadExecutor& executor_;
    std::atomic<bool> updated_{false};
};

// Attribution to a file; the app secret is checked for presence only.
class LocalAttribution final : public Attribution {
public:
    explicit LocalAttribution(std::shared_ptr<JsonLinesSink> sink);
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const std::string& eventToken) override;
    void TrackAdRevenue(const std::string& source, double revenue, const std::string& currencyCode) override;

private:
    std::shared_ptr<JsonLinesSink> sink_;
};

// Analytics to a file while collection is on; the dependency check answers Available on the next frame.
class LocalAnalytics final : public Analytics {
public:
    LocalAnalytics(std::shared_ptr<JsonLinesSink> sink, MainThreadExecutor& executor);
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const nlohmann::ordered_json& params = {}) override;

private:
    std::shared_ptr<JsonLinesSink> sink_;
    MainThreadExecutor& executor_;
    std::atomic<bool> enabled_{false};
};

class LocalCrashReporter final : public CrashReporter {
public:
    explicit LocalCrashReporter(std::shared_ptr<JsonLinesSink> sink);
    void ReportError(const std::string& text) override;
    void ReportException(const std::exception& error) override;

private:
    std::shared_ptr<JsonLinesSink> sink_;
};

class LocalEngineAnalytics final : public EngineAnalytics {
public:
    explicit LocalEngineAnalytics(std::shared_ptr<JsonLinesSink> sink);
    void LevelComplete(int levelIndex) override;
    void CustomEvent(const std::string& name, const nlohmann::ordered_json& data = {}) override;

private:
    std::shared_ptr<JsonLinesSink> sink_;
};

// App events to a file once initialised (Init completes on the next frame); calls before that are dropped.
class LocalAppEvents final : public AppEvents {
public:
    LocalAppEvents(std::shared_ptr<JsonLinesSink> sink, MainThreadExecutor& executor);
    ~LocalAppEvents() override { *alive_ = false; }
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name) override;
    void LogPurchase(double amount, const std::string& currencyCode) override;

private:
    bool Ready(const char* call) const;
    std::shared_ptr<JsonLinesSink> sink_;
    MainThreadExecutor& executor_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<bool> initialized_{false};
};

// No share sheet here: the request is logged and reported as NotShared on the next frame.
class LocalShareSheet final : public ShareSheet {
public:
    explicit LocalShareSheet(MainThreadExecutor& executor);
    void Share(const ShareRequest& request, ShareCallback done) override;

private:
    MainThreadExecutor& executor_;
};

// No URL handler here: the request is logged and Open answers false.
class LocalUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Reachability as the front end reports it (reachable until told otherwise; the local ad network needs none).
// What the front end reports of the device's network, with an outage of its own on top when told to (the
// ad network's offline mode).
class LocalNetworkReachability final : public NetworkReachability {
public:
    // `clock`: seconds of real time for the outage; a steady clock when empty.
    explicit LocalNetworkReachability(std::function<double()> clock = {});
    void SetReachable(bool reachable) { reachable_ = reachable; }
    // Offline from now for `seconds`, whatever the front end reports.
    void GoOfflineFor(double seconds);
    bool IsReachable() const override;

private:
    std::function<double()> clock_;
    std::atomic<bool> reachable_{true};
    std::atomic<double> offlineUntil_{0};
};

}  // namespace tp
