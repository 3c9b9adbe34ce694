// The turn loop through real taps on a dealt board: the selection rules of both modes, the timelines of a
// removal, and the completion of a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/Helper.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/render/Renderers.h"
#include "popups/StarDisplay.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"
#include "testing/RecordingServices.h"

namespace tp {
namespace {

using testing::GameFixture;
using Strings = std::vector<std::string>;

// Column and row are grid coordinates as TapCell and SetFace take them. Nothing checks their
// range, so a test can name ring cells such as (0,0) or cells off the grid such as (-2,1). The
// defaulted comparison lets EXPECT_EQ compare whole lists of cells.
struct Cell {
    int32_t column;
    int32_t row;
    friend bool operator==(Cell, Cell) = default;
};

// Googletest picks this up for its failure messages, so a wrong selection is printed as (2,1) and
// not as raw bytes.
std::ostream& operator<<(std::ostream& out, Cell c) {
    return out << '(' << c.column << ',' << c.row << ')';
}

constexpr int32_t kLevel = 6;  // past the tutorials; the clock runs

// Link: 7 x 8 grid, interior columns 1..5, rows 1..6.
LevelUnitData LinkLevel(int32_t movement = 0) {
    LevelUnitData level;
    level.levelType = LevelType::LevelType1;
    level.assetType = 0;
    level.maxAssetType(5);
    level.movement(movement);
    level.bombCnt(0);
    return level;
}

// Classic: interior columns 1..column-2, rows 1..row-2.
LevelUnitData ClassicLevel(int32_t column = 6, int32_t row = 6, int32_t movement = 0) {
    LevelUnitData level;
    level.assetType = 0;
    level.maxAssetType(5);
    // The counts include the border ring. The default 6 by 6 level has interior cells 1..4 both
    // ways, 16 tiles; 4 by 4 leaves 1..2, just four tiles.
    level.column(column);
    level.row(row);
    level.movement(movement);
    level.bombCnt(0);
    return level;
}

// A board of the mode where every tile has a face of its own except `sameFace` (face 1) and one spare set on
// the right edge (face 9), which keeps a matchable set on the board so that no shuffle follows a removal,
// with `emptied` taken off the board.
void Prepare(GameFixture& game, GameMode mode, const LevelUnitData& level, const std::vector<Cell>& sameFace,
             const std::vector<Cell>& emptied = {}) {
    game.SetLevel(mode, kLevel, level);
    game.Enter(mode, kLevel);
    // The order matters, because a later SetFace overrides an earlier one. Distinct faces come
    // first, then the spare set, then `sameFace`. A case that lists a spare cell in `sameFace`
    // would break up the spare set.
    game.SetAllFacesDistinct();
    // Link removes threes and Classic pairs, so the spare set has three or two tiles. The Classic
    // cells lie in column 4, which is interior on the default 6 by 6 level but does not exist on a
    // 4 by 4 one; tests on that size set the board up themselves.
    const std::vector<Cell> spare = mode == GameMode::Link ? std::vector<Cell>{{5, 4}, {5, 5}, {5, 6}}
                                                           : std::vector<Cell>{{4, 1}, {4, 2}};
    for (Cell c : spare) game.SetFace(c.column, c.row, 9);
    for (Cell c : sameFace) game.SetFace(c.column, c.row, 1);
    for (Cell c : emptied) game.RemoveTile(c.column, c.row);
}

// Keeps the order of selection, so comparing the result also checks which tile was picked first.
std::vector<Cell> Selected(BoardController& board) {
    std::vector<Cell> out;
    for (const GameTile* t : board.selectList) out.push_back({t->column, t->row});
    return out;
}

// A removed tile stays in `tileArr` with `isCleaning` set until it has shrunk away; after that its
// cell is null. The count therefore has to be taken soon after the tap, and null entries have to
// be skipped.
int32_t Cleaning(BoardController& board) {
    return static_cast<int32_t>(std::count_if(board.tileArr.begin(), board.tileArr.end(),
                                              [](const GameTile* t) { return t && t->isCleaning; }));
}

// ---------------------------------------------------------------- the selection rules

struct TapCase {
    // Also used as the suffix of the test's name, so it must be unique and hold just letters and
    // digits.
    const char* name;
    GameMode mode;
    std::vector<Cell> sameFace = {};   // face 1; every other tile has a face of its own
    // Set after Prepare, so it wins over the distinct faces and the spare set.
    std::vector<Cell> otherFace = {};  // face 2
    std::vector<Cell> emptied = {};    // cells taken off the board
    std::vector<Cell> taps = {};
    // In the order of the taps. Left out, it expects an empty selection, which is the outcome of a
    // deselection, of a refusal and of a removal alike.
    std::vector<Cell> selectedAfter = {};
    int32_t removing = 0;  // tiles shrinking away after the taps
    // The whole sequence in order. A tap that selects gives tileClick; the tap that completes a
    // set gives tileClear in its place, and a refused one tileShake. Deselecting and tapping
    // nothing add no entry.
    Strings sounds = {};
    // The modes differ here: Link expects a Pop for a selected tile, while Classic expects nothing
    // until a pair is removed or refused.
    Strings vibrations = {};
};

// Googletest finds this by argument lookup and prints the case by its name; without it the
// parameter would be dumped as bytes.
void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state of its own. The test body builds a new GameFixture for each case, so no selection
// or sound carries over from one case to the next.
class SelectionRules : public ::testing::TestWithParam<TapCase> {};

// No time is stepped after the last tap, so a removal is seen while its tiles are still shrinking
// and still counted by Cleaning.
TEST_P(SelectionRules, TapsThroughTheInputPath) {
    const TapCase& c = GetParam();
    GameFixture game;
    Prepare(game, c.mode, c.mode == GameMode::Link ? LinkLevel() : ClassicLevel(), c.sameFace, c.emptied);
    for (Cell o : c.otherFace) game.SetFace(o.column, o.row, 2);
    for (Cell tap : c.taps) game.TapCell(tap.column, tap.row);

    BoardController& board = game.board();
    EXPECT_EQ(Selected(board), c.selectedAfter);
    EXPECT_EQ(Cleaning(board), c.removing);
    // The list, the tile's own flag and its glow must agree on the whole board. Checking just the
    // tapped cells would miss a glow left behind on a tile that a restart or a refusal dropped.
    for (const GameTile* t : board.tileArr) {
        if (!t) continue;
        const bool inList =
            std::find(board.selectList.begin(), board.selectList.end(), t) != board.selectList.end();
        EXPECT_EQ(t->IsSelected(), inList) << "tile " << Cell{t->column, t->row};
        EXPECT_EQ(t->selectedEffect->activeSelf(), inList) << "glow of " << Cell{t->column, t->row};
    }
    // Sounds are compared just where the assets are present; the vibrations are checked either
    // way.
    if (GameFixture::HasAssets()) {
        EXPECT_EQ(game.Sounds(), c.sounds);
    }
    EXPECT_EQ(game.Vibrations(), c.vibrations);
}

// The sounds of a case in which one tile gets selected and nothing louder follows, with or without
// a second tap that deselects it.
const Strings kClick{"tileClick"};

// The two Classic path cases on the 6 by 6 grid: (1,4) to (4,4) goes up to ring row 5, across and
// down, two turns, and is removed. From (3,3) the emptied (3,4) opens the way up to row 5, then
// left to column 0, down to row 2 and right to (1,2); that is three turns, so the pair is refused.
// Without the emptied cell it would be a blocked pair, not a test of the turn limit.
INSTANTIATE_TEST_SUITE_P(
    Board, SelectionRules,
    ::testing::Values(
        // Both modes: the first tile is selected; a second tap on it deselects silently.
        TapCase{.name = "LinkFirstTileSelects",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}},
                .taps = {{1, 1}},
                .selectedAfter = {{1, 1}},
                .sounds = kClick,
                .vibrations = {"Pop"}},
        TapCase{.name = "ClassicFirstTileSelects",
                .mode = GameMode::Classic,
                .sameFace = {{1, 1}},
                .taps = {{1, 1}},
                .selectedAfter = {{1, 1}},
                .sounds = kClick},
        TapCase{.name = "LinkTapAgainDeselects",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}},
                .taps = {{1, 1}, {1, 1}},
                .sounds = kClick,
                .vibrations = {"Pop"}},
        TapCase{.name = "ClassicTapAgainDeselects",
                .mode = GameMode::Classic,
                .sameFace = {{1, 1}},
                .taps = {{1, 1}, {1, 1}},
                .sounds = kClick},
        // Another face restarts the selection with the tapped tile.
        TapCase{.name = "LinkOtherFaceRestarts",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}},
                .otherFace = {{2, 1}},
                .taps = {{1, 1}, {2, 1}},
                .selectedAfter = {{2, 1}},
                .sounds = {"tileClick", "tileClick"},
                .vibrations = {"Pop", "Pop"}},
        TapCase{.name = "ClassicOtherFaceRestarts",
                .mode = GameMode::Classic,
                .sameFace = {{1, 1}},
                .otherFace = {{2, 1}},
                .taps = {{1, 1}, {2, 1}},
                .selectedAfter = {{2, 1}},
                .sounds = {"tileClick", "tileClick"}},
        TapCase{.name = "LinkOtherFaceAfterTwoRestarts",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}, {2, 1}},
                .otherFace = {{3, 1}},
                .taps = {{1, 1}, {2, 1}, {3, 1}},
                .selectedAfter = {{3, 1}},
                .sounds = {"tileClick", "tileClick", "tileClick"},
                .vibrations = {"Pop", "Pop", "Pop"}},
        // Link: a joinable second tile is selected, also through a same-face tile the first reaches.
        TapCase{.name = "LinkJoinedSecondSelects",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}, {2, 1}},
                .taps = {{1, 1}, {2, 1}},
                .selectedAfter = {{1, 1}, {2, 1}},
                .sounds = {"tileClick", "tileClick"},
                .vibrations = {"Pop", "Pop"}},
        TapCase{.name = "LinkSecondThroughReachableSameFace",
                .mode = GameMode::Link,
                .sameFace = {{1, 3}, {2, 3}, {3, 3}},
                .taps = {{1, 3}, {3, 3}},
                .selectedAfter = {{1, 3}, {3, 3}},
                .sounds = {"tileClick", "tileClick"},
                .vibrations = {"Pop", "Pop"}},
        TapCase{.name = "LinkUnreachableSecondRefused",
                .mode = GameMode::Link,
                .sameFace = {{3, 3}, {3, 5}},
                .taps = {{3, 3}, {3, 5}},
                .sounds = {"tileClick", "tileShake"},
                .vibrations = {"Pop", "Nope"}},
        // Link: the third tile removes the set, or refuses it when it cannot reach the first.
        TapCase{.name = "LinkThirdRemovesTheSet",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}, {2, 1}, {3, 1}},
                .taps = {{1, 1}, {2, 1}, {3, 1}},
                .removing = 3,
                .sounds = {"tileClick", "tileClick", "tileClear"},
                .vibrations = {"Pop", "Pop", "Peek"}},
        TapCase{.name = "LinkUnreachableThirdRefused",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}, {2, 1}, {3, 3}},
                .taps = {{1, 1}, {2, 1}, {3, 3}},
                .sounds = {"tileClick", "tileClick", "tileShake"},
                .vibrations = {"Pop", "Pop", "Nope"}},
        TapCase{.name = "LinkTileBeingRemovedIgnored",
                .mode = GameMode::Link,
                .sameFace = {{1, 1}, {2, 1}, {3, 1}},
                .taps = {{1, 1}, {2, 1}, {3, 1}, {1, 1}},
                .removing = 3,
                .sounds = {"tileClick", "tileClick", "tileClear"},
                .vibrations = {"Pop", "Pop", "Peek"}},
        // Classic: a pair joined within two turns is removed; three turns are refused.
        TapCase{.name = "ClassicAdjacentPairRemoved",
                .mode = GameMode::Classic,
                .sameFace = {{1, 1}, {2, 1}},
                .taps = {{1, 1}, {2, 1}},
                .removing = 2,
                .sounds = {"tileClick", "tileClear"},
                .vibrations = {"Vibrate(100)"}},
        TapCase{.name = "ClassicTwoTurnPairRemoved",
                .mode = GameMode::Classic,
                .sameFace = {{1, 4}, {4, 4}},
                .taps = {{1, 4}, {4, 4}},
                .removing = 2,
                .sounds = {"tileClick", "tileClear"},
                .vibrations = {"Vibrate(100)"}},
        TapCase{.name = "ClassicThreeTurnPairRefused",
                .mode = GameMode::Classic,
                .sameFace = {{1, 2}, {3, 3}},
                .emptied = {{3, 4}},
                .taps = {{1, 2}, {3, 3}},
                .sounds = {"tileClick", "tileShake"},
                .vibrations = {"Nope"}},
        TapCase{.name = "ClassicBlockedPairRefused",
                .mode = GameMode::Classic,
                .sameFace = {{2, 2}, {3, 3}},
                .taps = {{2, 2}, {3, 3}},
                .sounds = {"tileClick", "tileShake"},
                .vibrations = {"Nope"}},
        // Taps that hit no tile do nothing.
        TapCase{
            .name = "EmptyCellDoesNothing", .mode = GameMode::Link, .emptied = {{1, 1}}, .taps = {{1, 1}}},
        TapCase{.name = "BorderRingDoesNothing", .mode = GameMode::Link, .taps = {{0, 0}, {6, 3}, {2, 7}}},
        TapCase{.name = "OutsideTheGridDoesNothing",
                .mode = GameMode::Classic,
                .taps = {{-2, 1}, {1, 9}, {12, 12}}}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST(BoardTaps, RefusedSetWobblesEverySelectedTile) {
    GameFixture game;
    Prepare(game, GameMode::Link, LinkLevel(), {{1, 1}, {2, 1}, {3, 3}});
    game.TapCell(1, 1);
    game.TapCell(2, 1);
    game.TapCell(3, 3);
    game.Step(0.04f);  // inside the first swing of the wobble
    // The angle must be positive, so the sample has to fall in the first swing; after that the
    // wobble turns back. The two tiles selected earlier must move as well as the one just refused.
    for (Cell c : {Cell{1, 1}, Cell{2, 1}, Cell{3, 3}})
        EXPECT_GT(game.Tile(c.column, c.row)->transform().localRotationZ, 1.0f) << c;
    // An untouched neighbour shows that the wobble is limited to the set.
    EXPECT_FLOAT_EQ(game.Tile(4, 1)->transform().localRotationZ, 0.0f);
    game.Step(0.3f);
    for (Cell c : {Cell{1, 1}, Cell{2, 1}, Cell{3, 3}})
        EXPECT_NEAR(game.Tile(c.column, c.row)->transform().localRotationZ, 0.0f, 1e-3f) << c;
}

TEST(BoardTaps, CellOfALocalPointRoundsHalvesToEven) {
    GameFixture game;
    game.SetLevel(GameMode::Link, kLevel, LinkLevel());
    game.Enter(GameMode::Link, kLevel);
    BoardController& board = game.board();
    // 178.57 cut to a whole number. The points below are built from 178, so the test stops here if
    // the size differs.
    ASSERT_EQ(board.tileSize, 178);  // 1250 / 7
    const float half = 178.0f / 2;
    // Worked through: x = 178 + 89 = 267 is 1.5 cells and goes up to 2, while y = 534 - 89 = 445
    // is 2.5 cells and goes down to 2. Rounding halves up would give row 3.
    EXPECT_EQ(board.GetTilePosByMouseLocalPos({1 * 178 + half, 3 * 178 - half, 0}), TilePos(2, 2));
    // Here x = 445 is 2.5 cells and gives 2, and y = 712 - 89 = 623 is 3.5 cells and gives 4.
    EXPECT_EQ(board.GetTilePosByMouseLocalPos({2 * 178 + half, 4 * 178 - half, 0}), TilePos(2, 4));
    // One unit to either side of the half there is no tie: 444 / 178 is just under 2.5 and gives
    // 2, 446 / 178 just over it and gives 3.
    EXPECT_EQ(board.GetTilePosByMouseLocalPos({2 * 178 + half - 1, 0, 0}), TilePos(2, 0));
    EXPECT_EQ(board.GetTilePosByMouseLocalPos({2 * 178 + half + 1, 0, 0}), TilePos(3, 0));
    // A tap between two cells of the board reaches the even-numbered one through the input path.
    game.SetAllFacesDistinct();
    // The local point (445, 178) lies halfway between columns 2 and 3 in row 1. It is turned into
    // world space because TapWorld takes a world position.
    const Vec3 between = board.transform().TransformPoint({2 * 178 + half, 1 * 178, 0});
    game.headless().TapWorld(between);
    game.headless().StepFrame();
    ASSERT_EQ(board.selectList.size(), 1u);
    EXPECT_EQ(board.selectList[0]->column, 2);
}

// ---------------------------------------------------------------- removal timelines

std::vector<Vec3> LinePoints(GameFixture& game) {
    // Joins the points of all lines into one list. Which line a point belongs to is lost, so this
    // serves to ask whether a point is drawn at all.
    std::vector<Vec3> out;
    for (GameObject* line : game.BoardChildren("Line")) {
        const auto& p = line->GetComponent<LineRenderer>()->positions;
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Each change is caught between two samples: the lines go between 0.30 and 0.38 s, the tiles
// between 0.46 and 0.54 s, and the stars arrive between 1.10 and 1.20 s. Changing one step shifts
// all the later samples.
TEST(BoardRemoval, LinkTimeline) {
    GameFixture game;
    Prepare(game, GameMode::Link, LinkLevel(), {{1, 1}, {2, 1}, {3, 1}});
    const int32_t tiles = game.gd().currentTileTotalCnt;
    game.TapCell(1, 1);
    game.TapCell(2, 1);
    game.TapCell(3, 1);  // t = 0
    BoardController& board = game.board();

    // Left-middle and middle-right are drawn (two points each); left-right (three points) is dropped.
    auto lines = game.BoardChildren("Line");
    ASSERT_EQ(lines.size(), 2u);
    for (GameObject* line : lines) EXPECT_EQ(line->GetComponent<LineRenderer>()->positions.size(), 2u);
    std::vector<Vec3> points = LinePoints(game);
    // Two lines of two points are four points for three cells, as the middle one is shared. The
    // check leaves the order and direction of the lines open.
    for (Cell c : {Cell{1, 1}, Cell{2, 1}, Cell{3, 1}})
        EXPECT_NE(std::find(points.begin(), points.end(), game.CellWorld(c.column, c.row)), points.end())
            << c;
    EXPECT_EQ(game.BoardChildren("Star").size(), 3u);  // one per distinct cell
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);

    game.Step(0.30f);
    EXPECT_EQ(game.BoardChildren("Line").size(), 2u);
    game.Step(0.08f);  // 0.38 s
    EXPECT_TRUE(game.BoardChildren("Line").empty());
    game.Step(0.08f);  // 0.46 s: still shrinking
    ASSERT_NE(game.Tile(1, 1), nullptr);
    EXPECT_TRUE(game.Tile(1, 1)->isCleaning);
    // tileSize / 120 is the scale of a tile at rest, about 1.48 for 178, so a smaller value means
    // the shrinking has begun.
    EXPECT_LT(game.Tile(1, 1)->transform().localScale.x, board.tileSize / 120.0f);
    game.Step(0.08f);  // 0.54 s
    EXPECT_EQ(game.Tile(1, 1), nullptr);
    EXPECT_EQ(game.Tile(2, 1), nullptr);
    EXPECT_EQ(game.Tile(3, 1), nullptr);
    EXPECT_EQ(game.gd().currentTileTotalCnt, tiles - 3);
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);  // taps go on all along

    game.Step(0.56f);  // 1.10 s: stars still flying
    // Stars count when they arrive, not when the set is removed, so the total is still 0 long
    // after the tiles have gone.
    EXPECT_EQ(game.gd().currentLevelStar, 0);
    game.Step(0.10f);  // 1.20 s
    EXPECT_EQ(game.gd().currentLevelStar, 3);
    EXPECT_TRUE(game.BoardChildren("Star").empty());
    EXPECT_EQ(game.gd().gameUI->starDisplay->starTx->text, "3");
}

TEST(BoardRemoval, LinkOnAMovingLevelPausesInput) {
    GameFixture game;
    Prepare(game, GameMode::Link, LinkLevel(static_cast<int32_t>(Movement::left)), {{1, 1}, {2, 1}, {3, 1}});
    game.TapCell(1, 1);
    game.TapCell(2, 1);
    game.TapCell(3, 1);
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);
    game.Step(0.5f);
    // The same cell is tapped again below and then gets selected, so the empty list here comes
    // from the pause and not from the cell.
    game.TapCell(4, 6);  // ignored while paused
    EXPECT_TRUE(game.board().selectList.empty());
    // 0.5 + 0.22 = 0.72 s, just past the 0.7 s pause.
    game.Step(0.22f);
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    game.TapCell(4, 6);
    EXPECT_EQ(game.board().selectList.size(), 1u);
}

TEST(BoardRemoval, LinkTilesSlideOnlyFromTheFirstMovingLevelOn) {
    // The two levels on either side of the limit get the same data and the same taps, so the level
    // number alone decides whether tiles slide. Prepare cannot be used here, as it is tied to
    // kLevel.
    for (const int32_t level :
         {BoardController::LINK_FIRST_MOVING_LEVEL - 1, BoardController::LINK_FIRST_MOVING_LEVEL}) {
        SCOPED_TRACE(level);
        GameFixture game;
        game.SetLevel(GameMode::Link, level, LinkLevel(static_cast<int32_t>(Movement::left)));
        game.Enter(GameMode::Link, level);
        game.SetAllFacesDistinct();
        for (Cell c : std::vector<Cell>{{5, 4}, {5, 5}, {5, 6}}) game.SetFace(c.column, c.row, 9);
        for (Cell c : std::vector<Cell>{{1, 1}, {2, 1}, {3, 1}}) game.SetFace(c.column, c.row, 1);
        game.gd().tileMoveChance = 1;  // every removal may move the tiles
        // Removing columns 1 to 3 of row 1 leaves three gaps to the left of this tile, so a slide
        // to the left takes it from (4,1) to (1,1). The pointer is kept to recognise the same tile
        // there.
        GameTile* follower = game.Tile(4, 1);
        game.TapCell(1, 1);
        game.TapCell(2, 1);
        game.TapCell(3, 1);
        game.Step(BoardController::SHRINK_TIME + 0.1f);
        const bool slid = game.board().TileAt(1, 1) == follower;
        EXPECT_EQ(slid, level >= BoardController::LINK_FIRST_MOVING_LEVEL);
    }
}

TEST(BoardRemoval, ClassicTimeline) {
    GameFixture game;
    // A two-turn pair along the top border ring, and another pair to tap while the first goes.
    Prepare(game, GameMode::Classic, ClassicLevel(), {{1, 4}, {4, 4}});
    game.SetFace(1, 1, 2);
    game.SetFace(2, 1, 2);
    BoardController& board = game.board();
    game.TapCell(1, 4);
    game.TapCell(4, 4);  // t = 0
    // Classic pauses the input after a removal even though this level has no movement; Link does
    // so just on levels with movement.
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);

    // One line through the corners, drawn from the second tile back to the first, a star per path cell.
    auto lines = game.BoardChildren("Line");
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0]->GetComponent<LineRenderer>()->positions;
    // The corners (4,5) and (1,5) lie on the border ring, row 5 of rows 0..5. The comparison
    // includes the order, so a line drawn from the first tile to the second would fail.
    const std::vector<Vec3> expected{board.PathPointToWorld({4, 4}), board.PathPointToWorld({4, 5}),
                                     board.PathPointToWorld({1, 5}), board.PathPointToWorld({1, 4})};
    EXPECT_EQ(points, expected);
    // A quarter cell inside the ring, in the board's own units (the board area may be scaled).
    EXPECT_FLOAT_EQ(board.transform().InverseTransformPoint(board.PathPointToWorld({1, 5})).y,
                    (5 - 0.25f) * static_cast<float>(board.tileSize));
    // Cells between the corners count too: (4,4), (4,5), (3,5), (2,5), (1,5) and (1,4) make six,
    // though the line has four points.
    EXPECT_EQ(game.BoardChildren("Star").size(), 6u);

    game.Step(0.3f);
    game.TapCell(1, 1);  // within 0.6 s of the removal: ignored
    EXPECT_TRUE(board.selectList.empty());
    game.Step(0.25f);  // 0.57 s
    // The tiles are gone before the pause ends, so an empty cell does not yet mean that taps are
    // taken again.
    EXPECT_EQ(game.Tile(1, 4), nullptr);
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);
    game.Step(0.05f);  // 0.62 s: settled
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    game.TapCell(1, 1);
    EXPECT_EQ(board.selectList.size(), 1u);

    // Every star arrives after its pop and a flight of distance / 2500 s.
    EXPECT_TRUE(game.headless().StepUntil([&] { return game.gd().currentLevelStar == 6; }, 2.0f));
    EXPECT_TRUE(game.BoardChildren("Star").empty());
}

// ---------------------------------------------------------------- completion

struct CompletionCase {
    const char* name;
    GameMode mode;
    LevelUnitData level;
    // The sets are tapped in this order, so each must be joinable once the earlier ones are gone.
    // A set has three cells in Link and two in Classic.
    std::vector<std::vector<Cell>> sets;  // every tile of the board, set by set
    // The level type and the movement number with a colon between them. ClassicLevel sets no type;
    // its case expects LevelType9.
    const char* eventName;
};

void PrintTo(const CompletionCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(LevelCompletion, SavesTheNextLevelTwoSecondsAfterTheLastTap) {
    const CompletionCase& c = GetParam();
    GameFixture game;
    game.SetLevel(c.mode, kLevel, c.level);
    game.Enter(c.mode, kLevel);
    int32_t face = 1;
    size_t cells = 0;
    for (const auto& set : c.sets) {
        for (Cell cell : set) game.SetFace(cell.column, cell.row, face);
        ++face;
        cells += set.size();
    }
    // Stops the test if the list misses a tile or names too many, since the level completes only
    // when the board is empty.
    ASSERT_EQ(static_cast<size_t>(game.gd().currentTileTotalCnt), cells);

    for (size_t i = 0; i < c.sets.size(); ++i) {
        for (Cell cell : c.sets[i]) game.TapCell(cell.column, cell.row);
        // 0.7 s lets the 0.6 s pause after a Classic removal run out, or the next set's taps would
        // be ignored. There is no step after the last set, so the two seconds are measured from
        // its last tap.
        if (i + 1 < c.sets.size()) game.Step(0.7f);
    }
    // The last tap has been read: the state is paused from here on.
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);
    // Kept for the time event below, which must report this value although two more seconds pass
    // before it is checked.
    const int32_t timer = game.board().levelCompleteTimer;
    EXPECT_GT(timer, 0);
    EXPECT_EQ(Helper::CurrentSaveLv(), kLevel);

    // 1.95 s and then 0.07 s more, 2.02 s in all, put one check on each side of the two-second
    // mark.
    game.Step(1.95f);
    EXPECT_EQ(Helper::CurrentSaveLv(), kLevel);
    EXPECT_FALSE(game.headless().preferences().HasKey("sav"));
    game.Step(0.07f);
    EXPECT_EQ(Helper::CurrentSaveLv(), kLevel + 1);
    ASSERT_TRUE(game.headless().preferences().HasKey("sav"));
    // A second store on the same preferences and folder reads back what was really written, where
    // Helper::CurrentSaveLv could be answered from memory.
    PlayerRecordStore store(game.headless().preferences(), game.headless().dataDir(),
                            [](const std::string&) {});
    const PlayerData saved = store.Load();
    // Link and Classic progress are saved in separate fields, so the one for the mode played has
    // to be read.
    EXPECT_EQ(c.mode == GameMode::Link ? saved.lv() : saved.lvC(), kLevel + 1);

    // Analytics: the standard event, then the time and the stars under the level's type and movement.
    std::vector<ServiceCall> events = game.headless().calls().CallsOf("engineAnalytics");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].method, "LevelComplete");
    EXPECT_EQ(events[0].args["levelIndex"], kLevel);
    EXPECT_EQ(events[1].args["name"], c.eventName);
    EXPECT_EQ(events[1].args["data"]["time"], timer);
    EXPECT_EQ(events[2].args["name"], c.eventName);
    EXPECT_TRUE(events[2].args["data"].contains("stars"));
}

INSTANTIATE_TEST_SUITE_P(Board, LevelCompletion,
                         ::testing::Values(
                             // Link 7 x 8: ten vertical threes.
                             CompletionCase{"Link", GameMode::Link, LinkLevel(),
                                            [] {
                                                std::vector<std::vector<Cell>> sets;
                                                for (int32_t c = 1; c <= 5; ++c) {
                                                    // Five columns with two sets of three make 30 tiles,
                                                    // the whole interior of 5 by 6. Each column is
                                                    // cleared from the top: rows 6 to 4, then 3 to 1.
                                                    sets.push_back({{c, 6}, {c, 5}, {c, 4}});
                                                    sets.push_back({{c, 3}, {c, 2}, {c, 1}});
                                                }
                                                return sets;
                                            }(),
                                            "LevelType1:0"},
                             // Classic 4 x 4: two pairs.
                             CompletionCase{"Classic",
                                            GameMode::Classic,
                                            ClassicLevel(4, 4),
                                            {{{1, 1}, {2, 1}}, {{1, 2}, {2, 2}}},
                                            "LevelType9:0"}),
                         [](const ::testing::TestParamInfo<CompletionCase>& info) {
                             return std::string(info.param.name);
                         });

// A plain TEST may share this name with the parameterised suite because the latter is registered
// with the prefix Board.
TEST(LevelCompletion, ContinuedLevelSendsNoStarsEvent) {
    GameFixture game;
    game.SetLevel(GameMode::Classic, kLevel, ClassicLevel(4, 4));
    game.Enter(GameMode::Classic, kLevel);
    game.SetFace(1, 1, 1);
    game.SetFace(2, 1, 1);
    game.SetFace(1, 2, 2);
    game.SetFace(2, 2, 2);
    // The flag is set after Enter and before the first tap, so the level is already running when
    // it becomes a continued one.
    game.gd().isCurrentLvRevive = true;
    game.TapCell(1, 1);
    game.TapCell(2, 1);
    game.Step(0.7f);
    game.TapCell(1, 2);
    game.TapCell(2, 2);
    game.Step(2.1f);
    std::vector<ServiceCall> events = game.headless().calls().CallsOf("engineAnalytics");
    // One event fewer than in the cases above. With the time event in second place, a count of two
    // leaves no room for the stars event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].args["data"].contains("time"));
}

}  // namespace
}  // namespace tp
