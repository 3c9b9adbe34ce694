/*
 * Takes LocalRewardedAds through loading, showing, closing and failing, and checks which events
 * reach the game, in what order and on which thread. Each ad handler goes through Arrive, which
 * notes the calling thread and posts the event to the executor; Frames then runs the executor on
 * the main thread until the expected number has arrived. The event list is never cleared within a
 * test, so the number given to Frames is the total since the test began. The last two tests run
 * without an ad thread, where the delays follow the hand-moved clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/services/LocalRewardedAds.h"
#include "platform/services/LocalServices.h"

namespace tp {
namespace {

// Records each ad event twice: where the SDK called the handler, and where the posted work ran.
class LocalAdsTest : public ::testing::Test {
protected:
    MainThreadExecutor executor;
    double now = 100.0;  // the card's clock, moved by hand
    const std::thread::id mainThread = std::this_thread::get_id();
    // Guards handlerThreads, which the ad thread appends to. The events list does without it, as
    // posted work runs inside RunPending on the main thread.
    std::mutex mutex;
    std::vector<std::thread::id> handlerThreads;
    std::vector<std::string> events;  // appended only by posted work
    bool postedWorkOffMain = false;

    // Overwrites the delay, countdown, paid value, thread and clock fields of the options passed
    // in, so callers can choose only the remaining ones, such as mode or network. The handlers are
    // in place before the ads are returned, so no load can finish without them. They capture this,
    // which is fine because each test's ads are a local that is destroyed before the fixture.
    std::unique_ptr<LocalRewardedAds> Make(bool ownThread, double loadDelay = 0,
                                           LocalAdOptions options = {}) {
        options.loadDelaySeconds = loadDelay;
        options.countdownSeconds = 5;
        // In millionths of a currency unit: 4000 is 0.004 USD, reported as "paid 4000 USD".
        options.paidValueMicros = 4000;
        options.ownThread = ownThread;
        options.clock = [this] { return now; };
        auto ads = std::make_unique<LocalRewardedAds>(executor, options);
        RewardedAdHandlers h;
        h.loaded = [this] { Arrive("loaded"); };
        h.failedToLoad = [this](const std::string& e) { Arrive("failedToLoad: " + e); };
        h.opened = [this] { Arrive("opened"); };
        h.earned = [this] { Arrive("earned"); };
        h.closed = [this] { Arrive("closed"); };
        h.failedToShow = [this](const std::string& e) { Arrive("failedToShow: " + e); };
        h.paid = [this](const AdValue& v) {
            Arrive("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        ads->SetHandlers(h);
        return ads;
    }
    void Arrive(std::string event) {
        {
            // The inner scope releases the lock before Post, so the executor is never called with
            // the mutex held.
            std::lock_guard lock(mutex);
            handlerThreads.push_back(std::this_thread::get_id());
        }
        // The event is copied into the lambda because the handler has returned by the time the
        // work runs.
        executor.Post([this, event] {
            if (std::this_thread::get_id() != mainThread) postedWorkOffMain = true;
            events.push_back(event);
        });
    }
    // Runs frames until `count` events have reached the game (a real-time guard stops a hang).
    void Frames(std::size_t count) {
        // Uses real time and not the card's clock, which stands still unless a test moves it and
        // would never reach a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
            executor.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Catches too many events as well as too few, since one RunPending may deliver several at
        // once. A failure here leaves Frames only, not the test that called it.
        ASSERT_EQ(events.size(), count);
    }
    bool AllHandlersOffMain() {
        std::lock_guard lock(mutex);
        for (auto id : handlerThreads)
            if (id == mainThread) return false;
        // No handler calls at all counts as false, so a test cannot pass just because nothing
        // happened.
        return !handlerThreads.empty();
    }
};

TEST_F(LocalAdsTest, HandlersComeFromTheAdThreadAndOnlyTheExecutorBringsThemToTheMainThread) {
    auto ads = Make(true);
    ads->Load("local-rewarded-0001");
    Frames(1);
    EXPECT_TRUE(ads->IsReady());
    ads->Show();
    // Showing uses up the ad at once, before the opened event has reached the game.
    EXPECT_FALSE(ads->IsReady());
    Frames(3);
    EXPECT_TRUE(AllHandlersOffMain());
    EXPECT_FALSE(postedWorkOffMain);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "paid 4000 USD"}));
}

TEST_F(LocalAdsTest, TheCardCountsDownAndClosesOnlyWhenTheCountdownHasRunOut) {
    auto ads = Make(true);
    EXPECT_FALSE(ads->Card().showing);
    ads->Load("unit");
    Frames(1);
    ads->Show();
    AdCardState card = ads->Card();
    EXPECT_TRUE(card.showing);
    EXPECT_DOUBLE_EQ(card.secondsLeft, 5.0);
    EXPECT_FALSE(card.canClose);
    // With 1.5 of the 5 seconds gone the card cannot be closed even early. The next step, at 3.5
    // seconds, allows an early close, and the test after this one finds it allowed at 2.0.
    now += 1.5;
    EXPECT_FALSE(ads->Card().canCloseEarly);
    EXPECT_FALSE(ads->Close()) << "no close button yet";
    now += 2.0;
    // The clock has moved 1.5 + 2.0 = 3.5 seconds, and 5 - 3.5 leaves 1.5.
    EXPECT_DOUBLE_EQ(ads->Card().secondsLeft, 1.5);
    EXPECT_TRUE(ads->Card().canCloseEarly);
    EXPECT_FALSE(ads->Card().canClose);
    now += 1.5;
    EXPECT_TRUE(ads->Card().canClose);
    EXPECT_TRUE(ads->Close());
    EXPECT_FALSE(ads->Card().showing);
    EXPECT_FALSE(ads->Close()) << "one close per card";
    // Loaded, opened and paid come first, then the two events of the close, with the reward ahead
    // of "closed".
    Frames(5);
    EXPECT_EQ(events[3], "earned");
    EXPECT_EQ(events[4], "closed");
}

TEST_F(LocalAdsTest, ACardClosedEarlyEarnsNothing) {
    auto ads = Make(true);
    ads->Load("unit");
    Frames(1);
    ads->Show();
    Frames(3);
    now += 2.0;  // the close button has just appeared
    EXPECT_TRUE(ads->Close());
    // Four events and not five: the early close adds "closed" without "earned" before it.
    Frames(4);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "earned"), 0);
}

TEST_F(LocalAdsTest, CanBeToldToFailLoadingOrShowing) {
    auto ads = Make(true);
    ads->SetFailLoading(true);
    ads->Load("unit");
    Frames(1);
    EXPECT_EQ(events[0], "failedToLoad: no fill");
    EXPECT_FALSE(ads->IsReady());

    // Showing with nothing loaded is answered through failedToShow, so the game still hears back.
    ads->Show();  // nothing loaded
    Frames(2);
    EXPECT_EQ(events[1], "failedToShow: no ad loaded");

    ads->SetFailLoading(false);
    ads->SetFailShowing(true);
    ads->Load("unit");
    // The third event is "loaded": the show failure switched on above leaves loading alone.
    Frames(3);
    ads->Show();
    Frames(4);
    EXPECT_EQ(events[3], "failedToShow: told to fail showing");
    EXPECT_FALSE(ads->IsReady()) << "a failed show uses up the ad";
    EXPECT_FALSE(ads->Card().showing);

    // Fails for want of an identifier even though load failures were switched off above.
    ads->Load("");
    Frames(5);
    EXPECT_EQ(events[4], "failedToLoad: no ad unit identifier");
}

struct ModeCase {
    const char* name;
    std::vector<std::string> expected;  // the events of three loads and one show
};

class LocalAdModes : public LocalAdsTest, public ::testing::WithParamInterface<ModeCase> {};

// Parses the mode name, checks that it converts back to the same text, then runs three loads and
// one show in that mode.
TEST_P(LocalAdModes, FailAsTheirNameSays) {
    const std::optional<LocalAdMode> mode = ParseLocalAdMode(GetParam().name);
    ASSERT_TRUE(mode.has_value());
    EXPECT_STREQ(LocalAdModeName(*mode), GetParam().name);
    LocalAdOptions options;
    options.mode = *mode;
    options.slowLoadSeconds = 0.2;
    auto ads = Make(true, 0, options);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i <= 3; ++i) {
        ads->Load("unit");
        // Waits for each load to finish before starting the next, because a new load drops a
        // pending one and its event would be lost.
        Frames(i);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (*mode == LocalAdMode::SlowLoads) {
        // Three loads of at least 0.2 seconds each, one after another, take at least 0.6. There is
        // no upper bound, so a busy machine cannot fail the test.
        EXPECT_GE(took, 0.6);
    }
    ads->Show();
    Frames(GetParam().expected.size());
    EXPECT_EQ(events, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LocalAds, LocalAdModes,
    ::testing::Values(
        ModeCase{"normal", {"loaded", "loaded", "loaded", "opened", "paid 4000 USD"}},
        ModeCase{"nofill",
                 {"failedToLoad: no fill", "failedToLoad: no fill", "failedToLoad: no fill",
                  "failedToShow: no ad loaded"}},
        ModeCase{"loadfail",
                 {"failedToLoad: network error while loading", "failedToLoad: network error while loading",
                  "loaded", "opened", "paid 4000 USD"}},
        ModeCase{"showfail", {"loaded", "loaded", "loaded", "failedToShow: told to fail showing"}},
        ModeCase{"slow", {"loaded", "loaded", "loaded", "opened", "paid 4000 USD"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalAdsTest, NoModeByAnUnknownName) {
    EXPECT_FALSE(ParseLocalAdMode("broken").has_value());
    EXPECT_FALSE(ParseLocalAdMode("").has_value());
}

TEST_F(LocalAdsTest, NothingLoadsWhileTheDeviceIsOffline) {
    // Declared before the ads so that it is destroyed after them, as the options keep a pointer to
    // it.
    LocalNetworkReachability network([this] { return now; });
    network.GoOfflineFor(10);
    LocalAdOptions options;
    options.network = &network;
    auto ads = Make(true, 0, options);
    ads->Load("unit");
    Frames(1);
    EXPECT_EQ(events[0], "failedToLoad: offline: no network to load from");
    // The clock goes from 100 to 110, exactly the end of the 10 seconds, and the network already
    // counts as reachable at that moment.
    now += 10;
    EXPECT_TRUE(network.IsReachable());
    ads->Load("unit");
    Frames(2);
    EXPECT_EQ(events[1], "loaded");
    network.SetReachable(false);  // what the front end reports counts as well
    ads->Load("unit");
    Frames(3);
    EXPECT_EQ(events[2], "failedToLoad: offline: no network to load from");
}

TEST_F(LocalAdsTest, ANewLoadDropsThePendingOne) {
    // The card's clock is never moved here, so the ad thread waits out this delay in real time.
    // The 100 ms sleep below is twice as long, enough for a stale load to show itself.
    auto ads = Make(true, 0.05);
    ads->Load("first");
    ads->Load("second");
    Frames(1);
    // Give a stale second event time to show up, if there were one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    executor.RunPending();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
}

TEST_F(LocalAdsTest, DestroyingWithEventsOutstandingIsSafe) {
    auto ads = Make(true, 30);
    ads->Load("unit");
    ads.reset();  // must not hang for the load delay nor call back later
    // Called directly because Frames(0) would return without running the executor at all.
    executor.RunPending();
    EXPECT_TRUE(events.empty());
}

TEST_F(LocalAdsTest, WithoutAThreadTheDelaysRunThroughTheExecutorOnTheCardClock) {
    auto ads = Make(false, 2.0);
    ads->Initialize(
        [this](const std::vector<AdapterStatus>& statuses) { Arrive("initialized " + statuses.at(0).name); });
    ads->Load("unit");
    // However many frames run, the load stays pending while the clock stands at 100; it is due at
    // 102. The initialisation answer needs no clock movement.
    for (int frame = 0; frame < 5; ++frame) executor.RunPending();
    EXPECT_EQ(events, (std::vector<std::string>{"initialized local"}));
    EXPECT_FALSE(ads->IsReady());
    now += 2.0;
    executor.RunPending();  // the load finishes and its handler posts
    EXPECT_TRUE(ads->IsReady());
    executor.RunPending();  // the posted work runs
    EXPECT_EQ(events, (std::vector<std::string>{"initialized local", "loaded"}));
    {
        std::lock_guard lock(mutex);
        // With no ad thread the handlers themselves are called on the main thread, from inside
        // RunPending.
        for (auto id : handlerThreads) EXPECT_EQ(id, mainThread);
    }
    ads.reset();
    EXPECT_NO_FATAL_FAILURE(executor.RunPending());
}

TEST_F(LocalAdsTest, WithoutAThreadPendingWorkOutlivingTheAdsDoesNothing) {
    auto ads = Make(false, 1.0);
    ads->Load("unit");
    ads.reset();
    // Moves well past the 1.0 second delay, so the dropped load would be due if anything still
    // acted on it.
    now += 5;
    executor.RunPending();
    executor.RunPending();
    EXPECT_TRUE(events.empty());
    // Work left in the executor has to end once the ads are gone; if it kept posting itself again,
    // the count would not drop to zero.
    EXPECT_EQ(executor.PendingCount(), 0u);
}

}  // namespace
}  // namespace tp
