// The level bot's contract, on small levels written for each test: it taps only tiles of sets the rules
// accept, it lives with the clock and the bombs as a player does (no continue, no tap after the end), and
// the same seed plays the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Grading.h"
#include "LevelBot.h"
#include "PlayerModel.h"
#include "support/GameFixture.h"

namespace tp::lab {
namespace {

using tp::testing::GameFixture;
using Json = nlohmann::json;

LevelUnitData Classic(int32_t column, int32_t row, int32_t faces, int32_t movement = 0, int32_t bombs = 0) {
    LevelUnitData record;
    record.assetType = 2;
    record.maxAssetType(faces);
    record.column(column);
    record.row(row);
    record.movement(movement);
    record.bombCnt(bombs);
    return record;
}

LevelUnitData Link(LevelType type, int32_t faces, int32_t movement = 0, int32_t bombs = 0) {
    LevelUnitData record;
    record.levelType = type;
    record.assetType = 3;
    record.maxAssetType(faces);
    record.movement(movement);
    record.bombCnt(bombs);
    return record;
}

struct BotRun {
    PlayResult result;
    std::vector<Json> events;
    std::vector<std::string> sounds;
    std::string log;

    std::vector<Json> Events(const std::string& name) const {
        std::vector<Json> out;
        for (const Json& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }
};

BotRun Play(GameMode mode, int32_t level, const LevelUnitData* record, const PlayerModel& model,
            uint64_t seed = 1) {
    GameFixture game(seed);
    if (record) game.SetLevel(mode, level, *record);
    std::ostringstream log;
    LevelBot bot(game.headless(), model, seed, EventLog(&log));
    BotRun run;
    run.result = bot.Play(mode, level, 600);
    run.log = log.str();
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);) run.events.push_back(Json::parse(line));
    run.sounds = game.headless().SoundNames();
    return run;
}

const PlayerModel& Quick() {
    return *FindPlayerModel("quick");
}

// A player who never gets a set found in time.
PlayerModel Frozen() {
    PlayerModel model = Quick();
    model.name = "frozen";
    model.baseMs = 1'000'000;
    return model;
}

struct TapCase {
    const char* name;
    GameMode mode;
    int32_t level;
    LevelUnitData record;
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class BotTapsOnlySets : public ::testing::TestWithParam<TapCase> {};

// Every tap is a tile of the set it is removing: taps and removed cells match one for one, in order, and
// the game never refuses a tap.
TEST_P(BotTapsOnlySets, EveryTapRemovesATile) {
    const TapCase& c = GetParam();
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    for (const char* model : {"quick", "average"}) {
        SCOPED_TRACE(model);
        const BotRun run = Play(c.mode, c.level, &c.record, *FindPlayerModel(model));
        EXPECT_EQ(run.result.outcome, Outcome::finished);
        EXPECT_EQ(std::count(run.sounds.begin(), run.sounds.end(), "tileShake"), 0);

        std::vector<Json> tapped, removed;
        for (const Json& e : run.Events("tap")) {
            ASSERT_TRUE(e.contains("cell")) << e.dump();  // no prop is needed on these boards
            tapped.push_back(e["cell"]);
        }
        for (const Json& e : run.Events("remove"))
            for (const Json& cell : e["cells"]) removed.push_back(cell);
        // Within one set the order of removal is the cell order, not the tap order.
        const size_t setSize = c.mode == GameMode::Link ? 3 : 2;
        ASSERT_EQ(tapped.size(), removed.size());
        ASSERT_EQ(tapped.size() % setSize, 0u);
        for (size_t i = 0; i < tapped.size(); i += setSize) {
            std::vector<Json> a(tapped.begin() + i, tapped.begin() + i + setSize);
            std::vector<Json> b(removed.begin() + i, removed.begin() + i + setSize);
            EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), b.begin())) << "set " << i / setSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BotTapsOnlySets,
    ::testing::Values(TapCase{"ClassicSmall", GameMode::Classic, 10, Classic(6, 6, 6)},
                      TapCase{"ClassicSliding", GameMode::Classic, 30, Classic(7, 8, 8, 1)},
                      TapCase{"ClassicLooping", GameMode::Classic, 40, Classic(8, 7, 10, 5)},
                      TapCase{"LinkSmall", GameMode::Link, 10, Link(LevelType::LevelType1, 5)},
                      TapCase{"LinkSlidingFromLevel80", GameMode::Link, 85,
                              Link(LevelType::LevelType2, 8, 6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelBot, FollowsTheFirstLevelsTutorial) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        const BotRun run = Play(mode, 1, nullptr, *FindPlayerModel("average"));
        EXPECT_EQ(run.result.outcome, Outcome::finished);
        EXPECT_EQ(std::count(run.sounds.begin(), run.sounds.end(), "tileShake"), 0);
    }
}

// The clock runs out on a player who is too slow: the run ends with the time-up panel, without a continue
// and without a tap after it.
TEST(LevelBot, EndsAtTimeUpWithoutTappingOn) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    PlayerModel slow = Quick();
    slow.baseMs = 9000;  // ten sets of 9 s against 58 s
    const LevelUnitData record = Link(LevelType::LevelType1, 10);
    const BotRun run = Play(GameMode::Link, 100, &record, slow);
    EXPECT_EQ(run.result.outcome, Outcome::timeUp);
    EXPECT_LE(run.result.timeLeft, 0);
    const auto panels = run.Events("panel");
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.front()["name"], "timeUp");
    EXPECT_FALSE(run.Events("remove").empty());
    for (const Json& tap : run.Events("tap")) EXPECT_LT(tap["frame"], panels.front()["frame"]);
}

// A bomb left alone explodes at 70 % of the level's time; the quick player clears the bomb's tile first.
TEST(LevelBot, BombsExplodeOnTheFrozenAndAreClearedByTheQuick) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    const LevelUnitData record = Classic(8, 8, 10, 0, 1);  // 36 tiles, 102 s, fuse 71 s

    const BotRun frozen = Play(GameMode::Classic, 100, &record, Frozen());
    EXPECT_EQ(frozen.result.outcome, Outcome::bomb);
    EXPECT_TRUE(frozen.Events("tap").empty());
    const auto panel = frozen.Events("panel");
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(panel.front()["name"], "bombExplode");
    EXPECT_NEAR(panel.front()["ms"].get<double>(), 71'000 + 400, 500);  // the fuse starts with the deal

    const BotRun quick = Play(GameMode::Classic, 100, &record, Quick());
    EXPECT_EQ(quick.result.outcome, Outcome::finished);
    const auto bombs = quick.Events("bomb");
    ASSERT_EQ(bombs.size(), 1u);
    // The bomb's tile goes before the fuse burns out.
    bool cleared = false;
    for (const Json& e : quick.Events("remove"))
        for (const Json& cell : e["cells"])
            if (cell == bombs.front()["cell"]) {
                cleared = true;
                EXPECT_LT(e["ms"].get<int64_t>() - bombs.front()["ms"].get<int64_t>(), 71'000);
            }
    EXPECT_TRUE(cleared);
}

TEST(LevelBot, TheSameSeedPlaysTheSameGame) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    const LevelUnitData record = Classic(7, 8, 8, 4, 1);
    const BotRun a = Play(GameMode::Classic, 50, &record, *FindPlayerModel("average"), 7);
    const BotRun b = Play(GameMode::Classic, 50, &record, *FindPlayerModel("average"), 7);
    const BotRun c = Play(GameMode::Classic, 50, &record, *FindPlayerModel("average"), 8);
    EXPECT_EQ(a.log, b.log);
    EXPECT_NE(a.log, c.log);
}

// Worker processes change nothing but the wall time: the table is the same with one job or three.
TEST(Grading, JobsDoNotChangeTheFigures) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    GradeRequest request{.mode = GameMode::Classic,
                         .from = 5,
                         .to = 6,
                         .runs = 2,
                         .firstSeed = 11,
                         .model = FindPlayerModel("quick"),
                         .jobs = 1,
                         .assetPath = GameFixture::AssetPath()};
    std::ostringstream one, three;
    const auto serial = Grade(request);
    request.jobs = 3;
    const auto parallel = Grade(request);
    WriteGradeCsv(one, request, serial);
    WriteGradeCsv(three, request, parallel);
    EXPECT_EQ(one.str(), three.str());
    ASSERT_EQ(serial.size(), 2u);
    EXPECT_EQ(serial[0].level, 5);
    EXPECT_EQ(serial[0].runs, 2);
}

// ---------------------------------------------------------------- the models

TEST(PlayerModel, Log2IsExactAtPowersOfTwoAndLinearBetween) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 0},   {2, 100}, {3, 150},    {4, 200},
                                                 {6, 250}, {8, 300}, {1024, 1000}};
    for (auto [x, expected] : cases) EXPECT_EQ(Log2Times100(x), expected) << x;
}

TEST(PlayerModel, ThinkingGrowsWithWhatMustBeScanned) {
    for (const PlayerModel& model : PlayerModels()) {
        SCOPED_TRACE(model.name);
        const SetScan base{
            .tiles = 30, .tilesInSets = 6, .faces = 8, .setSize = 2, .turns = 0, .pathCells = 2};
        const int32_t t = ThinkMs(model, base);
        SetScan more = base;
        more.tiles = 60;
        EXPECT_GT(ThinkMs(model, more), t) << "more tiles";
        more = base;
        more.faces = 16;
        EXPECT_GT(ThinkMs(model, more), t) << "more faces";
        more = base;
        more.turns = 2;
        more.pathCells = 9;
        EXPECT_GT(ThinkMs(model, more), t) << "a longer path";
        more = base;
        more.tilesInSets = 2;
        EXPECT_GT(ThinkMs(model, more), t) << "fewer sets to find";
        more = base;
        more.setSize = 3;
        EXPECT_GT(ThinkMs(model, more), t) << "two partners to find";
    }
    // The quick player is quicker on every board.
    const SetScan board{.tiles = 48, .tilesInSets = 8, .faces = 12, .setSize = 3, .turns = 1, .pathCells = 6};
    EXPECT_LT(ThinkMs(*FindPlayerModel("quick"), board), ThinkMs(*FindPlayerModel("average"), board));
}

TEST(PlayerModel, JitterStaysWithinItsBand) {
    const PlayerModel& model = *FindPlayerModel("average");
    const SetScan board{.tiles = 40, .tilesInSets = 6, .faces = 10, .setSize = 2, .turns = 1, .pathCells = 5};
    const int32_t plain = ThinkMs(model, board);
    RandomGenerator rng(3);
    for (int i = 0; i < 200; ++i) {
        const int32_t t = ThinkMs(model, board, rng);
        EXPECT_GE(t, plain * (100 - model.jitterPercent) / 100);
        EXPECT_LE(t, plain * (100 + model.jitterPercent) / 100 + 1);
    }
}

}  // namespace
}  // namespace tp::lab
