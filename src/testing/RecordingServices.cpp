#include "testing/RecordingServices.h"

#include <utility>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace tp {

namespace {
using Json = nlohmann::ordered_json;

// Runs an SDK event the way a real SDK would: on a thread of its own (the web build has none).
void OnSdkThread(std::function<void()> event) {
#ifndef __EMSCRIPTEN__
    std::thread sdk(std::move(event));
    // Joining makes delivery synchronous: when a Finish call returns, its handler has completed
    // and the test can check the effects without waiting.
    sdk.join();
#else
    event();
#endif
}

// A default-constructed JSON value is null, so an event logged without parameters would otherwise
// be recorded as null and not as {}.
Json ObjectOrEmpty(const Json& value) {
    return value.is_null() ? Json::object() : value;
}
}  // namespace

// ---- ServiceCall, ServiceRecorder

std::string ServiceCall::ToString() const {
    // Invalid UTF-8 in an argument is replaced in the output, where the default handler would
    // throw. The indent of -1 keeps each call on one line, such as analytics.LogEvent
    // {"name":"shareClick","params":{}}.
    return service + "." + method + " " + args.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::ostream& operator<<(std::ostream& out, const ServiceCall& call) {
    return out << call.ToString();
}

void ServiceRecorder::Record(std::string service, std::string method, nlohmann::ordered_json args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(service), std::move(method), std::move(args)});
}

// Returns a copy, so a test can walk the list while other threads go on recording.
std::vector<ServiceCall> ServiceRecorder::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ServiceCall> ServiceRecorder::CallsOf(const std::string& service) const {
    std::lock_guard lock(mutex_);
    std::vector<ServiceCall> out;
    for (const auto& call : calls_)
        if (call.service == service) out.push_back(call);
    return out;
}

// Goes through Calls() and takes no lock itself, since the mutex is not recursive; the JSON
// formatting then runs on the copy, outside the lock.
std::vector<std::string> ServiceRecorder::Lines() const {
    std::vector<std::string> out;
    for (const auto& call : Calls()) out.push_back(call.ToString());
    return out;
}

void ServiceRecorder::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// ---- Vibration

RecordingVibration::RecordingVibration(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}

std::vector<std::string> RecordingVibration::Vibrations() const {
    std::lock_guard lock(mutex_);
    return vibrations_;
}
void RecordingVibration::SetMobile(bool mobile) {
    std::lock_guard lock(mutex_);
    mobile_ = mobile;
}
// Keeps the short list and the shared record in step. An argument named milliseconds goes into the
// listed text, so Vibrate(100) is listed as "Vibrate(100)" and Pop as "Pop". `args` is moved into
// the recorder last because the listing reads it first.
void RecordingVibration::Add(const std::string& method, nlohmann::ordered_json args) {
    {
        std::lock_guard lock(mutex_);
        vibrations_.push_back(args.contains("milliseconds")
                                  ? method + "(" + std::to_string(args["milliseconds"].get<int>()) + ")"
                                  : method);
    }
    recorder_->Record("vibration", method, std::move(args));
}
// Bypasses Add so that initialisation is recorded without counting as a vibration.
void RecordingVibration::Init() {
    recorder_->Record("vibration", "Init");
}
void RecordingVibration::Pop() {
    Add("Pop");
}
void RecordingVibration::Peek() {
    Add("Peek");
}
void RecordingVibration::Nope() {
    Add("Nope");
}
void RecordingVibration::Vibrate(int milliseconds) {
    Add("Vibrate", {{"milliseconds", milliseconds}});
}
bool RecordingVibration::IsMobile() const {
    std::lock_guard lock(mutex_);
    return mobile_;
}

// ---- Rewarded ads

RecordingRewardedAds::RecordingRewardedAds(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}

// The outcome is read in FinishLoad, so a change made after Load still decides a load that is
// pending.
void RecordingRewardedAds::ScriptLoad(bool succeeds, std::string error) {
    std::lock_guard lock(mutex_);
    loadSucceeds_ = succeeds;
    loadError_ = std::move(error);
}

// Unlike the load script, this is read when Show is called; changing it between Show and
// FinishShow does not alter that show.
void RecordingRewardedAds::ScriptShow(bool succeeds, std::string error) {
    std::lock_guard lock(mutex_);
    showSucceeds_ = succeeds;
    showError_ = std::move(error);
}

bool RecordingRewardedAds::FinishInitialize(std::vector<AdapterStatus> statuses) {
    std::function<void(const std::vector<AdapterStatus>&)> done;
    {
        std::lock_guard lock(mutex_);
        done = std::move(initDone_);
        // A moved-from std::function has an unspecified value, so the slot is cleared explicitly.
        // A second FinishInitialize then returns false.
        initDone_ = nullptr;
    }
    if (!done) return false;
    OnSdkThread([&] { done(statuses); });
    return true;
}

// Returns true whenever a load was pending, even if no handler is attached. Readiness is set
// before the event goes out, so a loaded handler can call Show at once. After a failure ready_
// stays false, as Load left it.
bool RecordingRewardedAds::FinishLoad() {
    std::function<void()> event;
    {
        std::lock_guard lock(mutex_);
        if (!loadPending_) return false;
        loadPending_ = false;
        if (loadSucceeds_) {
            ready_ = true;
            // The handler is copied out under the lock, so it stays valid if it calls SetHandlers
            // or NewAd while running.
            if (auto handler = current_->loaded) event = handler;
        } else if (auto handler = current_->failedToLoad) {
            event = [handler, error = loadError_] { handler(error); };
        }
    }
    if (event) OnSdkThread(event);
    return true;
}

// Turns the decision taken in Show into an event. The pending state is cleared before delivery, so
// a handler that calls Show again starts a new pending show which this call does not wipe out.
bool RecordingRewardedAds::FinishShow() {
    std::function<void()> event;
    {
        std::lock_guard lock(mutex_);
        if (pendingShow_ == PendingShow::None) return false;
        if (pendingShow_ == PendingShow::Open) {
            showing_ = true;
            // The ad on screen keeps a share of its handler set. A NewAd made while it is showing,
            // typically to preload the next one, does not redirect its earned, closed or paid
            // events.
            shown_ = current_;
            event = current_->opened;
        } else if (auto handler = current_->failedToShow) {
            event = [handler, error = pendingShowError_] { handler(error); };
        }
        pendingShow_ = PendingShow::None;
    }
    if (event) OnSdkThread(event);
    return true;
}

bool RecordingRewardedAds::CloseAd() {
    return Close(true);
}

bool RecordingRewardedAds::CloseAdEarly() {
    return Close(false);
}

// Both handlers are copied before either runs, so an earned handler that swaps handlers cannot
// change which closed handler follows. showing_ is already false during both events. shown_ is
// kept, which lets Pay reach this ad after it has closed.
bool RecordingRewardedAds::Close(bool earned) {
    std::function<void()> earnedEvent, closedEvent;
    {
        std::lock_guard lock(mutex_);
        if (!showing_) return false;
        showing_ = false;
        if (shown_) {
            if (earned) earnedEvent = shown_->earned;
            closedEvent = shown_->closed;
        }
    }
    // Each event is joined before the next starts, so earned has finished when closed begins.
    if (earnedEvent) OnSdkThread(earnedEvent);
    if (closedEvent) OnSdkThread(closedEvent);
    return true;
}

void RecordingRewardedAds::Pay(std::int64_t valueMicros, std::string currencyCode) {
    std::function<void(const AdValue&)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = (shown_ ? shown_ : current_)->paid;
    }
    if (!handler) return;
    AdValue value{valueMicros, std::move(currencyCode)};
    OnSdkThread([&] { handler(value); });
}

bool RecordingRewardedAds::IsShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

void RecordingRewardedAds::SetNetworkConsent(const std::string& network, const std::string& flag,
                                             const std::string& value) {
    recorder_->Record("ads", "SetNetworkConsent", {{"network", network}, {"flag", flag}, {"value", value}});
}

// A second call before FinishInitialize replaces the waiting callback, and the first is never
// delivered.
void RecordingRewardedAds::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    recorder_->Record("ads", "Initialize");
    std::lock_guard lock(mutex_);
    initDone_ = std::move(done);
}

namespace {
// Callbacks have no JSON form, so the record shows only which ones are attached. The order is that
// of the checks below, whatever order the caller set them in.
Json HandlerNames(const RewardedAdHandlers& handlers) {
    Json attached = Json::array();
    if (handlers.loaded) attached.push_back("loaded");
    if (handlers.failedToLoad) attached.push_back("failedToLoad");
    if (handlers.opened) attached.push_back("opened");
    if (handlers.earned) attached.push_back("earned");
    if (handlers.closed) attached.push_back("closed");
    if (handlers.failedToShow) attached.push_back("failedToShow");
    if (handlers.paid) attached.push_back("paid");
    return attached;
}
}  // namespace

// Assigns into the existing handler object, so an ad on screen that shares it gets the new
// handlers too. NewAd makes a separate object instead. The names are recorded first because the
// move empties `handlers`.
void RecordingRewardedAds::SetHandlers(RewardedAdHandlers handlers) {
    recorder_->Record("ads", "SetHandlers", {{"handlers", HandlerNames(handlers)}});
    std::lock_guard lock(mutex_);
    *current_ = std::move(handlers);
}

// Starts afresh for the new ad: a pending load or show of the previous one is dropped without an
// event. showing_ and shown_ are left alone, so an ad already on screen can still be closed.
void RecordingRewardedAds::NewAd(RewardedAdHandlers handlers) {
    recorder_->Record("ads", "NewAd", {{"handlers", HandlerNames(handlers)}});
    std::lock_guard lock(mutex_);
    current_ = std::make_shared<RewardedAdHandlers>(std::move(handlers));
    loadPending_ = false;
    ready_ = false;
    pendingShow_ = PendingShow::None;
}

// Loading again discards a ready ad until FinishLoad succeeds. Several calls before FinishLoad
// leave one pending load and yield one event.
void RecordingRewardedAds::Load(const std::string& adUnitId) {
    recorder_->Record("ads", "Load", {{"adUnitId", adUnitId}});
    std::lock_guard lock(mutex_);
    loadPending_ = true;
    ready_ = false;
}

bool RecordingRewardedAds::IsReady() const {
    std::lock_guard lock(mutex_);
    return ready_;
}

// Decides the outcome now and leaves delivery to FinishShow. A ready ad is used up here, even when
// the show is scripted to fail, so each show needs its own load. For example, after one load, two
// Show calls in a row end as Fail: the second finds ready_ false and overwrites the pending Open
// with "no ad loaded".
void RecordingRewardedAds::Show() {
    recorder_->Record("ads", "Show");
    std::lock_guard lock(mutex_);
    if (!ready_) {
        pendingShow_ = PendingShow::Fail;
        pendingShowError_ = "no ad loaded";
    } else if (!showSucceeds_) {
        ready_ = false;
        pendingShow_ = PendingShow::Fail;
        pendingShowError_ = showError_;
    } else {
        ready_ = false;
        pendingShow_ = PendingShow::Open;
    }
}

// ---- Consent

RecordingConsent::RecordingConsent(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}

// Changes only the answer of IsFormAvailable. Whether ShowForm works depends on formKept_, which a
// delivered form load sets.
void RecordingConsent::SetFormAvailable(bool available) {
    std::lock_guard lock(mutex_);
    formAvailable_ = available;
}
void RecordingConsent::SetStatus(ConsentStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

// Shared by the three completions; `slot` selects which stored callback to take. The slot is
// emptied and formKept_ updated before the callback runs, so a load callback can call ShowForm
// directly and a dismissal callback can request another form. Dismissing with an error leaves the
// form kept, and it can be shown again without a new load.
bool RecordingConsent::Deliver(ConsentCallback RecordingConsent::*slot, std::optional<std::string> error) {
    ConsentCallback done;
    {
        std::lock_guard lock(mutex_);
        done = std::move(this->*slot);
        this->*slot = nullptr;
        if (!done) return false;
        if (slot == &RecordingConsent::loadDone_) formKept_ = !error.has_value();
        if (slot == &RecordingConsent::dismissDone_ && !error) formKept_ = false;  // a shown form is used up
    }
    OnSdkThread([&] { done(error); });
    return true;
}

bool RecordingConsent::FinishInfoUpdate(std::optional<std::string> error) {
    return Deliver(&RecordingConsent::infoDone_, std::move(error));
}
bool RecordingConsent::FinishLoadForm(std::optional<std::string> error) {
    return Deliver(&RecordingConsent::loadDone_, std::move(error));
}
bool RecordingConsent::DismissForm(std::optional<std::string> error) {
    return Deliver(&RecordingConsent::dismissDone_, std::move(error));
}
// The stored dismissal callback doubles as the on-screen flag, so this is already false while that
// callback runs.
bool RecordingConsent::IsFormShowing() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(dismissDone_);
}

void RecordingConsent::RequestInfoUpdate(const ConsentRequest& request, ConsentCallback done) {
    recorder_->Record("consent", "RequestInfoUpdate",
                      {{"tagForUnderAgeOfConsent", request.tagForUnderAgeOfConsent}});
    std::lock_guard lock(mutex_);
    infoDone_ = std::move(done);
}
bool RecordingConsent::IsFormAvailable() const {
    std::lock_guard lock(mutex_);
    return formAvailable_;
}
void RecordingConsent::LoadForm(ConsentCallback loaded) {
    recorder_->Record("consent", "LoadForm");
    std::lock_guard lock(mutex_);
    loadDone_ = std::move(loaded);
}
// With no kept form, the error callback runs before this method returns, with no test trigger.
// `dismissed` is moved only when a form is kept, and testing `kept` first below avoids reading the
// moved-from callback.
void RecordingConsent::ShowForm(ConsentCallback dismissed) {
    recorder_->Record("consent", "ShowForm");
    bool kept;
    {
        std::lock_guard lock(mutex_);
        kept = formKept_;
        if (kept) dismissDone_ = std::move(dismissed);
    }
    if (!kept && dismissed) OnSdkThread([&] { dismissed(std::string("no consent form loaded")); });
}
ConsentStatus RecordingConsent::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// ---- Attribution

RecordingAttribution::RecordingAttribution(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}

std::optional<AttributionConfig> RecordingAttribution::LastConfig() const {
    std::lock_guard lock(mutex_);
    return config_;
}

// The record tells only whether a secret was given, so recorded calls can be printed without
// exposing it. LastConfig returns the unmasked copy.
void RecordingAttribution::Start(const AttributionConfig& config) {
    recorder_->Record(
        "attribution", "Start",
        {{"appToken", config.appToken},
         {"environment", config.environment == AttributionEnvironment::Production ? "production" : "sandbox"},
         {"suppressLogging", config.suppressLogging},
         {"appSecret", config.appSecret.empty() ? "(none)" : "(set)"}});
    std::lock_guard lock(mutex_);
    config_ = config;
}
void RecordingAttribution::TrackEvent(const std::string& eventToken) {
    recorder_->Record("attribution", "TrackEvent", {{"eventToken", eventToken}});
}
void RecordingAttribution::TrackAdRevenue(const std::string& source, double revenue,
                                          const std::string& currencyCode) {
    recorder_->Record("attribution", "TrackAdRevenue",
                      {{"source", source}, {"revenue", revenue}, {"currency", currencyCode}});
}

// ---- Analytics

RecordingAnalytics::RecordingAnalytics(std::shared_ptr<ServiceRecorder> recorder,
                                       MainThreadExecutor& executor)
    : recorder_(std::move(recorder)), executor_(executor) {}

// True means the answer was queued, not that it has been handled: the callback runs when the
// executor next runs its pending work. The lambda copies `done` because the local is gone by then.
bool RecordingAnalytics::AnswerDependencies(DependencyStatus status) {
    std::function<void(DependencyStatus)> done;
    {
        std::lock_guard lock(mutex_);
        done = std::move(pending_);
        pending_ = nullptr;
    }
    if (!done) return false;
    executor_.Post([done, status] { done(status); });
    return true;
}
bool RecordingAnalytics::CollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}
void RecordingAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    recorder_->Record("analytics", "CheckDependencies");
    std::lock_guard lock(mutex_);
    pending_ = std::move(done);
}
void RecordingAnalytics::SetCollectionEnabled(bool enabled) {
    recorder_->Record("analytics", "SetCollectionEnabled", {{"enabled", enabled}});
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}
void RecordingAnalytics::LogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    recorder_->Record("analytics", "LogEvent", {{"name", name}, {"params", ObjectOrEmpty(params)}});
}

// ---- Crash reporter, engine analytics

RecordingCrashReporter::RecordingCrashReporter(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}
void RecordingCrashReporter::ReportError(const std::string& text) {
    recorder_->Record("crashReporter", "ReportError", {{"text", text}});
}
// Keeps just the what() text, under the same key as ReportError; the method name tells the two
// apart.
void RecordingCrashReporter::ReportException(const std::exception& error) {
    recorder_->Record("crashReporter", "ReportException", {{"text", std::string(error.what())}});
}

RecordingEngineAnalytics::RecordingEngineAnalytics(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}
void RecordingEngineAnalytics::LevelComplete(int levelIndex) {
    recorder_->Record("engineAnalytics", "LevelComplete", {{"levelIndex", levelIndex}});
}
void RecordingEngineAnalytics::CustomEvent(const std::string& name, const nlohmann::ordered_json& data) {
    recorder_->Record("engineAnalytics", "CustomEvent", {{"name", name}, {"data", ObjectOrEmpty(data)}});
}

// ---- App events

RecordingAppEvents::RecordingAppEvents(std::shared_ptr<ServiceRecorder> recorder,
                                       MainThreadExecutor& executor)
    : recorder_(std::move(recorder)), executor_(executor) {}

// initialized_ turns true at once, while the callback waits in the executor. Between the two,
// IsInitialized already answers true.
bool RecordingAppEvents::FinishInit() {
    std::function<void()> done;
    {
        std::lock_guard lock(mutex_);
        if (!pending_) return false;
        done = std::move(pending_);
        pending_ = nullptr;
        initialized_ = true;
    }
    executor_.Post(done);
    return true;
}
// A waiting Init callback is left in place, so FinishInit can still deliver it later.
void RecordingAppEvents::SetInitialized(bool initialized) {
    std::lock_guard lock(mutex_);
    initialized_ = initialized;
}
bool RecordingAppEvents::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}
void RecordingAppEvents::Init(std::function<void()> done) {
    recorder_->Record("appEvents", "Init");
    std::lock_guard lock(mutex_);
    // An empty callback becomes one that does nothing, because a filled slot is what tells
    // FinishInit that Init was called.
    pending_ = done ? std::move(done) : [] {};
}
void RecordingAppEvents::ActivateApp() {
    recorder_->Record("appEvents", "ActivateApp");
}
void RecordingAppEvents::LogAppEvent(const std::string& name) {
    recorder_->Record("appEvents", "LogAppEvent", {{"name", name}});
}
void RecordingAppEvents::LogPurchase(double amount, const std::string& currencyCode) {
    recorder_->Record("appEvents", "LogPurchase", {{"amount", amount}, {"currency", currencyCode}});
}

// ---- Share sheet, URL opener, network

RecordingShareSheet::RecordingShareSheet(std::shared_ptr<ServiceRecorder> recorder,
                                         MainThreadExecutor& executor)
    : recorder_(std::move(recorder)), executor_(executor) {}

// The slot is emptied before posting, so IsOpen is false by the time the callback runs and the
// callback may open another sheet.
bool RecordingShareSheet::Finish(ShareResult result, std::string target) {
    ShareCallback done;
    {
        std::lock_guard lock(mutex_);
        if (!pending_) return false;
        done = std::move(pending_);
        pending_ = nullptr;
    }
    executor_.Post([done, result, target = std::move(target)] { done(result, target); });
    return true;
}
bool RecordingShareSheet::IsOpen() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(pending_);
}
void RecordingShareSheet::Share(const ShareRequest& request, ShareCallback done) {
    recorder_->Record("shareSheet", "Share",
                      {{"title", request.title},
                       {"subject", request.subject},
                       {"text", request.text},
                       {"url", request.url}});
    std::lock_guard lock(mutex_);
    // The filled slot marks the sheet as open, so a missing callback is replaced by one that does
    // nothing. Sharing again before Finish overwrites the earlier callback, which then never gets
    // a result.
    pending_ = done ? std::move(done) : [](ShareResult, const std::string&) {};
}

RecordingUrlOpener::RecordingUrlOpener(std::shared_ptr<ServiceRecorder> recorder)
    : recorder_(std::move(recorder)) {}
void RecordingUrlOpener::SetSucceeds(bool succeeds) {
    succeeds_ = succeeds;
}
// Rejected addresses are recorded too, with `accepted` false. That field holds only the address
// check, so after SetSucceeds(false) a call can show `accepted` true and still return false.
bool RecordingUrlOpener::Open(const std::string& url) {
    const bool accepted = IsOpenableUrl(url);
    recorder_->Record("urlOpener", "Open", {{"url", url}, {"accepted", accepted}});
    return accepted && succeeds_;
}

void RecordingNetworkReachability::SetReachable(bool reachable) {
    reachable_ = reachable;
}
bool RecordingNetworkReachability::IsReachable() const {
    return reachable_;
}

// ---- The bundle

Services MakeRecordingServices(const std::shared_ptr<ServiceRecorder>& recorder) {
    Services s;
    s.executor = std::make_unique<MainThreadExecutor>();
    s.localization = std::make_unique<TableLocalization>();
    s.vibration = std::make_unique<RecordingVibration>(recorder);
    s.ads = std::make_unique<RecordingRewardedAds>(recorder);
    s.consent = std::make_unique<RecordingConsent>(recorder);
    s.attribution = std::make_unique<RecordingAttribution>(recorder);
    s.analytics = std::make_unique<RecordingAnalytics>(recorder, *s.executor);
    s.crashReporter = std::make_unique<RecordingCrashReporter>(recorder);
    s.engineAnalytics = std::make_unique<RecordingEngineAnalytics>(recorder);
    s.appEvents = std::make_unique<RecordingAppEvents>(recorder, *s.executor);
    s.shareSheet = std::make_unique<RecordingShareSheet>(recorder, *s.executor);
    s.urlOpener = std::make_unique<RecordingUrlOpener>(recorder);
    s.network = std::make_unique<RecordingNetworkReachability>();
    // The handler keeps a plain pointer, so whoever replaces crashReporter in the bundle must also
    // set a new error handler.
    CrashReporter* reporter = s.crashReporter.get();
    s.executor->SetErrorHandler([reporter](const std::string& error) { reporter->ReportError(error); });
    return s;
}

}  // namespace tp
