/*
 * Answers service calls without an SDK: a call becomes a record in a JsonLinesSink, a log line or
 * a fixed result. Callbacks handed to these services are not run inside the call but posted to the
 * MainThreadExecutor, so they arrive when RunPending next drains it. MakeLocalServices wires the
 * bundle and makes the executor first, because several services hold a reference to it. Order
 * matters to callers too: analytics drops events until collection is switched on, and app events
 * until the posted Init work has run.
 */
#include "platform/services/LocalServices.h"

#include <chrono>
#include <utility>

#include "platform/Log.h"
#include "platform/storage/Files.h"
#include "tilepath/BuildSettings.h"

namespace tp {

using Json = nlohmann::ordered_json;

namespace {
// Turns null, which the default `{}` argument of LogEvent and CustomEvent gives, into an empty
// object, so the record holds {} and not null. Other values pass through unchanged.
Json ObjectOrEmpty(const Json& value) {
    return value.is_null() ? Json::object() : value;
}
}  // namespace

// ---- Consent

LocalConsent::LocalConsent(MainThreadExecutor& executor) : executor_(executor) {}

// Sets updated_ before posting, so Status already answers NotRequired while the callback still
// waits in the queue. std::nullopt stands for "no error"; LoadForm and ShowForm pass a text there.
void LocalConsent::RequestInfoUpdate(const ConsentRequest&, ConsentCallback done) {
    updated_ = true;
    if (done) executor_.Post([done = std::move(done)] { done(std::nullopt); });
}
void LocalConsent::LoadForm(ConsentCallback loaded) {
    if (loaded)
        executor_.Post(
            [loaded = std::move(loaded)] { loaded(std::string("no consent form in this build")); });
}
void LocalConsent::ShowForm(ConsentCallback dismissed) {
    if (dismissed)
        executor_.Post(
            [dismissed = std::move(dismissed)] { dismissed(std::string("no consent form loaded")); });
}
ConsentStatus LocalConsent::Status() const {
    return updated_ ? ConsentStatus::NotRequired : ConsentStatus::Unknown;
}

// ---- Attribution

LocalAttribution::LocalAttribution(std::shared_ptr<JsonLinesSink> sink) : sink_(std::move(sink)) {}

void LocalAttribution::Start(const AttributionConfig& config) {
    const char* environment =
        config.environment == AttributionEnvironment::Production ? "production" : "sandbox";
    sink_->Write("Start", {{"appToken", config.appToken},
                           {"environment", environment},
                           {"suppressLogging", config.suppressLogging},
                           {"appSecretSet", !config.appSecret.empty()}});
    Log::Info(std::string("attribution (local): started in ") + environment);
}
void LocalAttribution::TrackEvent(const std::string& eventToken) {
    sink_->Write("TrackEvent", {{"eventToken", eventToken}});
}
void LocalAttribution::TrackAdRevenue(const std::string& source, double revenue,
                                      const std::string& currencyCode) {
    sink_->Write("TrackAdRevenue", {{"source", source}, {"revenue", revenue}, {"currency", currencyCode}});
}

// ---- Analytics

LocalAnalytics::LocalAnalytics(std::shared_ptr<JsonLinesSink> sink, MainThreadExecutor& executor)
    : sink_(std::move(sink)), executor_(executor) {}

void LocalAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    if (done) executor_.Post([done = std::move(done)] { done(DependencyStatus::Available); });
}
// The switch is recorded in both directions, so the file shows where a gap in events begins and
// ends. enabled_ starts false: LogEvent writes nothing until this is called with true.
void LocalAnalytics::SetCollectionEnabled(bool enabled) {
    enabled_ = enabled;
    sink_->Write("SetCollectionEnabled", {{"enabled", enabled}});
}
void LocalAnalytics::LogEvent(const std::string& name, const Json& params) {
    if (!enabled_) return;  // collection off: the event goes nowhere, as with the real SDK
    sink_->Write("LogEvent", {{"name", name}, {"params", ObjectOrEmpty(params)}});
}

// ---- Crash reporter, engine analytics

LocalCrashReporter::LocalCrashReporter(std::shared_ptr<JsonLinesSink> sink) : sink_(std::move(sink)) {}
void LocalCrashReporter::ReportError(const std::string& text) {
    sink_->Write("ReportError", {{"text", text}});
}
void LocalCrashReporter::ReportException(const std::exception& error) {
    sink_->Write("ReportException", {{"text", std::string(error.what())}});
}

LocalEngineAnalytics::LocalEngineAnalytics(std::shared_ptr<JsonLinesSink> sink) : sink_(std::move(sink)) {}
void LocalEngineAnalytics::LevelComplete(int levelIndex) {
    sink_->Write("LevelComplete", {{"levelIndex", levelIndex}});
}
void LocalEngineAnalytics::CustomEvent(const std::string& name, const Json& data) {
    sink_->Write("CustomEvent", {{"name", name}, {"data", ObjectOrEmpty(data)}});
}

// ---- App events

LocalAppEvents::LocalAppEvents(std::shared_ptr<JsonLinesSink> sink, MainThreadExecutor& executor)
    : sink_(std::move(sink)), executor_(executor) {}

// The object may be gone when the posted work runs, so the lambda checks alive_ through a weak_ptr
// before it touches `this`. After destruction neither the record is written nor `done` called.
void LocalAppEvents::Init(std::function<void()> done) {
    std::weak_ptr<bool> alive = alive_;
    executor_.Post([this, alive, done = std::move(done)] {
        auto isAlive = alive.lock();
        if (!isAlive || !*isAlive) return;
        // exchange returns the previous value, so of several Init calls only the first to run
        // writes the record, while each `done` is still called. The flag is set before `done`, so
        // that callback can already log events.
        if (!initialized_.exchange(true)) sink_->Write("Init");
        if (done) done();
    });
}
// initialized_ turns true inside the posted work, not in Init, so an event logged right after Init
// returns is still dropped.
bool LocalAppEvents::Ready(const char* call) const {
    if (initialized_) return true;
    Log::Warning(std::string("app events (local): ") + call + " before Init completed; dropped");
    return false;
}
void LocalAppEvents::ActivateApp() {
    if (Ready("ActivateApp")) sink_->Write("ActivateApp");
}
void LocalAppEvents::LogAppEvent(const std::string& name) {
    if (Ready("LogAppEvent")) sink_->Write("LogAppEvent", {{"name", name}});
}
void LocalAppEvents::LogPurchase(double amount, const std::string& currencyCode) {
    if (Ready("LogPurchase")) sink_->Write("LogPurchase", {{"amount", amount}, {"currency", currencyCode}});
}

// ---- Share sheet, URL opener

LocalShareSheet::LocalShareSheet(MainThreadExecutor& executor) : executor_(executor) {}

void LocalShareSheet::Share(const ShareRequest& request, ShareCallback done) {
    Log::Info("share sheet (local): nothing to share with here; title '" + request.title + "', " +
              std::to_string(request.text.size()) + " characters of text");
    if (done) executor_.Post([done = std::move(done)] { done(ShareResult::NotShared, std::string()); });
}

// Both paths answer false; they differ in the log, where a refused address is left out and an
// accepted one is printed.
bool LocalUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("url opener (local): refused an address that is not a plain http(s) link");
        return false;
    }
    Log::Info("url opener (local): no handler in this build for " + url);
    return false;
}

// ---- The bundle

LocalRewardedAds* LocalAds(const Services& services) {
    // Null both for an empty `ads` pointer and for another RewardedAds implementation, so callers
    // must check.
    return dynamic_cast<LocalRewardedAds*>(services.ads.get());
}

LocalNetworkReachability* LocalNetwork(const Services& services) {
    return dynamic_cast<LocalNetworkReachability*>(services.network.get());
}

LocalNetworkReachability::LocalNetworkReachability(std::function<double()> clock) : clock_(std::move(clock)) {
    // The fallback is a steady clock so that a change of the system time cannot shorten or stretch
    // an outage.
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

// Stores an end time: at clock 100, 10 seconds gives 110. A second call replaces the end rather
// than adding to it, so 2 seconds asked for at 105 brings it back to 107.
void LocalNetworkReachability::GoOfflineFor(double seconds) {
    offlineUntil_ = clock_() + seconds;
}

// Both conditions must hold, so SetReachable(true) does not cut an outage short. With an end of
// 110, a clock of exactly 110 counts as reachable again.
bool LocalNetworkReachability::IsReachable() const {
    return reachable_ && clock_() >= offlineUntil_;
}

Services MakeLocalServices(const std::string& persistentDataPath, LocalAdMode adMode) {
    if (persistentDataPath.empty())
        Log::Warning("local services: no persistent data folder; service logs are off");
    else if (!Files::CreateDirectories(persistentDataPath))
        Log::Warning("local services: cannot create " + persistentDataPath);
    const std::vector<std::string> secrets = {settings::kAttributionSecret};
    // Makes a separate sink for each file, for example /data/analytics.jsonl for the folder /data.
    // The lambda captures by reference, so it must not outlive this function.
    auto sink = [&](const char* file) {
        return std::make_shared<JsonLinesSink>(
            persistentDataPath.empty() ? "" : persistentDataPath + "/" + file, secrets);
    };

    Services s;
    s.executor = std::make_unique<MainThreadExecutor>();
    s.localization = std::make_unique<TableLocalization>();
    s.vibration = std::make_unique<LocalVibration>();
    auto network = std::make_unique<LocalNetworkReachability>();
    // The outage is counted from here, while the bundle is being built, not from the first ad
    // load.
    if (adMode == LocalAdMode::Offline) network->GoOfflineFor(kOfflineModeSeconds);
    LocalAdOptions adOptions;
    adOptions.mode = adMode;
    adOptions.network = network.get();
    s.ads = std::make_unique<LocalRewardedAds>(*s.executor, adOptions);
    s.consent = std::make_unique<LocalConsent>(*s.executor);
    s.attribution = std::make_unique<LocalAttribution>(sink(kAttributionLogFile));
    s.analytics = std::make_unique<LocalAnalytics>(sink(kAnalyticsLogFile), *s.executor);
    s.crashReporter = std::make_unique<LocalCrashReporter>(sink(kCrashLogFile));
    s.engineAnalytics = std::make_unique<LocalEngineAnalytics>(sink(kEngineAnalyticsLogFile));
    s.appEvents = std::make_unique<LocalAppEvents>(sink(kAppEventsLogFile), *s.executor);
    s.shareSheet = std::make_unique<LocalShareSheet>(*s.executor);
    s.urlOpener = std::make_unique<LocalUrlOpener>();
    s.network = std::move(network);
    // Work that throws in RunPending ends up as a ReportError record through this handler. The raw
    // pointer survives a move of the bundle, since moving a unique_ptr leaves its object in place.
    CrashReporter* reporter = s.crashReporter.get();
    s.executor->SetErrorHandler([reporter](const std::string& error) { reporter->ReportError(error); });
    return s;
}

}  // namespace tp
