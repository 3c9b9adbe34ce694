// The ad manager over the recording stand-ins: start-up calls, the main-thread hand-off of every SDK event,
// close and failure handling, load retries and the revenue bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_data/GameData.h"
#include "testing/Headless.h"
#include "platform/services/LocalRewardedAds.h"
#include "testing/RecordingServices.h"
#include "services/AdManager.h"
#include "services/ConsentManager.h"

namespace tp {
namespace {

using Json = nlohmann::ordered_json;
// One frame at 60 frames per second. Tests step this amount when a single turn of the main loop is
// enough to run what has been posted.
constexpr float kDt = 1.0f / 60.0f;

// Drives a real AdManager against recorded services. A Finish*, CloseAd or Pay call plays the
// SDK's side and only posts to the executor; the following StepFrame lets the manager react, and
// the recorded calls are then compared. An expectation placed between the two therefore checks
// that nothing ran early.
class AdManagerTest : public ::testing::Test {
protected:
    Headless h;
    // Both references point into h, so h has to stay declared above them: members are initialised
    // in declaration order.
    RecordingRewardedAds& ads = Recording<RecordingRewardedAds>(h.services().ads);
    ServiceRecorder& calls = h.calls();
    GameData* gd = nullptr;
    AdManager* manager = nullptr;

    // The game data (for the record's app-start count) and the ad manager, which starts on the next frame.
    void Build(uint32_t openCnt = 1) {
        // Everything the manager reads at its start, such as the start count, the ad unit and the
        // tokens, has to be in place before the StepFrame at the end. Values set after Build()
        // come too late for the start-up calls.
        gd = h.engine().CreateObject("GameData")->AddComponent<GameData>();
        gd->currentPlayerData.openCnt = openCnt;
        manager = h.engine().CreateObject("AdManager")->AddComponent<AdManager>();
        manager->adUnitId = "unit-1";
        manager->attributionAppToken = "abcdefghijkl";
        manager->attributionAppSecret = "s3cr3t-value";
        manager->ApplyEventTokens(
            "adShown=shown1;retention2=ret002;retention3=ret003;retention4=ret004;"
            "retention5=ret005");
        gd->adManager = manager;
        h.StepFrame(kDt);
    }

    // Initialised and one ad loaded, records cleared.
    void BuildLoaded() {
        // The order matters: the frame after FinishInitialize is what requests the ad, so only
        // then is there a load for FinishLoad to complete. A failed ASSERT here leaves this helper
        // but not the calling test, which would carry on without a loaded ad.
        Build();
        ASSERT_TRUE(ads.FinishInitialize());
        h.StepFrame(kDt);
        ASSERT_TRUE(ads.FinishLoad());
        h.StepFrame(kDt);
        ASSERT_TRUE(ads.IsReady());
        // Later counts start from zero here, so a Count of 1 for "Load" in a test means one load
        // beyond the initial one.
        calls.Clear();
    }

    // Method names in call order with the arguments dropped, for tests that care about the
    // sequence only.
    std::vector<std::string> Methods(const std::string& service) const {
        std::vector<std::string> out;
        for (const ServiceCall& c : calls.CallsOf(service)) out.push_back(c.method);
        return out;
    }
    int Count(const std::string& service, const std::string& method) const {
        auto list = Methods(service);
        return static_cast<int>(std::count(list.begin(), list.end(), method));
    }
    std::vector<ServiceCall> Events(const std::string& name) const {
        std::vector<ServiceCall> out;
        // The method is tested first, so the name argument is looked up on LogEvent calls only and
        // other analytics calls are passed over.
        for (const ServiceCall& c : calls.CallsOf("analytics"))
            if (c.method == "LogEvent" && c.args["name"] == name) out.push_back(c);
        return out;
    }
    // The fallback of -1 keeps "nothing stored" apart from a stored 0, which is the value left
    // after a lead has been logged.
    float StoredRevenue() { return h.preferences().GetFloat(AdManager::AD_REVENUE_KEY).value_or(-1.0f); }
};

TEST_F(AdManagerTest, StartsTheSdksInOrderAndLoadsTheFirstAdOnlyOnTheMainLoopAfterInitialisation) {
    Build();
    // The attribution line needs the R"x(...)x" form because its text contains a parenthesis
    // followed by a quote, in "(set)", which would end a plain raw string. The recorder shows the
    // secret only as "(set)".
    const std::vector<std::string> expected = {
        R"(ads.SetNetworkConsent {"network":"network1","flag":"userConsent","value":"true"})",
        R"(ads.SetNetworkConsent {"network":"network1","flag":"ageRestrictedUser","value":"false"})",
        R"(ads.SetNetworkConsent {"network":"network2","flag":"consentStatus","value":"optedIn"})",
        R"(ads.SetNetworkConsent {"network":"network2","flag":"consentVersion","value":"1.0.0"})",
        R"(ads.SetNetworkConsent {"network":"network3","flag":"gdpr.consent","value":"true"})",
        R"(ads.SetNetworkConsent {"network":"network4","flag":"consent","value":"true"})",
        R"(ads.Initialize {})",
        R"x(attribution.Start {"appToken":"abcdefghijkl","environment":"production","suppressLogging":true,"appSecret":"(set)"})x",
        R"(appEvents.Init {})"};
    std::vector<std::string> started;  // the game data's own start-up (vibration, analytics) aside
    for (const ServiceCall& c : calls.Calls())
        if (c.service == "ads" || c.service == "attribution" || c.service == "appEvents")
            started.push_back(c.ToString());
    EXPECT_EQ(started, expected);
    // The recorded line hides the secret's value, so the configuration itself is read to prove
    // that the right one was handed over.
    auto config = Recording<RecordingAttribution>(h.services().attribution).LastConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->appSecret, "s3cr3t-value");

    // The app-events SDK reports the activation once its initialisation has completed.
    calls.Clear();
    ASSERT_TRUE(Recording<RecordingAppEvents>(h.services().appEvents).FinishInit());
    EXPECT_TRUE(Methods("appEvents").empty());
    h.StepFrame(kDt);
    EXPECT_EQ(Methods("appEvents"), std::vector<std::string>{"ActivateApp"});

    // The SDK's completion arrives on its own thread: the request waits for the main loop.
    ASSERT_TRUE(ads.FinishInitialize());
    EXPECT_EQ(Count("ads", "Load"), 0);
    // Exactly one task is waiting, and it is the one that creates the ad and requests its load in
    // the next frame.
    EXPECT_EQ(h.services().executor->PendingCount(), 1u);
    h.StepFrame(kDt);
    EXPECT_EQ(Methods("ads"), (std::vector<std::string>{"NewAd", "Load"}));
    EXPECT_EQ(calls.CallsOf("ads").back().args["adUnitId"], "unit-1");
    EXPECT_EQ(calls.CallsOf("ads").front().args["handlers"],
              Json::parse(R"(["failedToLoad","closed","failedToShow","paid"])"));
    // An ad id of 0 stands for having no ad object.
    EXPECT_NE(manager->rewardedAd, 0u);

    // The secret is never written to the log.
    for (const LogRecord& line : h.logs()) EXPECT_EQ(line.text.find("s3cr3t-value"), std::string::npos);
}

TEST_F(AdManagerTest, AnAlreadyInitialisedAppEventsSdkIsNotInitialisedAgain) {
    // Has to be set before Build(), whose frame starts the manager. The empty list then shows that
    // neither Init nor ActivateApp was called.
    Recording<RecordingAppEvents>(h.services().appEvents).SetInitialized(true);
    Build();
    EXPECT_TRUE(Methods("appEvents").empty());
}

TEST_F(AdManagerTest, RetentionEventOnlyOnTheSecondToFifthAppStartEachByItsOwnToken) {
    // Start counts on both sides of the range are included: 1 and 6 must send nothing, while 2 to
    // 5 pick the token with their own number, so a count of 4 gives "ret004".
    const std::pair<uint32_t, const char*> cases[] = {
        {1, nullptr}, {2, "ret002"}, {3, "ret003"}, {4, "ret004"}, {5, "ret005"}, {6, nullptr}, {7, nullptr}};
    for (auto [openCnt, token] : cases) {
        SCOPED_TRACE(openCnt);
        // A fresh environment for each case, so that a manager starts anew and events of earlier
        // cases don't add to the tracked list.
        Headless local;
        auto* data = local.engine().CreateObject("GameData")->AddComponent<GameData>();
        data->currentPlayerData.openCnt = openCnt;
        auto* m = local.engine().CreateObject("AdManager")->AddComponent<AdManager>();
        m->adShownEventToken.clear();
        m->ApplyEventTokens("retention2=ret002;retention3=ret003;retention4=ret004;retention5=ret005");
        local.StepFrame(kDt);
        std::vector<std::string> tracked;
        for (const ServiceCall& c : local.calls().CallsOf("attribution"))
            if (c.method == "TrackEvent") tracked.push_back(c.args["eventToken"]);
        EXPECT_EQ(tracked, token ? std::vector<std::string>{token} : std::vector<std::string>{});
    }
}

TEST_F(AdManagerTest, EventTokensSettingIgnoresMalformedAndUnknownEntries) {
    Build();
    // Build() has already applied a full set of tokens. Both fields are emptied so that what is
    // found afterwards can only come from the string below.
    manager->adShownEventToken.clear();
    manager->retentionEventTokens = {};
    // Of these entries, "=x" has no name, "junk" has no equals sign, and retention1 and retention6
    // lie outside 2 to 5. The array starts at retention2, so retention4 lands at index 2 (4 - 2).
    // For adShown the later entry with a value is the one that ends up stored.
    manager->ApplyEventTokens(
        "=x;adShown=;retention1=aaa111;retention6=bbb222;junk;retention4=ddd444;adShown=abc123");
    EXPECT_EQ(manager->adShownEventToken, "abc123");
    EXPECT_EQ(manager->retentionEventTokens, (std::array<std::string, 4>{"", "", "ddd444", ""}));
}

TEST_F(AdManagerTest, ShowingSendsTheAdShownEventAndTheCloseLoadsTheNextAdBeforeTheCompletionRuns) {
    BuildLoaded();
    const uint64_t shownAd = manager->rewardedAd;
    int completions = 0;
    // Holds how many calls had been recorded when the completion ran, which later gives the
    // position of the last call made before it.
    size_t callsWhenCompleted = 0;
    uint64_t adWhenCompleted = 0;
    manager->ShowRewarded([&] {
        ++completions;
        callsWhenCompleted = calls.Calls().size();
        adWhenCompleted = manager->rewardedAd;
    });
    // No frame has been stepped yet: the show and its event are sent directly from ShowRewarded,
    // unlike the reactions to SDK events.
    EXPECT_EQ(calls.Lines(), (std::vector<std::string>{R"(ads.Show {})",
                                                       R"(attribution.TrackEvent {"eventToken":"shown1"})"}));
    ASSERT_TRUE(ads.FinishShow());
    h.StepFrame(kDt);
    EXPECT_EQ(completions, 0);  // opening is not closing

    ASSERT_TRUE(ads.CloseAd());
    EXPECT_EQ(completions, 0);  // the close arrived on the SDK's thread: nothing until the main loop runs
    h.StepFrame(kDt);
    EXPECT_EQ(completions, 1);
    // The id seen inside the completion already belongs to the replacement ad, so a completion may
    // look at the manager and find the next ad in place.
    EXPECT_NE(adWhenCompleted, shownAd);
    EXPECT_EQ(adWhenCompleted, manager->rewardedAd);
    const auto all = calls.Calls();
    // Must stop the test on failure: with a count of 0 the unsigned subtraction below would wrap
    // round and index far outside the list.
    ASSERT_GE(callsWhenCompleted, 1u);
    EXPECT_EQ(all[callsWhenCompleted - 1].method, "Load");  // already loading when the completion ran
    EXPECT_FALSE(manager->rewardedCompleteAct);

    // A further second of frames shows that the completion isn't run again later.
    h.Step(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(AdManagerTest, TheReplacedAdKeepsOnlyItsRevenueHandlerAndALateReportIsCounted) {
    BuildLoaded();
    manager->ShowRewarded([] {});
    ASSERT_TRUE(ads.FinishShow());
    ASSERT_TRUE(ads.CloseAd());
    h.StepFrame(kDt);
    const std::vector<std::string> lines = calls.Lines();
    // rfind with position 0 can match only at the start of the line, so this finds the first line
    // beginning with "ads.NewAd".
    const auto newAd = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("ads.NewAd", 0) == 0; });
    ASSERT_NE(newAd, lines.end());
    // Guards the step back to newAd - 1 below, which would leave the vector if NewAd were its
    // first line.
    ASSERT_NE(newAd, lines.begin());
    // The old ad is cut down to its paid handler immediately before the new one is created. Its
    // closed and failure events can then no longer reach the manager, while revenue reported late
    // still does.
    EXPECT_EQ(*(newAd - 1), R"(ads.SetHandlers {"handlers":["paid"]})");
    EXPECT_EQ(*newAd, R"(ads.NewAd {"handlers":["failedToLoad","closed","failedToShow","paid"]})");

    // The shown ad reports its revenue after its close.
    ads.Pay(4000);
    h.StepFrame(kDt);
    EXPECT_EQ(Events(AdManager::AD_REVENUE_EVENT).size(), 1u);
    // Payments arrive in millionths of a currency unit: 4000 / 1,000,000 = 0.004.
    EXPECT_FLOAT_EQ(StoredRevenue(), 0.004f);
}

TEST_F(AdManagerTest, ASecondShowBeforeTheCloseReplacesTheCompletion) {
    BuildLoaded();
    std::vector<int> ran;
    manager->ShowRewarded([&] { ran.push_back(1); });
    ASSERT_TRUE(ads.FinishShow());
    h.StepFrame(kDt);
    manager->ShowRewarded([&] { ran.push_back(2); });
    EXPECT_EQ(Count("ads", "Show"), 1);  // the ad on screen is not shown again
    ASSERT_TRUE(ads.CloseAd());
    h.StepFrame(kDt);
    // The first completion is dropped, not queued: the single close runs only the one set last.
    EXPECT_EQ(ran, std::vector<int>{2});
    h.Step(1.0f);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(AdManagerTest, WithNoAdLoadedTheCompletionIsDroppedAndNothingIsShown) {
    Build();  // initialisation not finished: no ad object yet
    int completions = 0;
    manager->ShowRewarded([&] { ++completions; });
    ASSERT_TRUE(ads.FinishInitialize());
    h.StepFrame(kDt);
    manager->ShowRewarded([&] { ++completions; });  // an ad object that has not loaded yet
    EXPECT_EQ(Count("ads", "Show"), 0);
    // The records were not cleared after Build(), but a start count of 1 sends no retention event,
    // so any TrackEvent here would have to come from a show.
    EXPECT_EQ(Count("attribution", "TrackEvent"), 0);
    EXPECT_FALSE(manager->rewardedCompleteAct);
    // The ad becoming ready afterwards must not revive either of the two earlier requests.
    ASSERT_TRUE(ads.FinishLoad());
    h.StepFrame(kDt);
    EXPECT_EQ(completions, 0);
}

TEST_F(AdManagerTest, AnAdClosedBeforeItsEndStillRunsItsCompletionAndTheNextOneLoads) {
    BuildLoaded();
    int completions = 0;
    manager->ShowRewarded([&] { ++completions; });
    ASSERT_TRUE(ads.FinishShow());
    ASSERT_TRUE(ads.CloseAdEarly());  // closed only: no earned signal comes
    h.StepFrame(kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(manager->rewardedCompleteAct);
    EXPECT_EQ(Count("ads", "Load"), 1);
    // The next ad, watched to its end, runs its own completion once.
    ASSERT_TRUE(ads.FinishLoad());
    h.StepFrame(kDt);
    manager->ShowRewarded([&] { completions += 10; });
    ASSERT_TRUE(ads.FinishShow());
    ASSERT_TRUE(ads.CloseAd());
    h.StepFrame(kDt);
    // 1 from the first ad plus 10 from the second. A repeated run of either completion would give
    // a different sum, such as 12 or 21.
    EXPECT_EQ(completions, 11);
}

TEST_F(AdManagerTest, AFailedShowCountsAsAClose) {
    BuildLoaded();
    // Scripted before the show, so that FinishShow reports a failure instead of an opened ad. No
    // close event follows; the failure alone has to run the completion and load the next ad.
    ads.ScriptShow(false);
    int completions = 0;
    manager->ShowRewarded([&] { ++completions; });
    ASSERT_TRUE(ads.FinishShow());
    EXPECT_EQ(completions, 0);
    h.StepFrame(kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Count("ads", "Load"), 1);
}

TEST_F(AdManagerTest, AFailedLoadRetriesTheSameAdEveryThreeSecondsAndOnlyChecksTheNetworkWhileOffline) {
    Build();
    ASSERT_TRUE(ads.FinishInitialize());
    h.StepFrame(kDt);
    const uint64_t ad = manager->rewardedAd;
    // Drops the first load request, which is still outstanding, so that the counts below cover
    // retries only.
    calls.Clear();
    ads.ScriptLoad(false);
    ASSERT_TRUE(ads.FinishLoad());
    h.StepFrame(kDt);
    // The steps bracket the three-second wait: nothing after 2.9 s, one retry once 2.9 + 0.15 =
    // 3.05 s have passed.
    h.Step(2.9f);
    EXPECT_EQ(Count("ads", "Load"), 0);
    h.Step(0.15f);
    EXPECT_EQ(Count("ads", "Load"), 1);
    EXPECT_EQ(Count("ads", "NewAd"), 0);  // the same ad object, loaded again
    EXPECT_EQ(manager->rewardedAd, ad);

    // Offline: each retry finds no network and waits again.
    auto& network = Recording<RecordingNetworkReachability>(h.services().network);
    network.SetReachable(false);
    // The retried load fails as well, since the script still says so, and this starts a new wait.
    ASSERT_TRUE(ads.FinishLoad());
    // 9.1 s spans three waits of 3 s. The count stays at 1 because an offline check ends in
    // another wait and not in a request.
    h.Step(9.1f);
    EXPECT_EQ(Count("ads", "Load"), 1);
    network.SetReachable(true);
    // Brings the total to 12.1 s, past the fourth check at about 12 s, which now finds the network
    // and loads.
    h.Step(3.0f);
    EXPECT_EQ(Count("ads", "Load"), 2);

    ads.ScriptLoad(true);
    ASSERT_TRUE(ads.FinishLoad());
    h.StepFrame(kDt);
    EXPECT_TRUE(ads.IsReady());
    // Two more retry intervals pass without a request, so a successful load leaves no retry
    // running.
    h.Step(6.0f);
    EXPECT_EQ(Count("ads", "Load"), 2);
}

TEST_F(AdManagerTest, RevenueIsReportedInCurrencyUnitsAndALeadIsLoggedOnceTheTotalReachesOneCent) {
    BuildLoaded();
    // Set after the manager has started, so the SDK's state must be looked at when a payment
    // arrives and not remembered from start-up.
    Recording<RecordingAppEvents>(h.services().appEvents).SetInitialized(true);

    ads.Pay(4000, "USD");
    EXPECT_TRUE(calls.CallsOf("analytics").empty());  // on the SDK's thread: only posted
    EXPECT_EQ(h.services().executor->PendingCount(), 1u);
    h.StepFrame(kDt);
    auto revenue = calls.CallsOf("attribution");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].method, "TrackAdRevenue");
    EXPECT_EQ(revenue[0].args["source"], Attribution::kAdRevenueSource);
    // The amount passes through a float on its way here, so the expected value is the float 0.004f
    // widened to double. The plain double 0.004 differs from it by more than this comparison
    // allows.
    EXPECT_DOUBLE_EQ(revenue[0].args["revenue"].get<double>(), static_cast<double>(0.004f));
    EXPECT_EQ(revenue[0].args["currency"], "USD");
    EXPECT_FLOAT_EQ(StoredRevenue(), 0.004f);
    EXPECT_TRUE(Events(Analytics::kEventGenerateLead).empty());
    auto adRevenue = Events(AdManager::AD_REVENUE_EVENT);
    ASSERT_EQ(adRevenue.size(), 1u);
    EXPECT_EQ(adRevenue[0].args["params"]["currency"], "USD");
    EXPECT_DOUBLE_EQ(adRevenue[0].args["params"]["value"].get<double>(), static_cast<double>(0.004f));
    auto purchases = calls.CallsOf("appEvents");
    ASSERT_EQ(purchases.size(), 1u);
    // Compared exactly with the double 0.004: here the amount must not show the rounding error
    // that a widened float would bring.
    EXPECT_EQ(purchases[0].args["amount"].get<double>(), 0.004);  // as a decimal
    calls.Clear();

    ads.Pay(7000, "USD");
    h.StepFrame(kDt);
    auto leads = Events(Analytics::kEventGenerateLead);
    ASSERT_EQ(leads.size(), 1u);
    EXPECT_EQ(leads[0].args["params"][Analytics::kParamCurrency], "USD");
    // The lead carries the accumulated total, 0.004 + 0.007 = 0.011, not just the last payment.
    // The tolerance absorbs the float rounding of the sum.
    EXPECT_NEAR(leads[0].args["params"][Analytics::kParamValue].get<double>(), 0.011, 1e-7);
    // After a lead the total restarts at 0; the 0.001 above one cent is not carried over.
    EXPECT_EQ(StoredRevenue(), 0.0f);
    adRevenue = Events(AdManager::AD_REVENUE_EVENT);
    ASSERT_EQ(adRevenue.size(), 1u);
    // The plain revenue event reports this payment alone, 0.007, while the lead before it reported
    // the sum.
    EXPECT_DOUBLE_EQ(adRevenue[0].args["params"]["value"].get<double>(), static_cast<double>(0.007f));
    // The lead comes before the plain revenue event.
    auto analytics = calls.CallsOf("analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0].args["name"], Analytics::kEventGenerateLead);
}

TEST_F(AdManagerTest, WithoutAnInitialisedAppEventsSdkNoPurchaseIsLogged) {
    BuildLoaded();
    // 20000 is 0.02, enough to reach one cent in a single payment. The lead and the reset of the
    // total don't depend on the app-events SDK; only the purchase does.
    ads.Pay(20000, "EUR");
    h.StepFrame(kDt);
    EXPECT_TRUE(calls.CallsOf("appEvents").empty());
    EXPECT_EQ(Events(Analytics::kEventGenerateLead).size(), 1u);
    EXPECT_EQ(StoredRevenue(), 0.0f);
}

TEST_F(AdManagerTest, NoEventReachesADestroyedManager) {
    BuildLoaded();
    // Covers the harder case: the task is already queued when its manager goes away, and the next
    // frame must run it without effect.
    ads.Pay(4000);                              // posted while the manager lives
    h.engine().Destroy(manager->gameObject());  // outside a frame: at once
    EXPECT_EQ(gd->adManager, nullptr);
    h.StepFrame(kDt);
    ads.Pay(4000);  // handlers detached: nothing is even posted
    EXPECT_EQ(h.services().executor->PendingCount(), 0u);
    h.StepFrame(kDt);
    EXPECT_TRUE(calls.CallsOf("analytics").empty());
    // Not even a zero was stored, which shows that the revenue code never ran for either payment.
    EXPECT_FALSE(h.preferences().GetFloat(AdManager::AD_REVENUE_KEY).has_value());
}

// ---------------------------------------------------------------- consent

class ConsentManagerTest : public ::testing::Test {
protected:
    Headless h;
    RecordingConsent& consent = Recording<RecordingConsent>(h.services().consent);
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const ServiceCall& c : h.calls().CallsOf("consent")) out.push_back(c.method);
        return out;
    }
    // The test keeps no pointer to the manager: it steers the flow through the recorder alone. The
    // info request goes out in this frame.
    void Build() {
        h.engine().CreateObject("Consent")->AddComponent<ConsentManager>();
        h.StepFrame(kDt);
    }
};

TEST_F(ConsentManagerTest, ShowsTheFormWhileConsentIsRequiredAndLoadsItAgainAfterEachDismissal) {
    Build();
    ASSERT_EQ(Methods(), std::vector<std::string>{"RequestInfoUpdate"});
    EXPECT_EQ(h.calls().CallsOf("consent")[0].args["tagForUnderAgeOfConsent"], false);
    // Availability and status are set before the update finishes, because the manager acts on them
    // in the frame that follows.
    consent.SetFormAvailable(true);
    consent.SetStatus(ConsentStatus::Required);
    ASSERT_TRUE(consent.FinishInfoUpdate());
    EXPECT_EQ(Methods().size(), 1u);  // the result waits for the main loop
    h.StepFrame(kDt);
    ASSERT_TRUE(consent.FinishLoadForm());
    h.StepFrame(kDt);
    EXPECT_TRUE(consent.IsFormShowing());
    ASSERT_TRUE(consent.DismissForm());
    h.StepFrame(kDt);
    // Still required: loaded and shown again. Then obtained: loaded but not shown.
    ASSERT_TRUE(consent.FinishLoadForm());
    h.StepFrame(kDt);
    // Changed while the form is still open, so the load after this dismissal finds consent
    // obtained and leaves the form unshown.
    consent.SetStatus(ConsentStatus::Obtained);
    ASSERT_TRUE(consent.DismissForm());
    h.StepFrame(kDt);
    ASSERT_TRUE(consent.FinishLoadForm());
    h.StepFrame(kDt);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"RequestInfoUpdate", "LoadForm", "ShowForm", "LoadForm",
                                                   "ShowForm", "LoadForm"}));
    EXPECT_FALSE(consent.IsFormShowing());
}

TEST_F(ConsentManagerTest, AnErrorAtAnyStepEndsTheFlow) {
    {
        Build();
        // With a form available, the error is the only thing left that can keep LoadForm from
        // being called.
        consent.SetFormAvailable(true);
        ASSERT_TRUE(consent.FinishInfoUpdate(std::string("offline")));
        h.StepFrame(kDt);
        EXPECT_EQ(Methods(), std::vector<std::string>{"RequestInfoUpdate"});
    }
    h.calls().Clear();
    // The flow in h has ended for good, so a failure at the next step, loading the form, needs an
    // environment and a manager of its own.
    Headless other;
    auto& c = Recording<RecordingConsent>(other.services().consent);
    other.engine().CreateObject("Consent")->AddComponent<ConsentManager>();
    other.StepFrame(kDt);
    c.SetFormAvailable(true);
    c.SetStatus(ConsentStatus::Required);
    ASSERT_TRUE(c.FinishInfoUpdate());
    other.StepFrame(kDt);
    ASSERT_TRUE(c.FinishLoadForm(std::string("form error")));
    other.StepFrame(kDt);
    std::vector<std::string> methods;
    for (const ServiceCall& call : other.calls().CallsOf("consent")) methods.push_back(call.method);
    // The flow stops at the failed load: no ShowForm follows, and the load isn't tried again.
    EXPECT_EQ(methods, (std::vector<std::string>{"RequestInfoUpdate", "LoadForm"}));
}

TEST_F(ConsentManagerTest, NoFormAvailableMeansNoForm) {
    Build();
    // The update succeeds, but no form was made available, so LoadForm must not be called.
    ASSERT_TRUE(consent.FinishInfoUpdate());
    h.StepFrame(kDt);
    EXPECT_EQ(Methods(), std::vector<std::string>{"RequestInfoUpdate"});
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

// The whole cycle over the local ad network of builds without a real one (its delays on the executor).
TEST(AdManagerLocal, LoadsShowsTheCardAndRunsTheCompletionWhenTheCardIsClosed) {
    Headless h;
    // A hand-driven clock shared with the ad service through options.clock, so its delays pass in
    // stepped time and the test never waits in real time.
    double now = 0;
    LocalAdOptions options;
    options.loadDelaySeconds = 1.0;
    options.countdownSeconds = 5.0;
    options.ownThread = false;
    options.clock = [&now] { return now; };
    // The service is swapped before the manager is created, so the manager's start-up already
    // talks to the local ads.
    h.services().ads = std::make_unique<LocalRewardedAds>(*h.services().executor, options);
    auto& ads = dynamic_cast<LocalRewardedAds&>(*h.services().ads);
    auto* manager = h.engine().CreateObject("AdManager")->AddComponent<AdManager>();
    // Moves the clock on before stepping, so a delay that ends within this frame is seen as over
    // by the tasks the frame runs. A call with 0.5 makes 30 frames.
    auto step = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            now += 1.0 / 60;
            h.StepFrame(kDt);
        }
    };
    step(0.5);
    EXPECT_FALSE(ads.IsReady());
    // 1.5 s in total, beyond the load delay of 1 s, whereas the 0.5 s above fell short of it.
    step(1.0);
    ASSERT_TRUE(ads.IsReady());

    int completions = 0;
    manager->ShowRewarded([&] { ++completions; });
    step(0.1);
    EXPECT_TRUE(ads.Card().showing);
    EXPECT_FALSE(ads.Close());  // the countdown runs
    // The end of the countdown only allows the card to be closed. The completion still waits for
    // the close itself and the frames after it.
    step(5.0);
    ASSERT_TRUE(ads.Card().canClose);
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(ads.Close());
    step(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ads.Card().showing);
    // The local ad reports revenue too, so the bookkeeping runs as with a real network. The
    // fallback of -1 makes the check fail if nothing was stored.
    EXPECT_FLOAT_EQ(h.preferences().GetFloat(AdManager::AD_REVENUE_KEY).value_or(-1), 0.004f);
    step(1.5);
    EXPECT_TRUE(ads.IsReady());  // the next ad loaded
}

}  // namespace
}  // namespace tp
