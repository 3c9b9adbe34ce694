// The matchable set and shuffling on real boards: the quiet reshuffle of a deal without a move, the animated
// one after the last joinable set is taken, the shuffle prop, and what every shuffle keeps (the face counts,
// and a reported set that the player can really take).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "board/TileSet.h"
#include "game_data/GameData.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using testing::GameFixture;

constexpr int32_t kLevel = 20;  // past the tutorials, no free hints
constexpr float kFrame = 1.0f / 60.0f;

LevelUnitData LinkLevel(LevelType type) {
    LevelUnitData level;
    level.levelType = type;
    level.assetType = 0;
    level.movement(0);
    level.bombCnt(0);
    level.maxAssetType(10);
    return level;
}

LevelUnitData ClassicLevel(int32_t column, int32_t row, int32_t maxAssetType = 10) {
    LevelUnitData level;
    level.assetType = 0;
    level.movement(0);
    level.bombCnt(0);
    level.maxAssetType(maxAssetType);
    level.column(column);
    level.row(row);
    return level;
}

std::map<int32_t, int32_t> FaceCounts(const BoardController& board) {
    std::map<int32_t, int32_t> counts;
    for (const GameTile* t : board.tileArr)
        if (t) ++counts[t->tileType];
    return counts;
}

std::vector<int32_t> Faces(const BoardController& board) {
    std::vector<int32_t> faces;
    for (const GameTile* t : board.tileArr)
        if (t) faces.push_back(t->tileType);
    return faces;
}

Button* ShuffleButton(GameFixture& game) {
    GameObject* o = game.gd().gameUI ? game.gd().gameUI->shuffleBtnObj : nullptr;
    return o ? o->GetComponent<Button>() : nullptr;
}

size_t Count(const std::vector<std::string>& list, const std::string& name) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), name));
}

bool LogSince(GameFixture& game, size_t mark, const std::string& line) {
    const auto& logs = game.headless().logs();
    for (size_t i = mark; i < logs.size(); ++i)
        if (logs[i].text == line) return true;
    return false;
}

// Taps the tiles in order and tells whether their removal started.
bool TakeByTaps(GameFixture& game, const std::vector<GameTile*>& set) {
    std::vector<int2> cells;
    for (const GameTile* tile : set) cells.push_back({tile->column, tile->row});
    for (int2 cell : cells) game.TapCell(cell.x, cell.y);
    for (int2 cell : cells) {
        const GameTile* tile = game.Tile(cell.x, cell.y);
        if (!tile || !tile->isCleaning) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the deal

// A Classic deal on a board of many faces sometimes has no joinable pair; the board is dealt again in place
// until one such deal comes up.
TEST(BoardShuffle, ADealWithoutAMoveIsReshuffledAtOnceWithoutAnimation) {
    GameFixture game(3);
    game.SetLevel(GameMode::Classic, kLevel, ClassicLevel(8, 10, 30));
    const size_t enterMark = game.headless().logs().size();
    game.Enter(GameMode::Classic, kLevel);
    BoardController& board = game.board();
    bool shuffled = LogSince(game, enterMark, "matchableTileList.Count < 2");
    for (int32_t attempt = 0; attempt < 400 && !shuffled; ++attempt) {
        const size_t mark = game.headless().logs().size();
        board.ReSetupTile();
        ASSERT_TRUE(game.headless().StepUntil(
            [&] { return LogSince(game, mark, "CheckMatchableAndShuffleTile"); }, 1.0f, kFrame));
        shuffled = LogSince(game, mark, "matchableTileList.Count < 2");
    }
    ASSERT_TRUE(shuffled) << "no deal without a joinable pair came up";
    game.ClearRecords();

    // Play starts at once: the set found is complete and the game takes taps.
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    ASSERT_EQ(board.matchableTileList.size(), 2u);
    for (const auto& [face, count] : FaceCounts(board)) EXPECT_EQ(count % 2, 0) << "face " << face;
    // The faces are shown at once, and the frames are never pulsed.
    if (GameFixture::HasAssets()) {
        const TileSet* set = game.gd().GetCurrentTileSetSpArr();
        ASSERT_NE(set, nullptr);
        for (const GameTile* tile : board.tileArr)
            if (tile) {
                EXPECT_EQ(tile->tileSprite->sprite, set->tileSpArr[static_cast<size_t>(tile->tileType)]);
            }
    }
    float smallestFrame = 1;
    for (int32_t frame = 0; frame < 90; ++frame) {
        game.Step(kFrame);
        for (const GameTile* tile : board.tileArr)
            if (tile) smallestFrame = std::min(smallestFrame, tile->tileFrame->transform().localScale.x);
    }
    EXPECT_EQ(smallestFrame, 1.0f);
    EXPECT_EQ(Count(game.Sounds(), "shuffle"), 0u);
    EXPECT_TRUE(TakeByTaps(game, board.matchableTileList));
}

// ---------------------------------------------------------------- in play

// Link 7 x 8 (interior columns 1..5, rows 1..6). Every face but one has a tile in the inner 3 x 4 block that
// is shut in by tiles of other faces, so only the face on three corners can be taken. Faces by row, top
// first.
// clang-format off
const std::vector<std::vector<int32_t>> kOneSetLeft = {
    {10, 7, 8, 9, 1},
    {3, 1, 2, 3, 9},
    {6, 7, 8, 9, 8},
    {5, 4, 5, 6, 7},
    {2, 1, 2, 3, 4},
    {10, 4, 5, 6, 10},
};
// clang-format on

void Paint(GameFixture& game, const std::vector<std::vector<int32_t>>& faces) {
    const int32_t top = static_cast<int32_t>(faces.size());
    for (int32_t line = 0; line < top; ++line)
        for (int32_t column = 1; column <= static_cast<int32_t>(faces[0].size()); ++column)
            game.SetFace(column, top - line,
                         faces[static_cast<size_t>(line)][static_cast<size_t>(column - 1)]);
    game.board().matchableTileList.clear();
}

TEST(BoardShuffle, TakingTheLastJoinableSetShufflesWithAnimationAndSound) {
    GameFixture game;
    game.SetLevel(GameMode::Link, kLevel, LinkLevel(LevelType::LevelType1));
    game.Enter(GameMode::Link, kLevel);
    BoardController& board = game.board();
    Paint(game, kOneSetLeft);
    std::vector<GameTile*> corners = {game.Tile(1, 1), game.Tile(5, 1), game.Tile(1, 6)};
    std::vector<GameTile*> found = board.GetMatchableTileList();
    std::sort(found.begin(), found.end());
    std::sort(corners.begin(), corners.end());
    ASSERT_EQ(found, corners) << "the picture should leave exactly one set";
    std::map<int32_t, int32_t> counts = FaceCounts(board);
    counts.erase(10);

    Button* shuffleButton = ShuffleButton(game);
    ASSERT_NE(shuffleButton, nullptr);
    ASSERT_TRUE(shuffleButton->interactable);
    game.ClearRecords();
    ASSERT_TRUE(TakeByTaps(game, {game.Tile(1, 1), game.Tile(5, 1), game.Tile(1, 6)}));

    // The shuffle starts once the set has shrunk away (0.5 s) and the check has come (0.1 s later).
    const double tapTime = game.engine().time();
    ASSERT_TRUE(game.headless().StepUntil([&] { return !shuffleButton->interactable; }, 1.0f, kFrame));
    const double shuffleTime = game.engine().time();
    EXPECT_NEAR(shuffleTime - tapTime, 0.6, 2 * kFrame);
    EXPECT_EQ(FaceCounts(board), counts);
    ASSERT_EQ(board.matchableTileList.size(), 3u) << "a full board of triples always gets a set";

    // Follow one tile whose face changed: its frame pulses twice, shrinks to nothing, and the new face is put
    // on at that moment.
    GameTile* watched = nullptr;
    for (int32_t line = 0; line < 6 && !watched; ++line)
        for (int32_t column = 1; column <= 5 && !watched; ++column) {
            GameTile* tile = game.Tile(column, 6 - line);
            if (tile &&
                tile->tileType != kOneSetLeft[static_cast<size_t>(line)][static_cast<size_t>(column - 1)])
                watched = tile;
        }
    ASSERT_NE(watched, nullptr);
    const SpritePtr oldSprite = watched->tileSprite->sprite;
    Transform& frame = watched->tileFrame->transform();
    double spriteChange = -1;
    double smallestAt = -1;
    float smallest = 2;
    bool tappedEarly = false;
    while (game.engine().time() < shuffleTime + 1.3) {
        const double t = game.engine().time() - shuffleTime;
        if (!tappedEarly && t >= 0.5) {
            // Taps are ignored for a second.
            tappedEarly = true;
            game.ClearRecords();
            game.TapCell(3, 3);
            EXPECT_FALSE(game.Tile(3, 3)->IsSelected());
            EXPECT_EQ(Count(game.Sounds(), "tileClick"), 0u);
        } else {
            game.Step(kFrame);
        }
        if (frame.localScale.x < smallest) {
            smallest = frame.localScale.x;
            smallestAt = game.engine().time() - shuffleTime;
        }
        if (spriteChange < 0 && watched->tileSprite->sprite != oldSprite)
            spriteChange = game.engine().time() - shuffleTime;
    }
    EXPECT_NEAR(smallest, 0.0f, 1e-4f);
    EXPECT_NEAR(smallestAt, 1.0, 2 * kFrame);
    if (GameFixture::HasAssets()) {
        EXPECT_NEAR(spriteChange, 1.0, 2 * kFrame);
    }
    EXPECT_NEAR(frame.localScale.x, 1.0f, 1e-4f);

    if (GameFixture::HasAssets()) {
        const auto& sounds = game.headless().sounds();
        auto it = std::find_if(sounds.begin(), sounds.end(),
                               [](const SoundRecord& s) { return s.name == "shuffle"; });
        ASSERT_NE(it, sounds.end());
        EXPECT_NEAR(it->time - shuffleTime, 1.0, 2 * kFrame);
    }
    // A tap after the second is taken; the prop buttons come back at 1.5 s.
    game.TapCell(3, 3);
    EXPECT_TRUE(game.Tile(3, 3)->IsSelected());
    EXPECT_FALSE(shuffleButton->interactable);
    game.Step(0.25f);
    EXPECT_TRUE(shuffleButton->interactable);
}

// ---------------------------------------------------------------- the searches

// Link 7 x 8, every face its own but a few. Face 50 sits at (1,1), (5,1), (2,2) beside a hole at (2,3) that
// tiles shut in, and (5,6). The search collects the first three in cell order, finds that (2,2) cannot be
// reached, drops those three and never comes back to them, so the set (1,1), (5,1), (5,6) goes unseen. The
// face itself is not given up: face 51, whose first three fail the same way (beside a hole at (4,4)), is
// collected again from its fourth tile on and its last three are found.
TEST(BoardShuffle, LinkSearchNeverComesBackToDroppedTiles) {
    GameFixture game;
    game.SetLevel(GameMode::Link, kLevel, LinkLevel(LevelType::LevelType1));
    game.Enter(GameMode::Link, kLevel);
    BoardController& board = game.board();
    game.SetAllFacesDistinct();
    game.RemoveTile(2, 3);
    game.RemoveTile(4, 4);
    for (int2 cell : {int2{1, 1}, int2{5, 1}, int2{2, 2}, int2{5, 6}}) game.SetFace(cell.x, cell.y, 50);
    board.matchableTileList.clear();
    game.Step(kFrame);
    EXPECT_TRUE(board.CalculateMatchableTileList().empty());

    for (int2 cell : {int2{3, 1}, int2{5, 2}, int2{4, 3}, int2{1, 5}, int2{2, 6}, int2{3, 6}})
        game.SetFace(cell.x, cell.y, 51);
    std::vector<GameTile*> found = board.CalculateMatchableTileList();
    std::vector<GameTile*> lastThree = {game.Tile(1, 5), game.Tile(2, 6), game.Tile(3, 6)};
    std::sort(found.begin(), found.end());
    std::sort(lastThree.begin(), lastThree.end());
    EXPECT_EQ(found, lastThree);

    // The unseen set of face 50 joins all the same: the player can take it.
    EXPECT_TRUE(TakeByTaps(game, {game.Tile(1, 1), game.Tile(5, 1), game.Tile(5, 6)}));
}

// Classic 6 x 6 (interior 4 x 4), faces of their own except three pairs: W at (1,1) and the shut-in (2,3);
// X at (4,1), the shut-in (3,2) and (4,4); Z at (1,2) and (1,3). W comes first in cell order but joins
// nothing; X is next, and its first partner in cell order that joins is (4,4).
TEST(BoardShuffle, ClassicSearchTakesTheFirstTileWithAPartnerAndItsFirstJoinablePartner) {
    GameFixture game;
    game.SetLevel(GameMode::Classic, kLevel, ClassicLevel(6, 6));
    game.Enter(GameMode::Classic, kLevel);
    BoardController& board = game.board();
    game.SetAllFacesDistinct();
    for (int2 cell : {int2{1, 1}, int2{2, 3}}) game.SetFace(cell.x, cell.y, 60);
    for (int2 cell : {int2{4, 1}, int2{3, 2}, int2{4, 4}}) game.SetFace(cell.x, cell.y, 61);
    for (int2 cell : {int2{1, 2}, int2{1, 3}}) game.SetFace(cell.x, cell.y, 62);
    board.matchableTileList.clear();

    const std::vector<GameTile*> expected = {game.Tile(4, 1), game.Tile(4, 4)};
    EXPECT_EQ(board.CalculateMatchableTileList(), expected);
    EXPECT_EQ(board.GetMatchableTileList(), expected);
    // Cached: a later change of the board is not seen until the set is emptied.
    game.SetFace(4, 4, 70);
    EXPECT_EQ(board.GetMatchableTileList(), expected);
    board.matchableTileList.clear();
    const std::vector<GameTile*> z = {game.Tile(1, 2), game.Tile(1, 3)};
    EXPECT_EQ(board.GetMatchableTileList(), z);
}

// ---------------------------------------------------------------- what every shuffle keeps

struct LayoutCase {
    const char* name;
    GameMode mode;
    LevelUnitData level;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class EveryShuffle : public ::testing::TestWithParam<LayoutCase> {};

// Three shuffle props in a row on boards of several seeds. After each: every face keeps its count (a multiple
// of the set size) and the set reported is taken by real taps.
TEST_P(EveryShuffle, KeepsTheFaceCountsAndReportsASetThatJoins) {
    const LayoutCase& c = GetParam();
    const size_t setSize = c.mode == GameMode::Link ? 3 : 2;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameFixture game(seed);
        game.SetLevel(c.mode, kLevel, c.level);
        game.Enter(c.mode, kLevel);
        game.gd().currentPlayerData.shuffle(100);
        BoardController& board = game.board();
        for (int32_t round = 0; round < 3; ++round) {
            ASSERT_TRUE(game.headless().StepUntil(
                [&] { return game.gd().currentGameState == GameState::normal; }, 3.0f, kFrame));
            std::map<int32_t, int32_t> counts = FaceCounts(board);
            for (const auto& [face, count] : counts)
                ASSERT_EQ(count % static_cast<int32_t>(setSize), 0) << "face " << face;
            board.ShuffleBtnClick();
            EXPECT_EQ(game.gd().currentPlayerData.shuffle(), 99 - round);
            EXPECT_EQ(FaceCounts(board), counts);
            const std::vector<GameTile*> set = board.matchableTileList;
            if (set.size() < setSize) continue;  // 256 passes without a set: possible, never seen on these
            ASSERT_EQ(set.size(), setSize);
            for (const GameTile* tile : set) EXPECT_EQ(tile->tileType, set[0]->tileType);
            game.Step(1.0f + kFrame);  // taps wait a second after a shuffle
            ASSERT_TRUE(TakeByTaps(game, set)) << "round " << round;
            game.Step(1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, EveryShuffle,
    ::testing::Values(LayoutCase{"Link1", GameMode::Link, LinkLevel(LevelType::LevelType1)},
                      LayoutCase{"Link2", GameMode::Link, LinkLevel(LevelType::LevelType2)},
                      LayoutCase{"Link3", GameMode::Link, LinkLevel(LevelType::LevelType3)},
                      LayoutCase{"Link4", GameMode::Link, LinkLevel(LevelType::LevelType4)},
                      LayoutCase{"Link5", GameMode::Link, LinkLevel(LevelType::LevelType5)},
                      LayoutCase{"Link6", GameMode::Link, LinkLevel(LevelType::LevelType6)},
                      LayoutCase{"Link7", GameMode::Link, LinkLevel(LevelType::LevelType7)},
                      LayoutCase{"Link8", GameMode::Link, LinkLevel(LevelType::LevelType8)},
                      LayoutCase{"Link9", GameMode::Link, LinkLevel(LevelType::LevelType9)},
                      LayoutCase{"Classic6x6", GameMode::Classic, ClassicLevel(6, 6)},
                      LayoutCase{"Classic7x8", GameMode::Classic, ClassicLevel(7, 8)},
                      LayoutCase{"Classic9x8", GameMode::Classic, ClassicLevel(9, 8, 14)},
                      LayoutCase{"Classic9x10", GameMode::Classic, ClassicLevel(9, 10, 14)},
                      LayoutCase{"Classic10x10", GameMode::Classic, ClassicLevel(10, 10, 30)}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(BoardShuffle, ABoardThatCanHoldNoSetIsLeftAfterTheLastPass) {
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        SCOPED_TRACE(mode == GameMode::Link ? "Link" : "Classic");
        GameFixture game;
        game.SetLevel(mode, kLevel,
                      mode == GameMode::Link ? LinkLevel(LevelType::LevelType9) : ClassicLevel(9, 10));
        game.Enter(mode, kLevel);
        BoardController& board = game.board();
        game.SetAllFacesDistinct();
        board.matchableTileList.clear();
        std::vector<int32_t> before = Faces(board);
        std::sort(before.begin(), before.end());
        board.ShuffleTile(false);
        std::vector<int32_t> after = Faces(board);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(board.matchableTileList.empty());
        EXPECT_TRUE(board.GetMatchableTileList().empty());
    }
}

// ---------------------------------------------------------------- the shuffle prop

class ShuffleProp : public ::testing::TestWithParam<GameMode> {
protected:
    void SetUp() override {
        const GameMode mode = GetParam();
        game.SetLevel(mode, kLevel,
                      mode == GameMode::Link ? LinkLevel(LevelType::LevelType1) : ClassicLevel(6, 6));
        game.Enter(mode, kLevel);
        PlayerData& record = game.gd().currentPlayerData;
        record.isClickShuffle = record.isClickShuffleClassic = false;
    }
    bool FirstUseFlag() {
        const PlayerData& record = game.gd().currentPlayerData;
        return GetParam() == GameMode::Link ? record.isClickShuffle : record.isClickShuffleClassic;
    }
    GameFixture game;
};

TEST_P(ShuffleProp, SpendsOneAndShufflesEvenWithASetOnTheBoard) {
    BoardController& board = game.board();
    game.gd().currentPlayerData.shuffle(2);
    ASSERT_EQ(board.GetMatchableTileList().size(), static_cast<size_t>(board.SetSize()));
    // A selection in progress is dropped.
    GameTile* selected = game.Tile(1, 1);
    game.TapCell(1, 1);
    ASSERT_TRUE(selected->IsSelected());
    const std::vector<int32_t> before = Faces(board);
    board.ShuffleBtnClick();
    EXPECT_EQ(game.gd().currentPlayerData.shuffle(), 1);
    EXPECT_TRUE(FirstUseFlag());
    EXPECT_NE(Faces(board), before);
    EXPECT_TRUE(board.selectList.empty());
    EXPECT_FALSE(selected->IsSelected());
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);
}

TEST_P(ShuffleProp, WithNoneLeftChangesNothingButTheFirstUseFlag) {
    BoardController& board = game.board();
    game.gd().currentPlayerData.shuffle(0);
    const std::vector<int32_t> before = Faces(board);
    board.ShuffleBtnClick();
    game.Step(kFrame);
    EXPECT_EQ(game.gd().currentPlayerData.shuffle(), 0);
    EXPECT_TRUE(FirstUseFlag());
    EXPECT_EQ(Faces(board), before);
    EXPECT_TRUE(ShuffleButton(game)->interactable);
}

TEST_P(ShuffleProp, DoesNothingWhilePausedOrOnAnEmptyBoard) {
    BoardController& board = game.board();
    game.gd().currentPlayerData.shuffle(2);
    const std::vector<int32_t> before = Faces(board);
    game.gd().currentGameState = GameState::pause;
    board.ShuffleBtnClick();
    EXPECT_EQ(Faces(board), before);
    EXPECT_EQ(game.gd().currentPlayerData.shuffle(), 2);
    EXPECT_FALSE(FirstUseFlag());

    game.gd().currentGameState = GameState::normal;
    for (int32_t column = 1; column < board.maxColumn - 1; ++column)
        for (int32_t row = 1; row < board.maxRow - 1; ++row) game.RemoveTile(column, row);
    board.matchableTileList.clear();
    game.Step(kFrame);
    ASSERT_EQ(game.gd().currentTileTotalCnt, 0);
    board.ShuffleBtnClick();
    EXPECT_EQ(game.gd().currentPlayerData.shuffle(), 2);
    EXPECT_FALSE(FirstUseFlag());
}

INSTANTIATE_TEST_SUITE_P(Board, ShuffleProp, ::testing::Values(GameMode::Link, GameMode::Classic),
                         [](const ::testing::TestParamInfo<GameMode>& info) {
                             return std::string(info.param == GameMode::Link ? "Link" : "Classic");
                         });

}  // namespace
}  // namespace tp
