// Named events through Helper::LogCustomEvent: three sinks, the app-events SDK only once it is initialised,
// and an error in one sink ends the call quietly, skipping the sinks after it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/Headless.h"
#include "testing/RecordingServices.h"
#include "services/GameEvents.h"

namespace tp {
namespace {

struct FailingAnalytics final : Analytics {
    void CheckDependencies(std::function<void(DependencyStatus)>) override {}
    void SetCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const nlohmann::ordered_json&) override {
        throw std::runtime_error("down");
    }
};
struct FailingEngineAnalytics final : EngineAnalytics {
    void LevelComplete(int) override { throw std::runtime_error("down"); }
    void CustomEvent(const std::string&, const nlohmann::ordered_json&) override {
        throw std::runtime_error("down");
    }
};
struct FailingAppEvents final : AppEvents {
    // True, because the app-events SDK is called only once initialised; with false, LogAppEvent
    // would not be reached and nothing would throw.
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()>) override {}
    void ActivateApp() override {}
    void LogAppEvent(const std::string&) override { throw std::runtime_error("down"); }
    void LogPurchase(double, const std::string&) override {}
};

// Returns the services that recorded the event, in call order and with one entry per call, so a
// sink called twice or out of turn fails the comparison.
std::vector<std::string> SinksOf(Headless& h, const std::string& event) {
    std::vector<std::string> sinks;
    for (const ServiceCall& call : h.calls().Calls())
        if (call.args.contains("name") && call.args["name"] == event) sinks.push_back(call.service);
    return sinks;
}

TEST(GameEvents, ACustomEventReachesTheAppEventsSdkOnlyOnceItIsInitialised) {
    Headless h;
    Helper::LogCustomEvent("shareClick");
    EXPECT_EQ(SinksOf(h, "shareClick"), (std::vector<std::string>{"analytics", "engineAnalytics"}));
    // Without this the second expectation would also see the first call's two sinks, five names
    // instead of three.
    h.calls().Clear();
    Recording<RecordingAppEvents>(h.services().appEvents).SetInitialized(true);
    Helper::LogCustomEvent("shareClick");
    EXPECT_EQ(SinksOf(h, "shareClick"),
              (std::vector<std::string>{"analytics", "engineAnalytics", "appEvents"}));
}

struct FailCase {
    const char* name;
    int failing;  // 0 analytics, 1 engine analytics, 2 app events
    // The sinks ahead of the failing one, which had recorded the event before the throw.
    std::vector<std::string> reached;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* out) {
    *out << c.name;
}

class FailingSink : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingSink, EndsTheCallQuietlySkippingTheSinksAfterIt) {
    const FailCase& c = GetParam();
    Headless h;
    Services& s = h.services();
    // Has to run before the swaps below, since in case 2 appEvents no longer holds the recording
    // type afterwards. It matters in cases 0 and 1 too: with the SDK initialised, only the error
    // can explain its absence from the list.
    Recording<RecordingAppEvents>(s.appEvents).SetInitialized(true);
    if (c.failing == 0) s.analytics = std::make_unique<FailingAnalytics>();
    if (c.failing == 1) s.engineAnalytics = std::make_unique<FailingEngineAnalytics>();
    if (c.failing == 2) s.appEvents = std::make_unique<FailingAppEvents>();
    EXPECT_NO_THROW(Helper::LogCustomEvent("sharedResultShared"));
    EXPECT_EQ(SinksOf(h, "sharedResultShared"), c.reached);
}

INSTANTIATE_TEST_SUITE_P(GameEvents, FailingSink,
                         ::testing::Values(FailCase{"Analytics", 0, {}},
                                           FailCase{"EngineAnalytics", 1, {"analytics"}},
                                           FailCase{"AppEvents", 2, {"analytics", "engineAnalytics"}}),
                         [](const ::testing::TestParamInfo<FailCase>& info) {
                             // The name becomes part of the test name, so it has to be unique and
                             // made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(GameEvents, ShareResultsAreLoggedUnderTheResultsName) {
    for (auto [result, event] : {std::pair{ShareResult::Unknown, "sharedResultUnknown"},
                                 std::pair{ShareResult::Shared, "sharedResultShared"},
                                 std::pair{ShareResult::NotShared, "sharedResultNotShared"}}) {
        // A new Headless for each result starts with app events uninitialised, which is why two
        // sinks are expected and not three.
        Headless h;
        Helper::ShareResultCallback(result, "some.app");
        EXPECT_EQ(SinksOf(h, event), (std::vector<std::string>{"analytics", "engineAnalytics"})) << event;
    }
}

}  // namespace
}  // namespace tp
