/*
 * Checks the recording fakes that stand in for the platform services in other tests. Calls made
 * through a service interface go into one shared recorder, while the concrete fake, reached with
 * Recording, plays the SDK's part: its Finish and Script methods decide when and how a pending
 * request ends. Ad and consent events arrive on another thread, so their handlers must post to the
 * executor, and nothing reaches a test's log until RunPending. Share sheet, analytics and app
 * event callbacks come through the executor already.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "testing/RecordingServices.h"

namespace tp {
namespace {

using Json = nlohmann::ordered_json;

// The order of the fields matters: members are initialised as declared, so the recorder must exist
// before the services built on it, and the services before the references to the fakes inside
// them.
class RecordingServicesTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceRecorder> recorder = std::make_shared<ServiceRecorder>();
    Services s = MakeRecordingServices(recorder);
    RecordingRewardedAds& ads = Recording<RecordingRewardedAds>(s.ads);
    RecordingConsent& consent = Recording<RecordingConsent>(s.consent);
    const std::thread::id mainThread = std::this_thread::get_id();

    // What a well-behaved consumer does with an SDK event: note where it arrived, then post the work.
    std::function<void()> Handler(std::vector<std::string>& log, std::string name) {
        // The log is captured by reference and must outlive the queued work, while the name is
        // copied because the handler runs long after this call returns.
        return [this, &log, name] {
            arrivedOffMain = arrivedOffMain || std::this_thread::get_id() != mainThread;
            s.executor->Post([&log, name] { log.push_back(name); });
        };
    }
    // Stays true once a single event has arrived off the main thread, so it shows that this
    // happened, not that it happened for each event.
    bool arrivedOffMain = false;
};

TEST_F(RecordingServicesTest, RecordsCallsOfAllServicesInOneOrderedReadableList) {
    s.vibration->Pop();
    s.analytics->LogEvent("shareClick");
    s.engineAnalytics->CustomEvent("LevelType4:0", {{"time", 42}});
    s.engineAnalytics->LevelComplete(7);
    // An amount below one cent is used to show that the recorder keeps it unrounded.
    s.appEvents->LogPurchase(0.004, "USD");
    s.attribution->TrackEvent("abc123");
    s.shareSheet->Share({"Tilepath", "Tilepath", "Play it", ""}, nullptr);
    s.urlOpener->Open("https://example.com/tilepath");
    s.crashReporter->ReportException(std::runtime_error("save failed"));
    EXPECT_EQ(recorder->Lines(),
              (std::vector<std::string>{
                  R"(vibration.Pop {})",
                  R"(analytics.LogEvent {"name":"shareClick","params":{}})",
                  R"(engineAnalytics.CustomEvent {"name":"LevelType4:0","data":{"time":42}})",
                  R"(engineAnalytics.LevelComplete {"levelIndex":7})",
                  R"(appEvents.LogPurchase {"amount":0.004,"currency":"USD"})",
                  R"(attribution.TrackEvent {"eventToken":"abc123"})",
                  R"(shareSheet.Share {"title":"Tilepath","subject":"Tilepath","text":"Play it","url":""})",
                  R"(urlOpener.Open {"url":"https://example.com/tilepath","accepted":true})",
                  R"(crashReporter.ReportException {"text":"save failed"})",
              }));
    // Only CustomEvent and LevelComplete match; the call to the similarly named analytics service
    // is not counted.
    EXPECT_EQ(recorder->CallsOf("engineAnalytics").size(), 2u);
    recorder->Clear();
    EXPECT_TRUE(recorder->Calls().empty());
}

TEST_F(RecordingServicesTest, ListsVibrations) {
    auto& vibration = Recording<RecordingVibration>(s.vibration);
    s.vibration->Init();
    s.vibration->Pop();
    s.vibration->Vibrate(100);
    s.vibration->Peek();
    s.vibration->Nope();
    // Init is a recorded call but not a vibration, so it is absent from this list.
    EXPECT_EQ(vibration.Vibrations(), (std::vector<std::string>{"Pop", "Vibrate(100)", "Peek", "Nope"}));
    EXPECT_TRUE(s.vibration->IsMobile());
    vibration.SetMobile(false);
    EXPECT_FALSE(s.vibration->IsMobile());
}

TEST_F(RecordingServicesTest, AttributionRecordsThatASecretWasGivenButNotTheSecret) {
    s.attribution->Start({"tilepathlocal", AttributionEnvironment::Production, true, "top-secret-value"});
    const auto calls = recorder->CallsOf("attribution");
    ASSERT_EQ(calls.size(), 1u);
    // The readable line shows only that a secret was set, so a printed call list does not reveal
    // it. The value stays available through LastConfig for tests that must check what was passed
    // on.
    EXPECT_EQ(
        calls[0].ToString(),
        R"j(attribution.Start {"appToken":"tilepathlocal","environment":"production","suppressLogging":true,"appSecret":"(set)"})j");
    EXPECT_EQ(Recording<RecordingAttribution>(s.attribution).LastConfig()->appSecret, "top-secret-value");
}

TEST_F(RecordingServicesTest, AdEventsArriveOnAnotherThreadAndReachTheGameOnlyThroughTheExecutor) {
    std::vector<std::string> log;
    RewardedAdHandlers handlers;
    handlers.loaded = Handler(log, "loaded");
    handlers.opened = Handler(log, "opened");
    handlers.closed = Handler(log, "closed");
    // The value is copied into the posted work, because that work runs after the handler has
    // returned and its reference parameter may be gone.
    handlers.paid = [&](const AdValue& value) {
        s.executor->Post([&log, value] {
            log.push_back("paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
        });
    };
    s.ads->SetHandlers(handlers);
    s.ads->Load("unit-1");
    // Load only makes a request; the ad becomes ready when the test calls FinishLoad.
    EXPECT_FALSE(s.ads->IsReady());
    ASSERT_TRUE(ads.FinishLoad());
    EXPECT_FALSE(ads.FinishLoad()) << "only one load was pending";
    EXPECT_TRUE(s.ads->IsReady());
    EXPECT_TRUE(log.empty()) << "nothing reaches the game before the frame runs the executor";
    s.executor->RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"loaded"}));

    s.ads->Show();
    // Show uses up the loaded ad at once, before FinishShow reports it as opened, so another Load
    // is needed before the next show.
    EXPECT_FALSE(s.ads->IsReady());
    ASSERT_TRUE(ads.FinishShow());
    ads.Pay(7000, "EUR");
    EXPECT_TRUE(ads.IsShowing());
    ASSERT_TRUE(ads.CloseAd());
    EXPECT_FALSE(ads.CloseAd());
    // The opened, paid and closed events were queued one after the other, and a single run
    // delivers them in that order.
    s.executor->RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opened", "paid 7000 EUR", "closed"}));
    EXPECT_TRUE(arrivedOffMain);
    // The list holds what the game side asked for. FinishLoad, FinishShow, Pay and CloseAd act for
    // the SDK and leave no line, nor do the IsReady queries. SetHandlers names only the handlers
    // that were set, so the two failure handlers are missing.
    EXPECT_EQ(recorder->Lines(), (std::vector<std::string>{
                                     R"(ads.SetHandlers {"handlers":["loaded","opened","closed","paid"]})",
                                     R"(ads.Load {"adUnitId":"unit-1"})",
                                     R"(ads.Show {})",
                                 }));
}

TEST_F(RecordingServicesTest, ScriptedAdFailures) {
    struct Case {
        const char* name;
        bool loadSucceeds, loadFirst, showSucceeds;
        std::vector<std::string> expected;
    };
    // Each row sets the outcome of the load and of the show and whether a load happens at all. In
    // the second row the load would succeed but is never requested, so Show finds no ad.
    const std::vector<Case> cases = {
        {"load fails", false, true, true, {"failedToLoad: no fill"}},
        {"show without a loaded ad", true, false, true, {"failedToShow: no ad loaded"}},
        {"show fails", true, true, false, {"loaded", "failedToShow: show failed"}},
    };
    for (const Case& c : cases) {
        // Fresh services for each row keep a ready ad, a script or queued work from reaching the
        // next row. The handlers capture these locals by reference, so the queue has to be run
        // before the iteration ends.
        Services services = MakeRecordingServices(std::make_shared<ServiceRecorder>());
        auto& fake = Recording<RecordingRewardedAds>(services.ads);
        std::vector<std::string> log;
        RewardedAdHandlers handlers;
        handlers.loaded = [&] { services.executor->Post([&] { log.push_back("loaded"); }); };
        handlers.failedToLoad = [&](const std::string& e) {
            services.executor->Post([&, e] { log.push_back("failedToLoad: " + e); });
        };
        handlers.opened = [&] { services.executor->Post([&] { log.push_back("opened"); }); };
        handlers.failedToShow = [&](const std::string& e) {
            services.executor->Post([&, e] { log.push_back("failedToShow: " + e); });
        };
        services.ads->SetHandlers(handlers);
        fake.ScriptLoad(c.loadSucceeds);
        fake.ScriptShow(c.showSucceeds);
        if (c.loadFirst) {
            services.ads->Load("unit");
            fake.FinishLoad();
        }
        // After a failed load the show is skipped, which leaves the load error as the only entry
        // in the log.
        if (c.loadSucceeds) {
            services.ads->Show();
            // FinishShow returns true because a show was waiting for its outcome, even though that
            // outcome is a failure in both rows that get here.
            EXPECT_TRUE(fake.FinishShow()) << c.name;
            EXPECT_FALSE(fake.IsShowing()) << c.name;
        }
        services.executor->RunPending();
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(services.ads->IsReady()) << c.name;
    }
}

TEST_F(RecordingServicesTest, DetachedHandlersAreNotCalledAndInitializeReportsAdapters) {
    int calls = 0;
    RewardedAdHandlers handlers;
    handlers.loaded = [&] { ++calls; };
    s.ads->SetHandlers(handlers);
    // An empty set replaces the earlier handlers entirely, which is how a consumer detaches before
    // it goes away.
    s.ads->SetHandlers({});
    s.ads->Load("unit");
    ads.FinishLoad();
    EXPECT_EQ(calls, 0);

    EXPECT_FALSE(ads.FinishInitialize()) << "Initialize was not called";
    std::vector<AdapterStatus> got;
    s.ads->Initialize([&](const std::vector<AdapterStatus>& statuses) { got = statuses; });
    EXPECT_TRUE(ads.FinishInitialize({{"a", true, ""}, {"b", false, "timeout"}}));
    // The result is read straight after FinishInitialize without running the executor, so that
    // call must not return before the callback has finished.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].description, "timeout");
}

TEST_F(RecordingServicesTest, ConsentFlowIsScriptedAndDeliveredOffTheMainThread) {
    std::vector<std::string> log;
    // Builds a callback that notes the thread it arrived on and queues one log entry, with the
    // error text added if there is one. Name and error are copied since the entry is written
    // later.
    auto step = [&](std::string name) {
        return [&, name](const std::optional<std::string>& error) {
            arrivedOffMain = arrivedOffMain || std::this_thread::get_id() != mainThread;
            s.executor->Post([&, name, error] { log.push_back(name + (error ? ": " + *error : "")); });
        };
    };
    consent.SetFormAvailable(true);
    consent.SetStatus(ConsentStatus::Required);
    s.consent->RequestInfoUpdate({}, step("updated"));
    // This failure is reported at once, while the update and the load wait for their Finish calls.
    // That is why the dismissed entry with the error comes first in the log.
    s.consent->ShowForm(step("dismissed"));  // no form loaded yet
    s.consent->LoadForm(step("loaded"));
    EXPECT_TRUE(consent.FinishInfoUpdate());
    EXPECT_TRUE(consent.FinishLoadForm());
    // The one pending load was already finished, so there is nothing left to finish.
    EXPECT_FALSE(consent.FinishLoadForm());
    s.consent->ShowForm(step("dismissed"));
    EXPECT_TRUE(consent.IsFormShowing());
    // The status is set by the test before the dismissal, as if the player had answered the form,
    // so that it is already Obtained when the dismissed callback arrives.
    consent.SetStatus(ConsentStatus::Obtained);
    EXPECT_TRUE(consent.DismissForm());
    EXPECT_TRUE(log.empty());
    s.executor->RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"dismissed: no consent form loaded", "updated", "loaded",
                                             "dismissed"}));
    EXPECT_TRUE(arrivedOffMain);
    EXPECT_EQ(s.consent->Status(), ConsentStatus::Obtained);
    EXPECT_EQ(recorder->CallsOf("consent")[0].ToString(),
              R"(consent.RequestInfoUpdate {"tagForUnderAgeOfConsent":false})");
}

TEST_F(RecordingServicesTest, MainThreadCallbacksComeThroughTheExecutor) {
    auto& analytics = Recording<RecordingAnalytics>(s.analytics);
    auto& appEvents = Recording<RecordingAppEvents>(s.appEvents);
    auto& share = Recording<RecordingShareSheet>(s.shareSheet);
    std::vector<std::string> log;
    // These callbacks write to the log directly, without posting, because the three services used
    // here deliver through the executor themselves. The log staying empty until RunPending proves
    // it.
    s.analytics->CheckDependencies(
        [&](DependencyStatus st) { log.push_back(std::string("deps ") + DependencyStatusName(st)); });
    s.appEvents->Init([&] { log.push_back("appEvents ready"); });
    s.shareSheet->Share({"t", "s", "x", ""}, [&](ShareResult r, const std::string&) {
        log.push_back(std::string("share ") + ShareResultName(r));
    });
    EXPECT_TRUE(share.IsOpen());
    EXPECT_TRUE(analytics.AnswerDependencies(DependencyStatus::Missing));
    EXPECT_TRUE(appEvents.FinishInit());
    EXPECT_TRUE(share.Finish(ShareResult::NotShared));
    EXPECT_FALSE(share.Finish(ShareResult::Shared)) << "the sheet reports once";
    EXPECT_TRUE(log.empty());
    // The state changes as soon as FinishInit is called, before the ready callback has run, so a
    // consumer may see IsInitialized return true first.
    EXPECT_TRUE(s.appEvents->IsInitialized());
    s.executor->RunPending();
    EXPECT_EQ(log, (std::vector<std::string>{"deps Missing", "appEvents ready", "share NotShared"}));
    // Answering the dependency check does not turn collection on by itself.
    EXPECT_FALSE(analytics.CollectionEnabled());
}

TEST_F(RecordingServicesTest, UrlOpenerRefusesAddressesThatAreNotPlainLinks) {
    auto& opener = Recording<RecordingUrlOpener>(s.urlOpener);
    EXPECT_TRUE(s.urlOpener->Open("https://example.com"));
    EXPECT_FALSE(s.urlOpener->Open("https://example.com/$(reboot)\""));
    // Now even a well-formed address fails, which imitates a platform that cannot open the link.
    opener.SetSucceeds(false);
    EXPECT_FALSE(s.urlOpener->Open("https://example.com"));
    // Index 1 is the second call, the one with the malformed address: a refused address is still
    // recorded, with accepted set to false.
    EXPECT_EQ(recorder->CallsOf("urlOpener")[1].args["accepted"], false);
    auto& network = Recording<RecordingNetworkReachability>(s.network);
    EXPECT_TRUE(s.network->IsReachable());
    network.SetReachable(false);
    EXPECT_FALSE(s.network->IsReachable());
}

}  // namespace
}  // namespace tp
