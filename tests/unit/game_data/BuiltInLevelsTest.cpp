// The catalogues and tables built into the game, read as the game reads them.
#include <gtest/gtest.h>

#include <set>

#include "game_data/BuiltInLevels.h"
#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"

namespace tp {
namespace {

// The result is indexed by level number. A catalogue that cannot be read is recorded as a failure
// and gives an empty list; EXPECT is used because gtest's ASSERT macros cannot stand in a function
// that returns a value.
std::vector<LevelUnitData> BuiltIn(GameMode mode) {
    auto doc = LevelCatalogue::ReadDocument(LevelCatalogue::BuiltInText(mode));
    EXPECT_TRUE(doc && doc->levelDataArr);
    return doc && doc->levelDataArr ? *doc->levelDataArr : std::vector<LevelUnitData>{};
}

TEST(BuiltInLevels, BothCataloguesDefineLevels1To100AndShowEveryTileSet) {
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        const auto levels = BuiltIn(mode);
        // Entry 0 belongs to no level, so that levels[lv] is level lv: 100 levels make 101
        // entries. ASSERT, because the loop below indexes up to 100.
        ASSERT_EQ(levels.size(), 101u);
        std::set<int32_t> sets;
        for (size_t lv = 1; lv <= 100; ++lv) {
            const auto& r = levels[lv];
            sets.insert(r.assetType);
            EXPECT_GE(r.assetType, 0);
            EXPECT_LE(r.assetType, 18);
            EXPECT_GE(r.maxAssetType(), 2) << lv;
            EXPECT_LE(r.maxAssetType(), 30) << lv;  // below every set's face count
            EXPECT_GE(r.movement(), 0);
            EXPECT_LE(r.movement(), 6);
            EXPECT_GE(r.bombCnt(), 0);
            EXPECT_LE(r.bombCnt(), 2);
            // Two levels in a row never share a tile set. Level 1 has no level before it to
            // compare with.
            if (lv > 1) {
                EXPECT_NE(r.assetType, levels[lv - 1].assetType) << lv;
            }
        }
        // The values were held to 0 to 18 above, so 19 different ones mean that none is left out.
        EXPECT_EQ(sets.size(), 19u);
    }
}

// Column and row counts include a border cell on each side, which the tile count in TheCurveRises
// takes off: the largest grid allowed here, 10 by 10, has 8 * 8 = 64 tiles.
TEST(BuiltInLevels, ClassicGridsCanBeDealt) {
    const auto levels = BuiltIn(GameMode::Classic);
    for (size_t lv = 1; lv < levels.size(); ++lv) {
        const auto& r = levels[lv];
        EXPECT_TRUE(IsDealableClassicGrid(r)) << lv;
        EXPECT_LE(r.column(), 10) << lv;
        EXPECT_LE(r.row(), 10) << lv;
    }
}

TEST(BuiltInLevels, TheCurveRises) {
    // Averages over bands of ten levels never fall by more than a breather's worth.
    const int linkTiles[] = {30, 36, 36, 42, 42, 48, 48, 63, 63};
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        const auto levels = BuiltIn(mode);
        double lastTiles = 0, lastFaces = 0;
        // Band 0 is levels 1 to 10, band 9 levels 91 to 100. Totals are compared, so a single
        // level may be easier than the one before it as long as its band's total does not drop
        // below the last band's; equal totals pass.
        for (size_t band = 0; band < 10; ++band) {
            double tiles = 0, faces = 0;
            for (size_t lv = band * 10 + 1; lv <= band * 10 + 10; ++lv) {
                const auto& r = levels[lv];
                // Link levels have no grid size to multiply here: the level type picks the tile
                // count from the table. Classic levels are counted from their grid without its
                // border.
                tiles += mode == GameMode::Link ? linkTiles[static_cast<int>(r.levelType)]
                                                : (r.column() - 2) * (r.row() - 2);
                faces += r.maxAssetType();
            }
            EXPECT_GE(tiles, lastTiles) << band;
            EXPECT_GE(faces, lastFaces) << band;
            lastTiles = tiles;
            lastFaces = faces;
        }
        // The tutorial levels stay plain: no movement, no bombs.
        for (size_t lv = 1; lv <= 4; ++lv) {
            EXPECT_EQ(levels[lv].movement(), 0);
            EXPECT_EQ(levels[lv].bombCnt(), 0);
        }
    }
    const auto link = BuiltIn(GameMode::Link);
    for (size_t lv = 1; lv < 80; ++lv) EXPECT_EQ(link[lv].movement(), 0) << lv;  // Link moves from 80 on
    for (size_t lv = 1; lv < 40; ++lv) EXPECT_EQ(link[lv].bombCnt(), 0) << lv;   // Link bombs from 40 on
    // linkTiles has nine entries, so 8 is the highest type it can be indexed with. Entry 0 is
    // checked here too.
    for (const auto& r : link) EXPECT_LE(static_cast<int>(r.levelType), 8);
}

TEST(BuiltInLevels, GeneratorTablesAreReadable) {
    const auto t = GeneratorTables::Parse(BuiltInLevels::GeneratorTablesText());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->levelTypes.size(), 14u);  // one per draw index 0 to 13
    EXPECT_FALSE(t->movements.empty());
    EXPECT_FALSE(t->movementsClassic.empty());
    EXPECT_EQ(GeneratorTables::BuiltIn().levelTypes, t->levelTypes);
}

// Tables are missing, empty, out of range or of the wrong type. The accepted text at the end marks
// the upper limits: level type 8 and movement 6 pass where 9 and 7 fail, and an unknown key is
// ignored.
TEST(GeneratorTablesParse, RejectsBrokenTables) {
    const char* cases[] = {
        "",
        "{}",
        R"({"levelTypes":[0],"movements":[0]})",
        R"({"levelTypes":[],"movements":[0],"movementsClassic":[0]})",
        R"({"levelTypes":[9],"movements":[0],"movementsClassic":[0]})",
        R"({"levelTypes":[0],"movements":[7],"movementsClassic":[0]})",
        R"({"levelTypes":[0],"movements":[0],"movementsClassic":[-1]})",
        R"({"levelTypes":["0"],"movements":[0],"movementsClassic":[0]})",
    };
    for (const char* text : cases) EXPECT_FALSE(GeneratorTables::Parse(text)) << text;
    EXPECT_TRUE(GeneratorTables::Parse(R"({"levelTypes":[8],"movements":[6],"movementsClassic":[0],"x":1})"));
}

}  // namespace
}  // namespace tp
