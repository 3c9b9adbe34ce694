// The rewarded advertisement: SDK start-up (consent flags of the mediated networks, attribution, app events,
// the retention event of this app start), one ad kept loaded, showing it on request and running the caller's
// completion action when it closes, and the revenue report of every shown ad. Every SDK callback only hands
// its work to the main-thread executor; everything below named Handle... runs on the main loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/services/RewardedAds.h"

namespace tp {

struct Services;

class AdManager : public Component {
public:
    static constexpr float LOAD_RETRY_DELAY = 3.0f;  // game seconds between load attempts
    static constexpr float LEAD_THRESHOLD = 0.01f;   // revenue that makes a lead
    static constexpr const char* AD_REVENUE_KEY = "adRevenue";
    static constexpr const char* AD_REVENUE_EVENT = "ad_revenue";

    // ---- Settings of the build (filled from tilepath/BuildSettings.h when the component is created)
    std::string adUnitId;
    std::string attributionAppToken;
    std::string attributionAppSecret;  // never logged
    std::string adShownEventToken;
    std::array<std::string, 4> retentionEventTokens;  // second, third, fourth and fifth app start

    // ---- State
    // The current rewarded ad: 0 for none, otherwise the number of the ad object (a new one per request).
    std::uint64_t rewardedAd = 0;
    std::function<void()> rewardedCompleteAct;

    AdManager();

    void Start() override;
    void OnDestroy() override;

    // Drops the current ad and creates and loads a new one.
    void RequestRewarded();
    // Shows the loaded ad and keeps `sucAct` for its close; while an ad is on screen, `sucAct` replaces the
    // completion its close will run; with none loaded, shows the HUD's tip instead.
    void ShowRewarded(std::function<void()> sucAct);
    void SendAdShowEvent();

    // ---- Main-loop halves of the SDK callbacks
    void HandleInitializationComplete(const std::vector<AdapterStatus>& statuses);
    // Runs the completion whenever the ad closes, watched to its end or not: the game asks for no
    // earned-reward signal.
    void HandleRewardedAdClosed(std::uint64_t ad);
    void HandleRewardedAdFailedToShow(std::uint64_t ad, const std::string& error);
    void HandleRewardedAdFailedToLoad(std::uint64_t ad, const std::string& error);
    void HandleAdPaidEvent(const AdValue& value);

    // Parses "name=token;name=token" (the attribution event tokens setting) into the fields above; names:
    // adShown, retention2, retention3, retention4, retention5. Unknown names and malformed entries are
    // ignored.
    void ApplyEventTokens(const std::string& setting);

private:
    Services* services() const;
    // This manager's handlers of the ad numbered `ad`; every handler only posts to the executor.
    RewardedAdHandlers HandlersFor(std::uint64_t ad);
    // The revenue handler, which an ad keeps after it has been replaced.
    std::function<void(const AdValue&)> PaidHandler();
    std::uint64_t nextAd_ = 0;
    bool isShowing_ = false;  // shown and not yet closed (nor failed to show)
    // The shown ad is over: load the next, then run the completion.
    void CloseShownAd();
};

namespace Helper {
// The single route of the panels' leave-the-level and resume actions: runs `act` at once.
inline void ShowAdWork(const std::function<void()>& act) {
    if (act) act();
}
}  // namespace Helper

}  // namespace tp
