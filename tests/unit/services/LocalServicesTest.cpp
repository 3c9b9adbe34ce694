/*
 * Builds the whole set of local services over a temporary folder, calls them as the game would,
 * and reads back the JSON lines they write. Services that answer through a callback do so from the
 * executor, so the tests call RunPending between a request and its answer. The fixture also
 * captures the program's own log lines, which lets the secret test search everything that was
 * written. The last test leaves the fixture aside to use folders that cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/services/LocalServices.h"
#include "platform/storage/Files.h"
#include "tilepath/BuildSettings.h"

namespace tp {
namespace {

using Json = nlohmann::ordered_json;

class LocalServicesTest : public ::testing::Test {
protected:
    // The folder carries the test's name so that tests do not share files, and it is emptied first
    // because lines left by an aborted run would upset the counts. The sink is set before the
    // services are made, so lines logged while they are being built are captured too.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (std::filesystem::temp_directory_path() / ("tilepath-services-" + std::string(info->name())))
                  .string();
        std::filesystem::remove_all(dir);
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
        s = MakeLocalServices(dir);
    }
    void TearDown() override {
        // The sink's lambda holds this, so it is removed before the fixture is destroyed.
        Log::SetSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Every line of a log file, each parsed (a line that is not one JSON object fails the test).
    std::vector<Json> Lines(const char* file) {
        // A file that does not exist gives an empty list and no failure here, so callers check the
        // size or use at().
        std::vector<Json> out;
        std::ifstream in(dir + "/" + file);
        for (std::string line; std::getline(in, line);) {
            // The false turns parse exceptions off: a bad line comes back as a discarded value,
            // which is not an object and fails the check below with the line shown.
            Json doc = Json::parse(line, nullptr, false);
            EXPECT_TRUE(doc.is_object() && doc.contains("call")) << file << ": " << line;
            out.push_back(doc);
        }
        return out;
    }
    // Joins the raw text of the files in the folder and the captured log lines, so one search
    // covers both.
    std::string Everything() {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            all += Files::ReadAll(entry.path().string()).value_or("");
        for (const auto& line : logLines) all += line;
        return all;
    }
    std::string dir;
    std::vector<std::string> logLines;
    Services s;
};

TEST_F(LocalServicesTest, EachSinkWritesOneValidJsonLinePerCall) {
    // Nothing is logged while collection is off. The switch writes a line of its own, which is why
    // ad_revenue is found at index 1 below.
    s.analytics->SetCollectionEnabled(true);
    s.analytics->LogEvent("ad_revenue",
                          {{Analytics::kParamCurrency, "USD"}, {Analytics::kParamValue, 0.004}});
    s.analytics->LogEvent("shareClick");
    s.engineAnalytics->LevelComplete(3);
    s.engineAnalytics->CustomEvent("LevelType2:5", {{"time", 61}});
    s.attribution->TrackEvent("ab12cd");
    s.attribution->TrackAdRevenue(Attribution::kAdRevenueSource, 0.004, "USD");
    // The line break has to be escaped in the file; written raw it would split the record into two
    // lines, neither of them valid JSON.
    s.crashReporter->ReportError("line one\nline \"two\"");
    s.crashReporter->ReportException(std::runtime_error("boom"));

    auto analytics = Lines(kAnalyticsLogFile);
    ASSERT_EQ(analytics.size(), 3u);
    // Comparing the dumped text works because ordered_json keeps keys in the order they were
    // written.
    EXPECT_EQ(analytics[1].dump(),
              R"({"call":"LogEvent","name":"ad_revenue","params":{"currency":"USD","value":0.004}})");
    // An event logged without parameters still gets an empty object, so readers of the log find
    // the key on both events.
    EXPECT_EQ(analytics[2]["params"], Json::object());
    auto engine = Lines(kEngineAnalyticsLogFile);
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_EQ(engine[1]["data"]["time"], 61);
    EXPECT_EQ(Lines(kAttributionLogFile).size(), 2u);
    auto crashes = Lines(kCrashLogFile);
    ASSERT_EQ(crashes.size(), 2u);
    EXPECT_EQ(crashes[0]["text"], "line one\nline \"two\"");
    EXPECT_EQ(crashes[1]["text"], "boom");
}

TEST_F(LocalServicesTest, AnalyticsWritesNothingWhileCollectionIsOff) {
    s.analytics->LogEvent("before");
    DependencyStatus answer = DependencyStatus::Unknown;
    // The callback holds a reference to the local answer, which is still alive when RunPending
    // calls it.
    s.analytics->CheckDependencies([&](DependencyStatus st) { answer = st; });
    EXPECT_EQ(answer, DependencyStatus::Unknown) << "the answer comes on a later frame";
    s.executor->RunPending();
    EXPECT_EQ(answer, DependencyStatus::Available);
    s.analytics->SetCollectionEnabled(true);
    s.analytics->LogEvent("during");
    s.analytics->SetCollectionEnabled(false);
    s.analytics->LogEvent("after");
    std::vector<std::string> calls;
    // The switch lines have no name, so value() supplies an empty one and they end in a space.
    // Turning collection off is itself recorded; the events before and after the enabled stretch
    // are not.
    for (const auto& line : Lines(kAnalyticsLogFile))
        calls.push_back(line["call"].get<std::string>() + " " + line.value("name", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"SetCollectionEnabled ", "LogEvent during",
                                               "SetCollectionEnabled "}));
}

TEST_F(LocalServicesTest, TheAttributionSecretIsNeverWrittenOrLogged) {
    const std::string secret = settings::kAttributionSecret;
    // An empty secret would be found in any text, so the search below means something only when
    // there is one.
    ASSERT_FALSE(secret.empty());
    s.attribution->Start({settings::kAttributionAppToken, AttributionEnvironment::Production, true, secret});
    // Even a careless caller passing the secret along does not get it into a file.
    s.analytics->SetCollectionEnabled(true);
    // Tries the secret as a value, as a key and in the middle of a string inside a list, so
    // replacement has to reach nested data and parts of strings.
    s.analytics->LogEvent("oops", {{"secret", secret}, {secret, "as a key"}, {"list", {"x" + secret + "y"}}});
    s.crashReporter->ReportError("failed with " + secret);
    s.attribution->TrackEvent(secret);

    // Runs after the last write so that every call above is covered, including the attribution
    // event named after the secret.
    EXPECT_EQ(Everything().find(secret), std::string::npos);
    auto start = Lines(kAttributionLogFile).at(0);
    EXPECT_EQ(start["appToken"], settings::kAttributionAppToken);
    EXPECT_EQ(start["environment"], "production");
    // The start line says only that a secret was given, not what it is.
    EXPECT_EQ(start["appSecretSet"], true);
    EXPECT_EQ(Lines(kCrashLogFile).at(0)["text"], "failed with [redacted]");
    // Index 0 is the collection switch. Only the secret is replaced; the x and y around it stay.
    EXPECT_EQ(Lines(kAnalyticsLogFile).at(1)["params"]["list"][0], "x[redacted]y");
}

TEST_F(LocalServicesTest, ALineWithBrokenTextIsStillValidJson) {
    // The bytes ff and fe never occur in UTF-8, and by default the JSON library throws when asked
    // to write such text, so the logger has to deal with them before the line is written.
    s.crashReporter->ReportError(std::string("bad \xff\xfe bytes"));
    EXPECT_EQ(Lines(kCrashLogFile).size(), 1u);
}

TEST_F(LocalServicesTest, AppEventsWriteOnlyAfterInitCompletes) {
    s.appEvents->LogAppEvent("early");
    bool ready = false;
    s.appEvents->Init([&] { ready = true; });
    // Init has been called but not completed: both the flag and the callback wait for the
    // executor. The "early" event logged before this leaves no line, so "Init" is the first.
    EXPECT_FALSE(s.appEvents->IsInitialized());
    s.executor->RunPending();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(s.appEvents->IsInitialized());
    s.appEvents->ActivateApp();
    s.appEvents->LogPurchase(0.007, "USD");
    std::vector<std::string> calls;
    for (const auto& line : Lines(kAppEventsLogFile)) calls.push_back(line["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "ActivateApp", "LogPurchase"}));
}

TEST_F(LocalServicesTest, StandInsWithoutARealServiceSayWhatHappened) {
    EXPECT_FALSE(s.vibration->IsMobile());
    s.vibration->Vibrate(100);

    std::optional<ShareResult> shared;
    s.shareSheet->Share({"Tilepath", "Tilepath", "text", ""},
                        [&](ShareResult r, const std::string&) { shared = r; });
    // The share answer comes on a later frame, never from inside Share, and then reports that
    // nothing was shared.
    EXPECT_FALSE(shared.has_value());
    s.executor->RunPending();
    EXPECT_EQ(shared, ShareResult::NotShared);

    EXPECT_FALSE(s.urlOpener->Open("https://example.com/tilepath")) << "nothing was opened";
    EXPECT_FALSE(s.urlOpener->Open("file:///etc/passwd"));

    std::vector<std::string> consent;
    auto note = [&](std::string step) {
        // The step is copied because note's parameter is gone when the callback runs, while the
        // consent list is reached by reference. A set optional means an error.
        return [&, step](const std::optional<std::string>& e) {
            consent.push_back(step + (e ? " error" : " ok"));
        };
    };
    s.consent->RequestInfoUpdate({}, note("update"));
    s.executor->RunPending();
    EXPECT_EQ(s.consent->Status(), ConsentStatus::NotRequired);
    EXPECT_FALSE(s.consent->IsFormAvailable());
    // With consent not required there is no form, so loading one has to report an error and not
    // success.
    s.consent->LoadForm(note("load"));
    s.executor->RunPending();
    EXPECT_EQ(consent, (std::vector<std::string>{"update ok", "load error"}));

    ASSERT_NE(LocalNetwork(s), nullptr);
    EXPECT_TRUE(s.network->IsReachable());
    // Reachability is set through the local type but read through the general interface, which
    // shows that both are the same object.
    LocalNetwork(s)->SetReachable(false);
    EXPECT_FALSE(s.network->IsReachable());
    EXPECT_NE(LocalAds(s), nullptr);
}

TEST_F(LocalServicesTest, AnErrorInPostedWorkReachesTheCrashLog) {
    s.executor->Post([] { throw std::runtime_error("handler failed"); });
    // The exception must not escape RunPending, which would fail this test; it is caught there and
    // its text goes to the crash log.
    s.executor->RunPending();
    EXPECT_EQ(Lines(kCrashLogFile).at(0)["text"], "handler failed");
}

// Two reports go to the same log file for each folder, so the warning count shows whether a lost
// line is reported without being repeated for every write.
TEST(LocalServicesWithoutFolder, AnUnwritableFolderLosesTheLinesWithAWarningButNeverCrashes) {
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    // No folder at all, and a path under /proc, where Linux does not let folders be created.
    for (const std::string& folder : {std::string(), std::string("/proc/tilepath-no-such-folder")}) {
        // Cleared for each folder, so the bounds below apply to one set of services at a time.
        warnings.clear();
        Services s = MakeLocalServices(folder);
        s.crashReporter->ReportError("first");
        s.crashReporter->ReportError("second");
        EXPECT_GE(warnings.size(), 1u) << folder;
        EXPECT_LE(warnings.size(), 2u) << folder << ": one warning per log file, not per line";
    }
    // The sink refers to the local warnings list, so it is removed before that list goes out of
    // scope.
    Log::SetSink(nullptr);
}

}  // namespace
}  // namespace tp
