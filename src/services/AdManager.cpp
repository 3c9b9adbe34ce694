/*
 * Keeps one rewarded ad loaded, shows it on request and reports starts, shows and revenue to the
 * attribution, analytics and app-events services. Start sets up the services, and the end of the
 * ads' initialisation requests the first ad. Each ad gets a number, and its load, show and close
 * events carry that number, so an event of a replaced ad can be told apart and dropped. Service
 * callbacks do no work themselves: they post to the main thread executor, where a Ref shows
 * whether the manager still exists. A close or a failed show requests the next ad and then runs
 * the waiting completion.
 */
#include "services/AdManager.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "screens/GameUI.h"
#include "tilepath/BuildSettings.h"

namespace tp {

namespace {
// The value of a revenue report as the app-events SDK takes it: the single-precision amount written out with
// the seven significant digits it holds (0.004f is sent as 0.004, not 0.004000000189989805).
// printf's "%.7g" writes it as a stream with precision 7 does; the game keeps clear of streams, which would bring
// the C++ library's locale code into the web build.
double AsDecimal(float amount) {
    // Ample room: the longest form, such as "-1.234567e+38", takes 13 characters and the final
    // zero.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(amount));
    return std::strtod(text, nullptr);
}
}  // namespace

AdManager::AdManager()
    : adUnitId(settings::kAdUnitId),
      attributionAppToken(settings::kAttributionAppToken),
      attributionAppSecret(settings::kAttributionSecret) {
    ApplyEventTokens(settings::kAttributionEventTokens);
}

// Reads entries of the form name=token, parted by semicolons. "adShown=A;retention3=B" puts A into
// adShownEventToken and B into retentionEventTokens[1]. Unknown names are ignored, a repeated name
// takes its last token, and a name that is absent leaves its token as it was.
void AdManager::ApplyEventTokens(const std::string& setting) {
    for (size_t start = 0; start < setting.size();) {
        size_t end = setting.find(';', start);
        // The last entry needs no semicolon; `start` then moves past the end and the loop stops.
        if (end == std::string::npos) end = setting.size();
        const std::string entry = setting.substr(start, end - start);
        start = end + 1;
        const auto eq = entry.find('=');
        // Skips entries without an equals sign, with no name or with no token.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= entry.size()) continue;
        const std::string name = entry.substr(0, eq), token = entry.substr(eq + 1);
        if (name == "adShown") {
            adShownEventToken = token;
        } else if (name.size() == 10 && name.compare(0, 9, "retention") == 0 && name[9] >= '2' &&
                   name[9] <= '5') {
            // The length and digit tests above keep the index within 0 to 3, '2' giving 0 and '5'
            // giving 3.
            retentionEventTokens[static_cast<size_t>(name[9] - '2')] = token;
        }
    }
}

Services* AdManager::services() const {
    return engine().services();
}

// ---------------------------------------------------------------- start-up

void AdManager::Start() {
    Services* s = services();
    if (!s || !s->executor) {
        Log::Error("ads: no services; rewarded ads are off");
        return;
    }
    MainThreadExecutor* executor = s->executor.get();
    Ref<AdManager> self = RefTo(this);

    if (RewardedAds* ads = s->ads.get()) {
        // Consent flags of the four mediated networks, before the SDK starts.
        ads->SetNetworkConsent("network1", "userConsent", "true");
        ads->SetNetworkConsent("network1", "ageRestrictedUser", "false");
        ads->SetNetworkConsent("network2", "consentStatus", "optedIn");
        ads->SetNetworkConsent("network2", "consentVersion", "1.0.0");
        ads->SetNetworkConsent("network3", "gdpr.consent", "true");
        ads->SetNetworkConsent("network4", "consent", "true");
        // The callback only posts. The Ref is resolved inside the posted job, so a manager
        // destroyed in between is skipped.
        ads->Initialize([executor, self](const std::vector<AdapterStatus>& statuses) {
            executor->Post([self, statuses] {
                if (AdManager* m = self.get()) m->HandleInitializationComplete(statuses);
            });
        });
    }

    if (Attribution* attribution = s->attribution.get()) {
        AttributionConfig config;
        config.appToken = attributionAppToken;
        config.environment = AttributionEnvironment::Production;
        config.suppressLogging = true;
        config.appSecret = attributionAppSecret;
        attribution->Start(config);
    }

    // ActivateApp waits for Init to report back. An SDK that is already initialised gets neither
    // call from here.
    if (AppEvents* appEvents = s->appEvents.get(); appEvents && !appEvents->IsInitialized())
        appEvents->Init([appEvents] { appEvents->ActivateApp(); });

    // Retention: the second to fifth app start, each by its own token.
    const uint32_t openCnt = GameData::instance ? GameData::instance->currentPlayerData.openCnt : 0;
    // The range test also guards the unsigned subtraction below: the third start uses index 1,
    // while a count of 0 or 1 would wrap round to a huge index.
    if (openCnt >= 2 && openCnt <= 5 && s->attribution) {
        const std::string& token = retentionEventTokens[openCnt - 2];
        if (!token.empty()) s->attribution->TrackEvent(token);
    }
}

void AdManager::OnDestroy() {
    // Clears the shared pointer only while it still names this manager, so another one registered
    // since then stays in place.
    if (GameData::instance && GameData::instance->adManager == this) GameData::instance->adManager = nullptr;
    Services* s = services();
    // Empty handlers detach this manager from the ad service.
    if (rewardedAd != 0 && s && s->ads) s->ads->SetHandlers({});
    // Zero means no ad, so events still queued for the last ad fail the number check.
    rewardedAd = 0;
    rewardedCompleteAct = nullptr;
}

void AdManager::HandleInitializationComplete(const std::vector<AdapterStatus>& statuses) {
    for (const AdapterStatus& status : statuses)
        Log::Info("ads: adapter " + status.name + (status.ready ? " ready" : " not ready") +
                  (status.description.empty() ? "" : ": " + status.description));
    // The first ad is requested whatever the adapters' states, which are only logged.
    RequestRewarded();
}

// ---------------------------------------------------------------- the rewarded ad

RewardedAdHandlers AdManager::HandlersFor(std::uint64_t ad) {
    Services* s = services();
    if (!s || !s->executor) return {};
    MainThreadExecutor* executor = s->executor.get();
    Ref<AdManager> self = RefTo(this);
    RewardedAdHandlers handlers;
    handlers.failedToLoad = [executor, self, ad](const std::string& error) {
        executor->Post([self, ad, error] {
            if (AdManager* m = self.get()) m->HandleRewardedAdFailedToLoad(ad, error);
        });
    };
    handlers.failedToShow = [executor, self, ad](const std::string& error) {
        executor->Post([self, ad, error] {
            if (AdManager* m = self.get()) m->HandleRewardedAdFailedToShow(ad, error);
        });
    };
    handlers.closed = [executor, self, ad] {
        executor->Post([self, ad] {
            if (AdManager* m = self.get()) m->HandleRewardedAdClosed(ad);
        });
    };
    // Carries no ad number, unlike the others: revenue counts even when its ad has been replaced.
    handlers.paid = PaidHandler();
    return handlers;
}

std::function<void(const AdValue&)> AdManager::PaidHandler() {
    Services* s = services();
    if (!s || !s->executor) return {};
    MainThreadExecutor* executor = s->executor.get();
    Ref<AdManager> self = RefTo(this);
    return [executor, self](const AdValue& value) {
        executor->Post([self, value] {
            if (AdManager* m = self.get()) m->HandleAdPaidEvent(value);
        });
    };
}

void AdManager::RequestRewarded() {
    Services* s = services();
    if (!s || !s->ads) return;
    // The old ad keeps only its revenue report, which may still come after its close.
    if (rewardedAd != 0) {
        RewardedAdHandlers paidOnly;
        paidOnly.paid = PaidHandler();
        s->ads->SetHandlers(std::move(paidOnly));
    }
    // The number must be raised before HandlersFor captures it, and the handlers are in place
    // before Load, so the outcome of the load reaches them.
    rewardedAd = ++nextAd_;
    isShowing_ = false;
    s->ads->NewAd(HandlersFor(rewardedAd));
    s->ads->Load(adUnitId);
}

void AdManager::ShowRewarded(std::function<void()> sucAct) {
    Services* s = services();
    if (isShowing_) {
        // The ad on screen has not closed yet: its close runs the latest completion.
        rewardedCompleteAct = std::move(sucAct);
        return;
    }
    // With no ad ready the player gets a tip, and `sucAct` is dropped without being run.
    if (rewardedAd == 0 || !s || !s->ads || !s->ads->IsReady()) {
        if (GameData::instance && GameData::instance->gameUI) GameData::instance->gameUI->ShowTip();
        return;
    }
    // The completion and the flag are set before Show, so that a close or a failure finds them
    // ready.
    rewardedCompleteAct = std::move(sucAct);
    isShowing_ = true;
    s->ads->Show();
    SendAdShowEvent();
}

void AdManager::SendAdShowEvent() {
    Services* s = services();
    // An empty token switches this event off.
    if (s && s->attribution && !adShownEventToken.empty()) s->attribution->TrackEvent(adShownEventToken);
}

void AdManager::HandleRewardedAdClosed(std::uint64_t ad) {
    if (ad != rewardedAd) return;  // an event of an ad already replaced (a close after a failed show)
    CloseShownAd();
}

void AdManager::HandleRewardedAdFailedToShow(std::uint64_t ad, const std::string& error) {
    Log::Info("ads: failed to show: " + error);
    // A failed show may be followed by a close of the same ad. If ad 3 fails, CloseShownAd makes
    // ad 4 the current one, and the later close of ad 3 is ignored, so the completion runs once.
    if (ad != rewardedAd) return;
    CloseShownAd();  // the player is not made to pay for the network's failure
}

void AdManager::CloseShownAd() {
    // Requesting first also clears isShowing_, so a completion that calls ShowRewarded again is
    // treated as a new request and not as one made during a show.
    RequestRewarded();
    // The completion is moved out and the member emptied before the call, so whatever the
    // completion stores there for a next ad is not wiped afterwards.
    auto act = std::move(rewardedCompleteAct);
    rewardedCompleteAct = nullptr;
    if (act) act();
}

// Tries the same ad again after LOAD_RETRY_DELAY, with no limit on the number of tries. The ad
// keeps its number, and the chain ends when a load succeeds, another ad takes over or the manager
// goes.
void AdManager::HandleRewardedAdFailedToLoad(std::uint64_t ad, const std::string& error) {
    if (ad != rewardedAd) return;
    Log::Info("ads: failed to load: " + error + "; retrying");
    Ref<AdManager> self = RefTo(this);
    Helper::DW(LOAD_RETRY_DELAY, [self, ad] {
        AdManager* m = self.get();
        if (!m || ad != m->rewardedAd) return;  // gone, or a newer ad has taken its place
        Services* s = m->services();
        if (!s || !s->ads) return;
        // While offline, this starts another wait without calling Load. With no network service to
        // ask, the load is simply tried.
        if (s->network && !s->network->IsReachable()) {
            m->HandleRewardedAdFailedToLoad(ad, "no network");
            return;
        }
        s->ads->Load(m->adUnitId);
    });
}

// ---------------------------------------------------------------- revenue

void AdManager::HandleAdPaidEvent(const AdValue& value) {
    Services* s = services();
    // The report comes in millionths of the currency unit: 250000 becomes 0.25.
    const float amount = static_cast<float>(value.valueMicros) / 1000000.0f;
    const std::string& currency = value.currencyCode;
    if (s && s->attribution)
        s->attribution->TrackAdRevenue(Attribution::kAdRevenueSource, static_cast<double>(amount), currency);

    Preferences* prefs = engine().preferences();
    // The sum is kept in the preferences and so carries over between runs; a missing entry counts
    // as 0.
    const float stored = prefs ? prefs->GetFloat(AD_REVENUE_KEY).value_or(0.0f) : 0.0f;
    const float total = amount + stored;
    // Small amounts are gathered until they reach the threshold. With 0.5 stored, a report of 0.25
    // makes 0.75: if that is enough, one lead event carries the whole 0.75 and the sum restarts at
    // 0, otherwise 0.75 is stored.
    if (total >= LEAD_THRESHOLD) {
        if (prefs) prefs->SetFloat(AD_REVENUE_KEY, 0.0f);
        if (s && s->analytics)
            s->analytics->LogEvent(Analytics::kEventGenerateLead,
                                   {{Analytics::kParamCurrency, currency}, {Analytics::kParamValue, total}});
    } else if (prefs) {
        prefs->SetFloat(AD_REVENUE_KEY, total);
    }
    // Sent for each report with its own amount, whether or not a lead event went out as well.
    if (s && s->analytics)
        s->analytics->LogEvent(AD_REVENUE_EVENT,
                               {{Analytics::kParamCurrency, currency}, {Analytics::kParamValue, amount}});
    if (s && s->appEvents && s->appEvents->IsInitialized())
        s->appEvents->LogPurchase(AsDecimal(amount), currency);
}

}  // namespace tp
