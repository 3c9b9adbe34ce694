// Rewarded advertisements: SDK start-up, one current ad object at a time, show, and the ad's events.
// Handlers may be called on any thread (the SDK's own): they must only hand work to the MainThreadExecutor.
// Every ad object keeps its own handlers: an ad replaced by a new one may still report its revenue after it
// has closed, to the handlers it has then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tp {

// State of one mediated network adapter, as reported when the SDK has started.
struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

// Revenue of a shown ad: value in micros of the currency (1,000,000 micros = 1 unit).
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// Events of the rewarded ad; unset handlers are skipped.
struct RewardedAdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> earned;  // watched to its end (before closed); the game grants on the close alone
    std::function<void()> closed;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void(const AdValue& value)> paid;
};

class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    // Sets one consent flag of a mediated network (before Initialize), e.g. ("network1", "userConsent",
    // "true").
    virtual void SetNetworkConsent(const std::string& network, const std::string& flag,
                                   const std::string& value) = 0;
    // Starts the SDK; `done` receives the adapter statuses, on any thread.
    virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
    // Replaces the handlers of the current ad object; after it returns none of its earlier handlers is
    // called. Pass {} to detach it.
    virtual void SetHandlers(RewardedAdHandlers handlers) = 0;
    // Makes a new ad object, with these handlers, the current one. The one before keeps the handlers it has
    // for what it still reports (the revenue of a shown ad); its load and show are over.
    virtual void NewAd(RewardedAdHandlers handlers) = 0;
    // Starts loading the current ad object for `adUnitId`, again if it was loaded or failed before (events
    // of an earlier load of it never come).
    virtual void Load(const std::string& adUnitId) = 0;
    // Whether an ad has loaded and not been shown yet.
    virtual bool IsReady() const = 0;
    // Shows the loaded ad; without one, or when showing fails, failedToShow follows.
    virtual void Show() = 0;
};

}  // namespace tp
