// Rewarded advertisements: SDK start-up, one ad loaded at a time, show, and the ad's events.
// Handlers may be called on any thread (the SDK's own): they must only hand work to the MainThreadExecutor.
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
    // Replaces all handlers; after it returns no earlier handler is called. Pass {} to detach.
    virtual void SetHandlers(RewardedAdHandlers handlers) = 0;
    // Drops the current ad, if any, and starts loading a new one for `adUnitId` (events of the dropped one
    // never come).
    virtual void Load(const std::string& adUnitId) = 0;
    // Whether an ad has loaded and not been shown yet.
    virtual bool IsReady() const = 0;
    // Shows the loaded ad; without one, or when showing fails, failedToShow follows.
    virtual void Show() = 0;
};

}  // namespace tp
