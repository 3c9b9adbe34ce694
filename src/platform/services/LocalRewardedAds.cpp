/*
 * Simulates a rewarded ad network in memory. Load, Show and Close update the ready and showing
 * state at once under stateMutex_, then hand the outcome to After, which runs it later on the
 * worker thread or through the executor. That event reaches the game through Emit, using the Ad
 * object captured when the call was made, so replacing the current ad does not redirect its
 * events. Show needs a Load that has finished successfully, and Close needs a card on screen.
 * Handlers run with handlerMutex_ held and may take stateMutex_ by calling back in, so
 * handlerMutex_ must not be taken while stateMutex_ is held.
 */
#include "platform/services/LocalRewardedAds.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/services/NetworkReachability.h"

namespace tp {

namespace {
// Read in both directions, so a mode's name parses back to the same mode. Matching is exact:
// "slow" is found, "Slow" is not.
constexpr std::pair<LocalAdMode, const char*> kModeNames[] = {
    {LocalAdMode::Normal, "normal"},         {LocalAdMode::NoFill, "nofill"},
    {LocalAdMode::LoadFailures, "loadfail"}, {LocalAdMode::ShowFailures, "showfail"},
    {LocalAdMode::SlowLoads, "slow"},        {LocalAdMode::Offline, "offline"}};
constexpr int kFailingLoads = 2;  // in LoadFailures
}  // namespace

std::optional<LocalAdMode> ParseLocalAdMode(std::string_view name) {
    for (const auto& [mode, text] : kModeNames)
        if (name == text) return mode;
    return std::nullopt;
}

const char* LocalAdModeName(LocalAdMode mode) {
    for (const auto& [m, text] : kModeNames)
        if (m == mode) return text;
    return "normal";
}

LocalRewardedAds::LocalRewardedAds(MainThreadExecutor& executor, LocalAdOptions options)
    : executor_(executor), options_(std::move(options)) {
#ifdef __EMSCRIPTEN__
    // The thread branch of After is not compiled here, so delays have to go through the executor.
    options_.ownThread = false;
#endif
    // Now() calls the clock without checking it, so one must be in place before any other method
    // runs. The worker's due times use steady_clock directly and ignore a custom clock.
    if (!options_.clock) {
        options_.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    options_.loadDelaySeconds = std::max(0.0, options_.loadDelaySeconds);
    options_.countdownSeconds = std::max(0.0, options_.countdownSeconds);
    // The countdown is made non-negative first because std::clamp needs its lower bound not above
    // its upper one. A countdown of 1 with an early close of 2 gives 1.
    options_.earlyCloseSeconds = std::clamp(options_.earlyCloseSeconds, 0.0, options_.countdownSeconds);
    // The mode only presets the switch that SetFailLoading also sets, so a later
    // SetFailLoading(false) ends the failures.
    if (options_.mode == LocalAdMode::NoFill) failLoading_ = true;
    if (options_.mode == LocalAdMode::ShowFailures) failShowing_ = true;
    if (options_.mode != LocalAdMode::Normal)
        Log::Info(std::string("local ads: running in the failing mode '") + LocalAdModeName(options_.mode) +
                  "'");
#ifndef __EMSCRIPTEN__
    // Started last, when the options are final, because the worker's tasks read them.
    if (options_.ownThread) worker_ = std::thread([this] { WorkerLoop(); });
#endif
}

LocalRewardedAds::~LocalRewardedAds() {
    *alive_ = false;
#ifndef __EMSCRIPTEN__
    if (worker_.joinable()) {
        {
            // Setting the flag under the lock keeps the worker from missing it between testing
            // stopping_ and starting to wait.
            std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
#endif
}

#ifndef __EMSCRIPTEN__
void LocalRewardedAds::WorkerLoop() {
    std::unique_lock lock(queueMutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // The map is sorted by due time and keeps insertion order for equal times, so events due
        // together run in the order they were queued.
        auto first = tasks_.begin();
        if (std::chrono::steady_clock::now() < first->first) {
            // An earlier task added meanwhile also wakes this wait, and the loop then looks at the
            // new first entry.
            wake_.wait_until(lock, first->first);
            continue;
        }
        // The task is taken out and the lock released before it runs, since a handler may call
        // Load or Show, which queue through After and lock queueMutex_.
        auto task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        task();
        lock.lock();
    }
}
#endif

void LocalRewardedAds::After(double seconds, std::function<void()> event) {
#ifndef __EMSCRIPTEN__
    if (options_.ownThread) {
        const auto due = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(seconds));
        {
            std::lock_guard lock(queueMutex_);
            tasks_.emplace(due, std::move(event));
        }
        wake_.notify_all();
        return;
    }
#endif
    // No thread of our own: wait frame by frame on the executor until the delay has passed.
    auto poll = std::make_shared<std::function<void()>>();
    const double due = Now() + seconds;
    std::weak_ptr<bool> alive = alive_;
    *poll = [this, alive, due, event = std::move(event),
             weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        auto isAlive = alive.lock();
        // Checked before any member is touched, because the executor can still hold this poll
        // after the object is gone.
        if (!isAlive || !*isAlive) return;
        if (Now() >= due) {
            event();
        } else if (auto self = weakPoll.lock()) {
            // The posted lambda owns the poll while the poll refers to itself weakly, so there is
            // no ownership cycle and it is freed once no post holds it.
            executor_.Post([self] { (*self)(); });
        }
    };
    executor_.Post([poll] { (*poll)(); });
}

void LocalRewardedAds::Emit(const std::shared_ptr<Ad>& ad,
                            const std::function<void(const RewardedAdHandlers&)>& call) {
    if (!ad) return;
    // The mutex is recursive so that a handler can call NewAd or Show on this same thread. Other
    // threads wait here until the handler returns.
    std::lock_guard lock(handlerMutex_);
    call(ad->handlers);
}

std::shared_ptr<LocalRewardedAds::Ad> LocalRewardedAds::CurrentAd() {
    std::lock_guard lock(handlerMutex_);
    return current_;
}

double LocalRewardedAds::Now() const {
    return options_.clock();
}

// The caller holds stateMutex_, which guards shownAt_. With a countdown of 5, the result is 2
// after 3 seconds and 0 after 7.
double LocalRewardedAds::SecondsLeftLocked() const {
    return std::max(0.0, options_.countdownSeconds - (Now() - shownAt_));
}

void LocalRewardedAds::SetFailLoading(bool fail) {
    failLoading_ = fail;
}
void LocalRewardedAds::SetFailShowing(bool fail) {
    failShowing_ = fail;
}

AdCardState LocalRewardedAds::Card() const {
    std::lock_guard lock(stateMutex_);
    if (!showing_) return {};
    const double left = SecondsLeftLocked();
    return {true, left, left <= 0, Now() - shownAt_ >= options_.earlyCloseSeconds};
}

bool LocalRewardedAds::Close() {
    bool earned = false;
    {
        std::lock_guard lock(stateMutex_);
        if (!showing_ || Now() - shownAt_ < options_.earlyCloseSeconds) return false;
        // Tested and cleared under one lock, so two simultaneous closes send one closed event.
        showing_ = false;
        earned = SecondsLeftLocked() <= 0;
    }
    Log::Info(earned ? "local ads: card closed after its countdown" : "local ads: card closed early");
    std::shared_ptr<Ad> ad;
    {
        std::lock_guard lock(handlerMutex_);
        // Uses shown_, not current_, because NewAd may have installed another ad while this card
        // was up.
        ad = shown_;
    }
    After(0, [this, ad, earned] {
        Emit(ad, [earned](const RewardedAdHandlers& h) {
            if (earned && h.earned) h.earned();
            if (h.closed) h.closed();
        });
    });
    return true;
}

void LocalRewardedAds::SetNetworkConsent(const std::string& network, const std::string& flag,
                                         const std::string&) {
    Log::Info("local ads: no mediated network '" + network + "' here; consent flag '" + flag + "' ignored");
}

void LocalRewardedAds::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    if (!done) return;
    After(0, [done = std::move(done)] { done({{"local", true, "local ad network stand-in"}}); });
}

void LocalRewardedAds::SetHandlers(RewardedAdHandlers handlers) {
    std::lock_guard lock(handlerMutex_);
    // Changes the current ad in place, so its events still waiting go to the new handlers.
    current_->handlers = std::move(handlers);
}

void LocalRewardedAds::NewAd(RewardedAdHandlers handlers) {
    {
        std::lock_guard lock(handlerMutex_);
        current_ = std::make_shared<Ad>();
        current_->handlers = std::move(handlers);
    }
    std::lock_guard lock(stateMutex_);
    ++generation_;  // the old ad's load is over
    ready_ = false;
}

void LocalRewardedAds::Load(const std::string& adUnitId) {
    std::uint64_t generation;
    {
        std::lock_guard lock(stateMutex_);
        // Numbers this load. If a second Load or a NewAd raises the count from 1 to 2, the first
        // load finishes with 1, differs, and reports nothing.
        generation = ++generation_;
        ready_ = false;
    }
    std::shared_ptr<Ad> ad = CurrentAd();
    const bool offline = options_.network && !options_.network->IsReachable();
    bool networkError = false;
    if (options_.mode == LocalAdMode::LoadFailures) {
        std::lock_guard lock(stateMutex_);
        // Counts 1 and 2 fail and 3 passes. Offline loads and loads later superseded count too.
        networkError = ++loadsTried_ <= kFailingLoads;
    }
    const double delay =
        options_.mode == LocalAdMode::SlowLoads ? options_.slowLoadSeconds : options_.loadDelaySeconds;
    // Reachability was sampled when the load began, while failLoading_ is read when it finishes.
    // An offline load fails without the delay.
    After(offline ? 0.0 : delay, [this, ad, generation, offline, networkError, empty = adUnitId.empty()] {
        std::string error;
        if (empty)
            error = "no ad unit identifier";
        else if (offline)
            error = "offline: no network to load from";
        else if (networkError)
            error = "network error while loading";
        else if (failLoading_)
            error = "no fill";
        {
            std::lock_guard lock(stateMutex_);
            if (generation != generation_) return;  // dropped by a newer Load
            ready_ = error.empty();
        }
        Log::Info(error.empty() ? "local ads: loaded" : "local ads: failed to load: " + error);
        Emit(ad, [&](const RewardedAdHandlers& h) {
            if (error.empty()) {
                if (h.loaded) h.loaded();
            } else if (h.failedToLoad) {
                h.failedToLoad(error);
            }
        });
    });
}

bool LocalRewardedAds::IsReady() const {
    std::lock_guard lock(stateMutex_);
    return ready_;
}

void LocalRewardedAds::Show() {
    std::string error;
    {
        std::lock_guard lock(stateMutex_);
        if (showing_) {
            error = "an ad is already on screen";
        } else if (!ready_) {
            error = "no ad loaded";
        } else if (failShowing_) {
            // A failed show uses up the ad, so another Load is needed before the next try.
            ready_ = false;
            error = "told to fail showing";
        } else {
            ready_ = false;
            showing_ = true;
            shownAt_ = Now();
        }
    }
    std::shared_ptr<Ad> ad = CurrentAd();
    if (!error.empty()) {
        Log::Info("local ads: failed to show: " + error);
        After(0, [this, ad, error] {
            Emit(ad, [&](const RewardedAdHandlers& h) {
                if (h.failedToShow) h.failedToShow(error);
            });
        });
        return;
    }
    Log::Info("local ads: card shown");
    {
        std::lock_guard lock(handlerMutex_);
        shown_ = ad;
    }
    const AdValue value{options_.paidValueMicros, options_.currencyCode};
    After(0, [this, ad, value] {
        Emit(ad, [&](const RewardedAdHandlers& h) {
            if (h.opened) h.opened();
            if (h.paid) h.paid(value);
        });
    });
}

}  // namespace tp
