// Tiles sliding after a removal, on a small Classic board (a Classic level with movement slides after every
// removal): a pair is removed by real taps and the remaining tiles are followed to their new cells.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Movements.h"
#include "platform/GameObject.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using testing::GameFixture;

constexpr int32_t kLevel = 20;
constexpr float kFrame = 1.0f / 60.0f;
// Settle 0.6 s after the tap, then the slide.
constexpr float kSettle = 0.6f;
constexpr float kMove = BoardController::MOVE_TIME;

LevelUnitData ClassicLevel(int32_t movement) {
    LevelUnitData level;
    level.assetType = 0;
    level.movement(movement);
    level.bombCnt(0);
    level.maxAssetType(10);
    level.column(7);  // interior: columns 1..5
    level.row(6);     //           rows 1..4
    return level;
}

// A board picture: one string per interior row, the top row first. '.' is an empty cell, 'p' one of the pair
// the test removes, any other letter a tile of its own face, except 'a' and 'c', which share one so that the
// board keeps a joinable pair after the slide and is not shuffled.
using Picture = std::vector<std::string>;

// clang-format off

const Picture kBefore = {
    "a.b.c",
    ".d...",
    "ppe..",
    "f..gh",
};

// clang-format on

int32_t FaceOf(char letter) {
    if (letter == 'c') return 100 + 'a';
    return 100 + letter;
}

class SmallBoard {
public:
    SmallBoard(GameFixture& game, int32_t movement, const Picture& picture) : game_(game) {
        game.SetLevel(GameMode::Classic, kLevel, ClassicLevel(movement));
        game.Enter(GameMode::Classic, kLevel);
        BoardController& board = game.board();
        EXPECT_EQ(board.maxColumn, 7);
        EXPECT_EQ(board.maxRow, 6);
        const int32_t top = static_cast<int32_t>(picture.size());
        for (int32_t line = 0; line < top; ++line) {
            const int32_t row = top - line;
            for (int32_t column = 1; column <= 5; ++column) {
                const char letter = picture[static_cast<size_t>(line)][static_cast<size_t>(column - 1)];
                if (letter == '.') {
                    game.RemoveTile(column, row);
                    continue;
                }
                game.SetFace(column, row, FaceOf(letter));
                if (letter == 'p')
                    pair_.push_back({column, row});
                else
                    tiles_[letter] = game.Tile(column, row);
            }
        }
        board.matchableTileList.clear();
        game.Step(kFrame);  // the taken tiles go at the end of the frame
    }

    void RemovePair() {
        ASSERT_EQ(pair_.size(), 2u);
        for (int2 cell : pair_) game_.TapCell(cell.x, cell.y);
        ASSERT_TRUE(game_.Tile(pair_[0].x, pair_[0].y)->isCleaning) << "the pair was not taken";
    }

    GameTile* Letter(char letter) { return tiles_.at(letter); }

    // Every lettered tile stands at its cell of `picture` (in its fields, in the grid and on screen) and
    // every other interior cell is empty.
    void ExpectPicture(const Picture& picture) {
        BoardController& board = game_.board();
        const int32_t top = static_cast<int32_t>(picture.size());
        std::set<const GameTile*> seen;
        for (int32_t line = 0; line < top; ++line) {
            const int32_t row = top - line;
            for (int32_t column = 1; column <= 5; ++column) {
                const char letter = picture[static_cast<size_t>(line)][static_cast<size_t>(column - 1)];
                const GameTile* atCell = board.TileAt(column, row);
                if (letter == '.') {
                    EXPECT_EQ(atCell, nullptr) << "cell " << column << "," << row << " should be empty";
                    continue;
                }
                GameTile* tile = Letter(letter);
                EXPECT_EQ(atCell, tile) << "'" << letter << "' should be at " << column << "," << row;
                EXPECT_EQ(tile->column, column) << letter;
                EXPECT_EQ(tile->row, row) << letter;
                const Vec3 at = tile->transform().localPosition;
                const Vec3 want = board.GetLocalPostionByTilePos({column, row});
                EXPECT_NEAR(at.x, want.x, 0.01f) << letter;
                EXPECT_NEAR(at.y, want.y, 0.01f) << letter;
                seen.insert(tile);
            }
        }
        EXPECT_EQ(seen.size(), tiles_.size());
    }

private:
    GameFixture& game_;
    std::vector<int2> pair_;
    std::map<char, GameTile*> tiles_;
};

// clang-format off
const Picture kSlidLeft = {
    "abc..",
    "d....",
    "e....",
    "fgh..",
};
const Picture kSlidUp = {
    "adbgc",
    "f.e.h",
    ".....",
    ".....",
};
const Picture kSlidRight = {
    "..abc",
    "....d",
    "....e",
    "..fgh",
};
const Picture kSlidDown = {
    ".....",
    ".....",
    "a.b.c",
    "fdegh",
};

// clang-format on

constexpr int32_t M(Movement movement) {
    return static_cast<int32_t>(movement);
}
constexpr int32_t D(SlideDirection direction) {
    return static_cast<int32_t>(direction);
}

struct SlideCase {
    const char* name;
    int32_t movement;
    int32_t latestDirection;  // the run's latest move before this one
    int32_t direction;        // the move this removal makes
    const Picture* after;
};

void PrintTo(const SlideCase& c, std::ostream* out) {
    *out << c.name;
}

class Slide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(Slide, AfterARemovalTheTilesGatherOnOneSide) {
    const SlideCase& c = GetParam();
    GameFixture game;
    SmallBoard board(game, c.movement, kBefore);
    game.gd().tileMoveDirection = c.latestDirection;
    const Vec3 eStart = board.Letter('e')->transform().localPosition;

    board.RemovePair();
    game.Step(kSettle + kMove / 2);
    EXPECT_EQ(game.gd().tileMoveDirection, c.direction);
    // Half-way through the slide 'e' is on its way (it moves in every direction of this picture).
    const Vec3 eMid = board.Letter('e')->transform().localPosition;
    EXPECT_FALSE(std::fabs(eMid.x - eStart.x) < 0.5f && std::fabs(eMid.y - eStart.y) < 0.5f);
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);

    game.Step(kMove / 2 + 0.02f);
    board.ExpectPicture(*c.after);
    // Input stays paused for the slide and 0.1 s more.
    EXPECT_EQ(game.gd().currentGameState, GameState::pause);
    game.Step(0.1f);
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    // The board kept its joinable pair, so nothing was shuffled.
    for (char letter : std::string("abcdefgh"))
        EXPECT_EQ(board.Letter(letter)->tileType, FaceOf(letter)) << letter;
}

INSTANTIATE_TEST_SUITE_P(
    Board, Slide,
    ::testing::Values(
        // The level's movement value is the direction number: only left and down go as named.
        SlideCase{"LeftSlidesLeft", M(Movement::left), 0, D(SlideDirection::left), &kSlidLeft},
        SlideCase{"RightSlidesUp", M(Movement::right), 0, D(SlideDirection::up), &kSlidUp},
        SlideCase{"UpSlidesRight", M(Movement::up), 0, D(SlideDirection::right), &kSlidRight},
        SlideCase{"DownSlidesDown", M(Movement::down), 0, D(SlideDirection::down), &kSlidDown},
        // Loop steps on from the run's latest move, whichever level made it, and wraps after the fourth.
        SlideCase{"LoopFirstMoveOfTheRun", M(Movement::loop), 0, D(SlideDirection::left), &kSlidLeft},
        SlideCase{"LoopAfterADownMove", M(Movement::loop), D(SlideDirection::down), D(SlideDirection::left),
                  &kSlidLeft},
        SlideCase{"LoopAfterAnUpMove", M(Movement::loop), D(SlideDirection::up), D(SlideDirection::right),
                  &kSlidRight},
        // A movement value the game does not know repeats the latest direction.
        SlideCase{"UnknownValueRepeatsTheLatest", kMaxMovement + 3, D(SlideDirection::down),
                  D(SlideDirection::down), &kSlidDown}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST(BoardMovement, LoopCarriesOnFromMoveToMove) {
    GameFixture game;
    SmallBoard board(game, 5, kBefore);
    board.RemovePair();
    game.Step(kSettle + kMove + 0.2f);
    board.ExpectPicture(kSlidLeft);
    // Next removal of the same level: a and c (now in columns 1 and 3 of the top row) are the pair left.
    game.TapCell(1, 4);
    game.TapCell(3, 4);
    ASSERT_TRUE(board.Letter('a')->isCleaning);
    game.Step(kSettle + kMove + 0.2f);
    EXPECT_EQ(game.gd().tileMoveDirection, 2);
    // Up this time: b was on top already; d, e and f climb column 1.
    EXPECT_EQ(board.Letter('b')->column, 2);
    EXPECT_EQ(board.Letter('b')->row, 4);
    EXPECT_EQ(board.Letter('d')->row, 4);
    EXPECT_EQ(board.Letter('e')->row, 3);
    EXPECT_EQ(board.Letter('f')->row, 2);
}

TEST(BoardMovement, AnAlreadyCompactedBoardDoesNotMoveOrPause) {
    // clang-format off
    const Picture before = {
        "abc..",
        "d....",
        "epp..",
        "fgh..",
    };
    const Picture after = {
        "abc..",
        "d....",
        "e....",
        "fgh..",
    };
    // clang-format on
    GameFixture game;
    SmallBoard board(game, 1, before);
    board.RemovePair();
    // The settle ends the removal's pause; nothing moved, so no new pause follows.
    game.Step(kSettle + 2 * kFrame);
    EXPECT_EQ(game.gd().tileMoveDirection, 1);
    EXPECT_EQ(game.gd().currentGameState, GameState::normal);
    board.ExpectPicture(after);
}

TEST(BoardMovement, RandomDrawsADirectionForEveryMove) {
    GameFixture game;
    SmallBoard board(game, 6, kBefore);
    std::set<int32_t> directions;
    bool repeated = false;
    int32_t previous = 0;
    for (int32_t move = 0; move < 64; ++move) {
        game.board().MoveTile();
        const int32_t direction = game.gd().tileMoveDirection;
        ASSERT_GE(direction, 1);
        ASSERT_LE(direction, 4);
        repeated = repeated || direction == previous;
        previous = direction;
        directions.insert(direction);
    }
    EXPECT_EQ(directions.size(), 4u);
    EXPECT_TRUE(repeated) << "two moves in a row may share a direction";
}

TEST(BoardMovement, ASlidingTileKeepsItsFaceDrawOrderAndSelectionLook) {
    GameFixture game;
    SmallBoard board(game, 3, kBefore);
    GameTile* b = board.Letter('b');
    const int32_t tileIndex = b->tileIndex;
    board.RemovePair();
    game.Step(kSettle + kMove + 0.2f);
    board.ExpectPicture(kSlidRight);
    EXPECT_EQ(b->tileIndex, tileIndex);
    EXPECT_EQ(b->tileType, FaceOf('b'));
    // The slid tile is tapped at its new cell.
    game.TapCell(b->column, b->row);
    EXPECT_TRUE(b->IsSelected());
}

TEST(BoardMovement, ABombTravelsWithItsTileAndBurnsOn) {
    GameFixture game;
    SmallBoard board(game, 1, kBefore);
    game.gd().currentLvBombTime = 100;
    GameTile* c = board.Letter('c');
    c->SetUpBomb(0);
    game.board().bombTileList.push_back(c);
    ASSERT_NE(c->bombObj, nullptr);
    const Vec3 offset = c->bombObj->transform().position() - c->transform().position();
    board.RemovePair();
    game.Step(kSettle + kMove + 0.2f);
    board.ExpectPicture(kSlidLeft);
    EXPECT_TRUE(c->bombObj->activeInHierarchy());
    const Vec3 now = c->bombObj->transform().position() - c->transform().position();
    EXPECT_NEAR(now.x, offset.x, 0.01f);
    EXPECT_NEAR(now.y, offset.y, 0.01f);
    EXPECT_EQ(game.board().bombTileList, std::vector<GameTile*>{c});
    EXPECT_GT(c->GetBombTime(), 1.0f);
}

}  // namespace
}  // namespace tp
