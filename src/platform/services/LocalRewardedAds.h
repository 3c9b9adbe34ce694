// A local ad network for builds without a real one: loads after a short delay, shows a full-screen card
// with a countdown and a close button (drawn by the front end from Card()), reports a paid event in micros,
// can be told to fail loading or showing, and calls its handlers from its own thread. On the web (no
// threads) its delays run through the MainThreadExecutor instead, so handlers come during RunPending.
// It fails the way a real network does when run in one of its failing modes (LocalAdMode), and it does not
// load while the device is offline. The card can be closed early, 2 s after it shows; a close is a close
// (the game grants on it), the countdown is for looks and for the earned signal of a real network.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/LocalAdMode.h"
#include "platform/services/MainThreadExecutor.h"
#include "platform/services/RewardedAds.h"

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace tp {

class NetworkReachability;

struct LocalAdOptions {
    LocalAdMode mode = LocalAdMode::Normal;
    double slowLoadSeconds = 8.0;
    double earlyCloseSeconds = 2.0;  // the close button's first appearance (before the countdown's end)
    const NetworkReachability* network = nullptr;  // no load while it reports offline
    double loadDelaySeconds = 1.0;                 // from Load to loaded / failed-to-load
    double countdownSeconds = 5.0;                 // the card's countdown before it can be closed
    std::int64_t paidValueMicros = 4000;           // revenue reported for each shown ad (0.004 units)
    std::string currencyCode = "USD";
    bool ownThread = true;          // false runs the delays through the executor (always so on the web)
    std::function<double()> clock;  // seconds of real time for the countdown; a steady clock when empty
};

// What the front end draws while an ad is on screen.
struct AdCardState {
    bool showing = false;
    double secondsLeft = 0;      // of the countdown; earned is sent when it reaches 0
    bool canClose = false;       // the countdown is over
    bool canCloseEarly = false;  // the close button shows (from earlyCloseSeconds on), before the end
};

class LocalRewardedAds final : public RewardedAds {
public:
    LocalRewardedAds(MainThreadExecutor& executor, LocalAdOptions options = {});
    // Stops the ad network's thread; events not yet delivered are dropped.
    ~LocalRewardedAds() override;
    LocalRewardedAds(const LocalRewardedAds&) = delete;
    LocalRewardedAds& operator=(const LocalRewardedAds&) = delete;

    // Makes the loads that finish from now on fail (or succeed again).
    void SetFailLoading(bool fail);
    // Makes the shows from now on fail (or succeed again).
    void SetFailShowing(bool fail);
    // The card on screen, for the front end.
    AdCardState Card() const;
    // The card's close button: hides the card and sends closed, after earned when the countdown is over;
    // false before the button shows or when no card shows.
    bool Close();

    void SetNetworkConsent(const std::string& network, const std::string& flag,
                           const std::string& value) override;
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) override;
    void SetHandlers(RewardedAdHandlers handlers) override;
    void NewAd(RewardedAdHandlers handlers) override;
    void Load(const std::string& adUnitId) override;
    bool IsReady() const override;
    void Show() override;

private:
    double Now() const;
    double SecondsLeftLocked() const;
    // Runs `event` on the ad network's side after `seconds`.
    void After(double seconds, std::function<void()> event);
    // One ad object: the handlers it reports to.
    struct Ad {
        RewardedAdHandlers handlers;
    };
    // Calls one handler of `ad` while no one can replace its handlers.
    void Emit(const std::shared_ptr<Ad>& ad, const std::function<void(const RewardedAdHandlers&)>& call);
    std::shared_ptr<Ad> CurrentAd();

    MainThreadExecutor& executor_;
    LocalAdOptions options_;
    std::atomic<bool> failLoading_{false}, failShowing_{false};

    mutable std::mutex stateMutex_;
    std::uint64_t generation_ = 0;
    int loadsTried_ = 0;
    bool ready_ = false, showing_ = false;
    double shownAt_ = 0;

    std::recursive_mutex handlerMutex_;
    std::shared_ptr<Ad> current_ = std::make_shared<Ad>();
    std::shared_ptr<Ad> shown_;  // the ad on screen, or the last one shown

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards work posted to the executor
#ifndef __EMSCRIPTEN__
    void WorkerLoop();
    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
#endif
};

}  // namespace tp
