// The hint and switch-set props and the auto-hint countdown on real boards, on the injected clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "PropsClockBombSupport.h"
#include "board/BoardOperations.h"
#include "game_data/Helper.h"
#include "platform/Random.h"
#include "platform/assets/AssetSupply.h"
#include "scenes/Scenes.h"

namespace tp::testing {
namespace {

// A Link board with exactly one joinable set of face 7 at cells (1,1), (2,1), (3,1); every other tile has a
// face of its own.
std::vector<GameTile*> ArrangeOneLinkSet(GameFixture& f) {
    f.SetAllFacesDistinct();
    std::vector<GameTile*> set;
    for (int32_t c = 1; c <= 3; ++c) {
        f.SetFace(c, 1, 7);
        set.push_back(f.Tile(c, 1));
    }
    f.board().matchableTileList = set;  // what the search finds on this board
    return set;
}

// The lowest frame scale each tile reaches while `seconds` are stepped.
std::map<GameTile*, float> LowestFrameScales(GameFixture& f, float seconds) {
    std::map<GameTile*, float> lowest;
    Watch(f, seconds, [&] {
        for (GameTile* t : f.board().tileArr)
            if (t) lowest[t] = std::min(lowest.count(t) ? lowest[t] : 1.0f, FrameScale(t));
    });
    return lowest;
}

bool AnyPulsed(const std::map<GameTile*, float>& lowest) {
    for (const auto& [tile, scale] : lowest)
        if (scale < 0.99f) return true;
    return false;
}

float ButtonScale(GameFixture& f) {
    return f.gd().gameUI->hintBtnObj->transform().localScale.x;
}

TEST(AutoHint, FreeHintOnEarlyLinkLevelsEveryFiveSecondsWithoutSpendingHints) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 5, LinkLevel());
    f.Enter(GameMode::Link, 5);
    BoardController& board = f.board();
    const std::vector<GameTile*> set = ArrangeOneLinkSet(f);
    const int32_t hints = f.gd().currentPlayerData.hint();
    board.StartHintCountDown();
    const float start = Seconds(f);
    f.ClearRecords();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const float due = start + BoardController::FREE_HINT_WAIT * static_cast<float>(round);
        EXPECT_FALSE(AnyPulsed(LowestFrameScales(f, due - 0.05f - Seconds(f))));
        // The hint, then its pulses.
        const auto lowest = LowestFrameScales(f, GameTile::HINT_EFFECT_TIME + 0.1f);
        for (GameTile* t : set) EXPECT_LT(lowest.at(t), 0.75f);
        for (const auto& [tile, scale] : lowest)
            if (std::find(set.begin(), set.end(), tile) == set.end()) {
                EXPECT_FLOAT_EQ(scale, 1.0f);
            }
        for (GameTile* t : set) EXPECT_FLOAT_EQ(FrameScale(t), 1.0f);
    }
    EXPECT_EQ(f.gd().currentPlayerData.hint(), hints);
    if (GameFixture::HasAssets()) {
        EXPECT_EQ(Count(f.Sounds(), "hint"), 6u);
    }  // one per pulse, three per hint
}

TEST(AutoHint, LaterLevelsPulseTheHintButtonEveryTenSecondsAndNoTile) {
    struct Case {
        GameMode mode;
        int32_t level;
    } cases[] = {{GameMode::Link, 6}, {GameMode::Classic, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture f;
        EnsurePropButtons(f);
        SkipButtonTutorials(f);
        f.SetLevel(c.mode, c.level, c.mode == GameMode::Link ? LinkLevel() : ClassicLevel());
        f.Enter(c.mode, c.level);
        BoardController& board = f.board();
        if (c.mode == GameMode::Link) ArrangeOneLinkSet(f);
        board.StartHintCountDown();
        const float start = Seconds(f);
        f.ClearRecords();
        bool tilePulsed = false;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            const float due = start + BoardController::ATTENTION_WAIT * static_cast<float>(round);
            float lowestButton = 1;
            auto watchAll = [&] {
                lowestButton = std::min(lowestButton, ButtonScale(f));
                for (GameTile* t : board.tileArr) tilePulsed = tilePulsed || (t && FrameScale(t) < 0.99f);
            };
            Watch(f, due - 0.05f - Seconds(f), watchAll);
            EXPECT_FLOAT_EQ(lowestButton, 1.0f);
            Watch(f, 0.9f, watchAll);
            EXPECT_LT(lowestButton, 0.85f);  // pulses to 0.8, twice in 0.8 s
            EXPECT_FLOAT_EQ(ButtonScale(f), 1.0f);
        }
        EXPECT_FALSE(tilePulsed);
        EXPECT_EQ(Count(f.Sounds(), "hint"), 0u);
        // Stopping the countdown mid-pulse puts the button back to its full size.
        Watch(f, start + 30.1f - Seconds(f), [] {});
        EXPECT_LT(ButtonScale(f), 1.0f);
        board.StopHintCountDown();
        EXPECT_FLOAT_EQ(ButtonScale(f), 1.0f);
    }
}

TEST(HintProp, ShowsTheSetSpendsOneHintAndCoolsTheButtonsDown) {
    GameFixture f;
    EnsurePropButtons(f);
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    const std::vector<GameTile*> set = ArrangeOneLinkSet(f);
    f.gd().currentPlayerData.hint(2);
    f.gd().currentPlayerData.isClickHint = false;
    board.Invoke(BoardOp::HintBtnClick, 0);
    f.headless().StepFrame(kFrame);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 1);
    EXPECT_TRUE(f.gd().currentPlayerData.isClickHint);
    for (Button* b : board.usePropNeedDisableBtns) EXPECT_FALSE(b->interactable);
    const auto lowest = LowestFrameScales(f, BoardController::HINT_COOLDOWN - 0.1f);
    for (GameTile* t : set) EXPECT_LT(lowest.at(t), 0.75f);
    for (Button* b : board.usePropNeedDisableBtns) EXPECT_FALSE(b->interactable);  // still cooling down
    f.Step(0.15f);
    for (Button* b : board.usePropNeedDisableBtns) EXPECT_TRUE(b->interactable);
    // The hint restarted the auto-hint countdown: the button pulses 10 s after the hint, not before.
    float lowestButton = 1;
    Watch(f, BoardController::ATTENTION_WAIT - 1.45f - 0.1f,
          [&] { lowestButton = std::min(lowestButton, ButtonScale(f)); });
    EXPECT_FLOAT_EQ(lowestButton, 1.0f);
}

TEST(HintProp, WithNoHintsLeftOnlyTheFirstUseFlagChanges) {
    GameFixture f;
    f.SetLevel(GameMode::Classic, 6, ClassicLevel());
    f.Enter(GameMode::Classic, 6);
    BoardController& board = f.board();
    f.SetAllFacesDistinct();
    f.SetFace(1, 1, 7);
    f.SetFace(2, 1, 7);
    board.matchableTileList = {f.Tile(1, 1), f.Tile(2, 1)};
    f.gd().currentPlayerData.hint(0);
    f.gd().currentPlayerData.isClickHintClassic = false;
    board.Invoke(BoardOp::HintBtnClick, 0);
    f.headless().StepFrame(kFrame);
    EXPECT_TRUE(f.gd().currentPlayerData.isClickHintClassic);
    EXPECT_FALSE(f.gd().currentPlayerData.isClickHint);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 0);
    EXPECT_FALSE(AnyPulsed(LowestFrameScales(f, 1.0f)));
    EXPECT_TRUE(PanelShown(f.gd().gameUI->getPropRewardPanel));
}

TEST(HintProp, IsSpentEvenWhenNoSetCanBeShown) {
    GameFixture f;
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    f.SetAllFacesDistinct();  // nothing joins
    board.matchableTileList.clear();
    f.gd().currentPlayerData.hint(1);
    board.Invoke(BoardOp::HintBtnClick, 0);
    f.headless().StepFrame(kFrame);
    EXPECT_EQ(f.gd().currentPlayerData.hint(), 0);
    for (Button* b : board.usePropNeedDisableBtns)
        EXPECT_TRUE(b->interactable);  // no cool-down without a set
    EXPECT_FALSE(AnyPulsed(LowestFrameScales(f, 1.0f)));
    EXPECT_FALSE(PanelShown(f.gd().gameUI->getPropRewardPanel));
}

TEST(Props, HintAndSwitchDoNothingWhilePausedOrOnAnEmptyBoard) {
    struct Case {
        const char* name;
        std::function<void(GameFixture&)> arrange;
    } cases[] = {
        {"short pause", [](GameFixture& f) { f.board().PauseForWhile(1.0f); }},
        {"paused by a panel", [](GameFixture& f) { f.gd().currentGameState = GameState::pause; }},
        {"empty board", [](GameFixture& f) { f.gd().currentTileTotalCnt = 0; }},
    };
    for (const Case& c : cases) {
        for (const char* prop : {BoardOp::HintBtnClick, BoardOp::SwitchSetBtnClick}) {
            SCOPED_TRACE(std::string(c.name) + " " + prop);
            GameFixture f;
            f.SetLevel(GameMode::Link, 6, LinkLevel());
            f.Enter(GameMode::Link, 6);
            ArrangeOneLinkSet(f);
            PlayerData& record = f.gd().currentPlayerData;
            record.hint(3);
            record.switchSet(3);
            record.isClickHint = record.isClickSwitch = false;
            const int32_t shown = record.choiseSet;
            c.arrange(f);
            f.board().Invoke(prop, 0);
            const auto lowest = LowestFrameScales(f, 0.8f);
            EXPECT_FALSE(AnyPulsed(lowest));
            EXPECT_EQ(record.hint(), 3);
            EXPECT_EQ(record.switchSet(), 3);
            EXPECT_FALSE(record.isClickHint || record.isClickSwitch);
            EXPECT_EQ(record.choiseSet, shown);
        }
    }
}

// The switch never shows the set on screen; from an empty pool 18 switches show each other set once, in
// random order, and the 19th refills the pool.
TEST(SwitchSet, EighteenSwitchesFromAnEmptyPoolShowTheOtherSetsOnce) {
    GameFixture f;
    EnsurePropButtons(f);
    f.SetLevel(GameMode::Link, 6, LinkLevel());
    f.Enter(GameMode::Link, 6);
    BoardController& board = f.board();
    PlayerData& record = f.gd().currentPlayerData;
    ASSERT_EQ(record.choiseSet, 2);  // the level's own set
    record.switchSetPoolList.reset();
    record.switchSet(30);
    record.isClickSwitch = false;
    GameTile* probe = f.Tile(2, 2);

    std::vector<int32_t> shown;
    int32_t previous = record.choiseSet;
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        board.Invoke(BoardOp::SwitchSetBtnClick, 0);
        f.headless().StepFrame(kFrame);
        const int32_t now = f.gd().currentPlayerData.choiseSet;
        EXPECT_NE(now, previous);
        EXPECT_EQ(f.gd().currentSet, now);
        EXPECT_EQ(f.gd().currentGameState, GameState::pause);  // 1.5 s of no taps
        shown.push_back(now);
        previous = now;
        f.Step(1.6f);  // the sweep is over (its last tile starts at most 1.2 s in)
        EXPECT_EQ(f.gd().currentGameState, GameState::normal);
        if (GameFixture::HasAssets()) {
            TileSet* set = f.gd().GetCurrentTileSetSpArr();
            ASSERT_NE(set, nullptr);
            for (GameTile* t : board.tileArr)
                if (t) {
                    ASSERT_EQ(t->tileSprite->sprite, set->tileSpArr.at(static_cast<size_t>(t->tileType)));
                }
        }
        EXPECT_FLOAT_EQ(FrameScale(probe), 1.0f);
    }
    EXPECT_EQ(f.gd().currentPlayerData.switchSet(), 30 - 18);
    EXPECT_TRUE(f.gd().currentPlayerData.isClickSwitch);
    std::set<int32_t> distinct(shown.begin(), shown.end());
    std::set<int32_t> others;
    for (int32_t s = 0; s < GameData::TILE_SET_COUNT; ++s)
        if (s != 2) others.insert(s);
    EXPECT_EQ(distinct, others);
    std::vector<int32_t> ascending(others.begin(), others.end());
    EXPECT_NE(shown, ascending);  // drawn at random, not handed out in order
    ASSERT_TRUE(f.gd().currentPlayerData.switchSetPoolList.has_value());
    EXPECT_TRUE(f.gd().currentPlayerData.switchSetPoolList->empty());

    // The 19th refills the pool with every set but the one on screen and takes one of them.
    board.Invoke(BoardOp::SwitchSetBtnClick, 0);
    f.headless().StepFrame(kFrame);
    const std::vector<int32_t>& pool = *f.gd().currentPlayerData.switchSetPoolList;
    EXPECT_EQ(pool.size(), 17u);
    EXPECT_NE(f.gd().currentPlayerData.choiseSet, previous);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), previous), 0);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), f.gd().currentPlayerData.choiseSet), 0);
}

TEST(SwitchSet, APoolHoldingTheShownSetDropsItAndDrawsOn) {
    struct Case {
        GameMode mode;
        std::vector<int32_t> pool;
        int32_t taken;  // -1: any set but the shown one, drawn from the refilled pool
    } cases[] = {
        {GameMode::Link, {2}, -1},          // only the shown set: dropped, refilled, one drawn
        {GameMode::Classic, {3, 3}, -1},    // twice the shown set
        {GameMode::Classic, {3, 11}, 11},   // the shown set and one other: the other one is taken
        {GameMode::Link, {40, -1, 2}, -1},  // numbers that name no set are dropped too
    };
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(::testing::PrintToString(c.pool) + " seed " + std::to_string(seed));
            GameFixture f(seed);
            SkipButtonTutorials(f);
            f.SetLevel(c.mode, 6, c.mode == GameMode::Link ? LinkLevel() : ClassicLevel());
            f.Enter(c.mode, 6);
            PlayerData& record = f.gd().currentPlayerData;
            const int32_t shown = c.mode == GameMode::Link ? record.choiseSet : record.choiseSetClassc;
            record.switchSetPoolList = c.pool;
            f.board().SwitchSet();
            const PlayerData& after = f.gd().currentPlayerData;
            const int32_t now = c.mode == GameMode::Link ? after.choiseSet : after.choiseSetClassc;
            EXPECT_NE(now, shown);
            EXPECT_GE(now, 0);
            EXPECT_LT(now, GameData::TILE_SET_COUNT);
            EXPECT_EQ(f.gd().currentSet, now);
            const std::vector<int32_t>& pool = *after.switchSetPoolList;
            if (c.taken >= 0) {
                // Drawn first or after the shown set was dropped: what is left is at most the shown set.
                EXPECT_EQ(now, c.taken);
                EXPECT_LE(pool.size(), 1u);
                EXPECT_EQ(std::count(pool.begin(), pool.end(), shown), static_cast<long>(pool.size()));
            } else {
                EXPECT_EQ(pool.size(), 17u);
                EXPECT_EQ(std::count(pool.begin(), pool.end(), shown), 0);
                EXPECT_EQ(std::count(pool.begin(), pool.end(), now), 0);
            }
        }
    }
}

// A supply with only some sets at hand, as the web game has before it fetched the others.
struct SetsAtHand : AssetSupply {
    std::set<int> atHand;
    std::vector<int> requested;
    bool TileSetAvailable(int number) override { return atHand.count(number) > 0; }
    void RequestTileSet(int number) override { requested.push_back(number); }
};

// The set drawn is not fetched yet and the walk from it reaches the set on screen first: the board changes to
// another set at hand all the same, the drawn one is asked for and stays the record's, and the random draws
// are those of a game that had every set.
TEST(SwitchSet, ASetNotFetchedYetShowsAnotherSetAtHandNotTheOneOnScreen) {
    if (!GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    struct Case {
        std::vector<int32_t> pool;  // one set: the one drawn
        std::set<int> atHand;       // set numbers (1 .. 19); the level's own set 3 is always one of them
        int32_t shown;              // index of the set the board changes to
    } cases[] = {
        {{1}, {3, 10}, 9},    // set 2 drawn; the walk meets set 3 (on screen) first, then set 10
        {{17}, {3, 19}, 18},  // set 18 drawn; set 19 follows it
        {{5}, {3, 1, 2}, 0},  // set 6 drawn; the walk wraps past the last set to set 1
        {{1}, {2, 3}, 1},     // the drawn set itself is at hand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pool));
        int32_t drawsAfter[2] = {0, 0};
        for (int withSupply = 0; withSupply < 2; ++withSupply) {
            GameFixture f(5);
            SkipButtonTutorials(f);
            f.SetLevel(GameMode::Link, 6, LinkLevel());
            SetsAtHand supply;
            supply.atHand = c.atHand;
            if (withSupply) f.engine().SetAssetSupply(&supply);
            f.Enter(GameMode::Link, 6);
            PlayerData& record = f.gd().currentPlayerData;
            ASSERT_EQ(record.choiseSet, 2);
            record.switchSetPoolList = c.pool;
            f.board().SwitchSet();
            f.Step(1.6f);  // the sweep is over
            EXPECT_EQ(f.gd().currentPlayerData.choiseSet, c.pool[0]);
            drawsAfter[withSupply] = Random::Range(0, 1 << 30);
            if (!withSupply) continue;
            EXPECT_EQ(f.gd().currentSet, c.shown);
            const bool drawnAtHand = c.atHand.count(c.pool[0] + 1) > 0;
            // (The next level's set is asked for too, when the level starts.)
            const auto asked = std::count(supply.requested.begin(), supply.requested.end(), c.pool[0] + 1);
            EXPECT_EQ(asked > 0, !drawnAtHand);
            TileSet* set = f.gd().GetCurrentTileSetSpArr();
            ASSERT_NE(set, nullptr);
            for (GameTile* t : f.board().tileArr)
                if (t) {
                    ASSERT_EQ(t->tileSprite->sprite, set->tileSpArr.at(static_cast<size_t>(t->tileType)));
                }
            f.engine().SetAssetSupply(nullptr);
        }
        EXPECT_EQ(drawsAfter[0], drawsAfter[1]) << "the supply changed the random draws";
    }
}

// Each tile flips (frame to 0 and back) after (a diagonal distance from one corner) x 0.06 s; a tile taken
// off the board during the sweep is skipped.
TEST(SwitchSet, SweepsDiagonallyFromOneCorner) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        GameFixture f(seed);
        f.SetLevel(GameMode::Link, 6, LinkLevel());
        f.Enter(GameMode::Link, 6);
        BoardController& board = f.board();
        board.selectList.push_back(f.Tile(1, 1));
        f.Tile(1, 1)->IsSelected(true);
        const float start = Seconds(f);
        board.SwitchSet();
        EXPECT_TRUE(board.selectList.empty());
        EXPECT_FALSE(f.Tile(1, 1)->IsSelected());
        f.RemoveTile(5, 6);
        std::map<GameTile*, float> firstShrink;
        Watch(f, 1.8f, [&] {
            for (GameTile* t : board.tileArr)
                if (t && !firstShrink.count(t) && FrameScale(t) < 0.999f) firstShrink[t] = Seconds(f) - start;
        });
        int32_t tiles = 0;
        for (GameTile* t : board.tileArr) tiles += t ? 1 : 0;
        ASSERT_EQ(static_cast<int32_t>(firstShrink.size()), tiles);
        const int32_t C = board.maxColumn, R = board.maxRow;
        int matching = 0;
        for (int d = 0; d < 4; ++d) {
            bool all = true;
            for (const auto& [t, at] : firstShrink) {
                const int32_t steps[] = {t->column + t->row, R + t->column - t->row, C + t->row - t->column,
                                         C + R - t->column - t->row};
                const float delay = static_cast<float>(steps[d]) * 0.06f;
                // The frame starts shrinking in the first frame after the delay has passed.
                all = all && at > delay - 1e-4f && at <= delay + 2 * kFrame + 1e-4f;
            }
            matching += all ? 1 : 0;
        }
        EXPECT_EQ(matching, 1);
        for (GameTile* t : board.tileArr)
            if (t) {
                EXPECT_FLOAT_EQ(FrameScale(t), 1.0f);
            }
    }
}

}  // namespace
}  // namespace tp::testing
