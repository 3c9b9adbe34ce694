// Levels no catalogue of the game holds, as a hostile or damaged catalogue file (or record) brings them:
// grids far beyond the board, grids with no room for a pair, and the last level number there is.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "PopupSupport.h"
#include "game_data/Crypt.h"
#include "game_data/LevelCatalogue.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/storage/Files.h"

namespace tp::testing {
namespace {
using namespace popup;

// Places a Classic catalogue file whose level kPlayLevel has this grid and has the game read it again.
void LoadClassicCatalogueWithGrid(GameFixture& f, int32_t column, int32_t row) {
    LevelData data;
    // The array is indexed by the level number itself, so it needs kPlayLevel + 1 records for
    // index kPlayLevel to exist; the others stay plain Classic records.
    data.levelDataArr.emplace(kPlayLevel + 1, ClassicRecord());
    (*data.levelDataArr)[kPlayLevel] = ClassicRecord(column, row);
    // The document is written and encrypted with the game's own code, so only the grid is unusual.
    // The file must be in place before LoadLevelData reads it.
    ASSERT_TRUE(Files::WriteAtomic(LevelCatalogue::FilePath(GameMode::Classic, f.headless().dataDir()),
                                   Crypt::Encrypt(LevelDocument::Write(data))));
    f.gd().LoadLevelData(GameMode::Classic);
}

bool Logged(GameFixture& f, const std::string& part) {
    for (const LogRecord& line : f.headless().logs())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// One catalogue grid and, for OversizedGrid, the grid expected on the board. UnusableGrid never
// reads the dealt pair, so its cases leave it at 0, 0.
struct GridCase {
    int32_t column, row;
    int32_t dealtColumn, dealtRow;  // the grid the board deals
};

constexpr int32_t kSide = LevelCatalogue::kMaxGridSide;

class OversizedGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(OversizedGrid, IsBoundedBeforeTheDeal) {
    const GridCase c = GetParam();
    GameFixture f;
    LoadClassicCatalogueWithGrid(f, c.column, c.row);
    // Looked for before the level is entered: the bounding has to happen while the catalogue
    // loads, not when the board deals.
    EXPECT_TRUE(Logged(f, "bounded"));
    f.Enter(GameMode::Classic, kPlayLevel);
    EXPECT_EQ(f.board().maxColumn, c.dealtColumn);
    EXPECT_EQ(f.board().maxRow, c.dealtRow);
    // The outermost ring of cells holds no tiles, so each side loses two: a 6 x 10 grid would deal
    // 4 * 8 = 32.
    EXPECT_EQ(f.gd().currentTileTotalCnt, (c.dealtColumn - 2) * (c.dealtRow - 2));
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    f.Step(1.2f);
    EXPECT_NE(Ui(f).timeTx->text, "--:--") << "the clock runs";
}

// The last two cases have one huge side each, showing that the sides are bounded separately and a
// fitting 4 or 6 is kept.
INSTANTIATE_TEST_SUITE_P(HostileLevels, OversizedGrid,
                         ::testing::Values(GridCase{150, 150, kSide, kSide}, GridCase{300, 300, kSide, kSide},
                                           GridCase{1000, 1000, kSide, kSide},
                                           GridCase{100000, 100000, kSide, kSide},
                                           GridCase{INT_MAX, 4, kSide, 4}, GridCase{6, INT_MAX, 6, kSide}));

class UnusableGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(UnusableGrid, IsPlayedAsAGeneratedLevel) {
    const GridCase c = GetParam();
    GameFixture f;
    LoadClassicCatalogueWithGrid(f, c.column, c.row);
    f.Enter(GameMode::Classic, kPlayLevel);
    EXPECT_TRUE(Logged(f, "no room for a pair"));
    // A copy taken after entering, when the catalogue entry already holds the generated level; the
    // second entry below is compared with it.
    const LevelUnitData played = (*f.gd().catalogues.levelDataClassic.levelDataArr)[kPlayLevel];
    EXPECT_TRUE(IsDealableClassicGrid(played));
    EXPECT_EQ(f.board().maxColumn, played.column());
    EXPECT_GT(f.gd().currentTileTotalCnt, 0);
    EXPECT_EQ(f.gd().currentTileTotalCnt % 2, 0);
    // The same level entered again is the same generated level, not a new draw.
    f.LeaveBoard();
    f.Enter(GameMode::Classic, kPlayLevel);
    EXPECT_EQ(f.board().maxColumn, played.column());
    EXPECT_EQ(f.board().maxRow, played.row());
}

// Less the outer ring, 3 x 3 leaves a single cell and 2 x 10 none. For -4 x -4 the product is (-6)
// * (-6) = 36, positive and even, so a check of the tile count alone would accept it; INT_MIN - 2
// would overflow.
INSTANTIATE_TEST_SUITE_P(HostileLevels, UnusableGrid,
                         ::testing::Values(GridCase{3, 3, 0, 0}, GridCase{-4, -4, 0, 0},
                                           GridCase{2, 10, 0, 0}, GridCase{10, 2, 0, 0}, GridCase{0, 0, 0, 0},
                                           GridCase{INT_MIN, INT_MIN, 0, 0}));

// Clears the board down to one pair and taps it: the level is complete.
void CompleteWithOnePair(GameFixture& f) {
    // Empty cells are null in tileArr. The tiles are gathered first, so that removing them does
    // not disturb the walk over the board.
    std::vector<GameTile*> tiles;
    for (GameTile* t : f.board().tileArr)
        if (t) tiles.push_back(t);
    ASSERT_GE(tiles.size(), 2u);
    for (size_t i = 2; i < tiles.size(); ++i) f.RemoveTile(tiles[i]->column, tiles[i]->row);
    const int32_t c0 = tiles[0]->column, r0 = tiles[0]->row, c1 = tiles[1]->column, r1 = tiles[1]->row;
    // Dealt faces may differ, so both tiles get the same one; with the rest removed, no tile
    // stands between them.
    f.SetFace(c0, r0, 1);
    f.SetFace(c1, r1, 1);
    f.TapCell(c0, r0);
    f.TapCell(c1, r1);
    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(Ui(f).levelCompletePanel); }, 4.0f, kDt));
    f.Step(kPopIn);
}

TEST(HostileLevels, TheLastLevelNumberStaysTheLastWhenCompletedAndOnNext) {
    GameFixture f;
    f.Enter(GameMode::Classic, INT_MAX);
    CompleteWithOnePair(f);
    // One more than INT_MAX would overflow, so completing this level must leave the saved number
    // where it is.
    EXPECT_EQ(Helper::CurrentSaveLv(), INT_MAX);
    // A separate store reads the record back from storage, so the check covers what was really
    // saved.
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir());
    EXPECT_EQ(store.Load().lvC(), INT_MAX);
    TapObject(f, Ui(f).levelCompletePanel->gameObject()->Find("LevelCompleteContent/NextBtn"));
    f.Step(1.5f);
    EXPECT_EQ(f.gd().currentLvIndex, INT_MAX);
    EXPECT_GT(f.gd().currentTileTotalCnt, 0);
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
}

TEST(HostileLevels, ARecordBelowTheFirstLevelPlaysLevelOne) {
    GameFixture f;
    PlayerData record = PlayerData::Fresh();
    // Both numbers lie below 1, one at the extreme and one just under the limit; each must come
    // back from the save and load as 1.
    record.lv(INT_MIN);
    record.lvC(0);
    PlayerRecordStore store(f.headless().preferences(), f.headless().dataDir());
    ASSERT_TRUE(store.Save(record));
    const PlayerData loaded = store.Load();
    EXPECT_EQ(loaded.lv(), 1);
    EXPECT_EQ(loaded.lvC(), 1);
}

}  // namespace
}  // namespace tp::testing
