/*
 * Checks how level catalogues are loaded, looked up, extended and edited. A load takes enciphered
 * JSON from a file or, failing that, from built-in text; a lookup past the end generates the
 * entries up to the requested level, and a store overwrites one entry. Link and Classic have
 * separate catalogues but can share one pool of tile sets, which the caller passes in and each
 * generated entry draws from. The generator takes its numbers from the global Random, so tests
 * that depend on the draws seed it first. A null catalogue and an empty one are different states:
 * the first is never grown by a lookup, the second is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "game_data/Crypt.h"
#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "support/TestFolder.h"

namespace tp {
namespace {

using Catalogue = std::optional<std::vector<LevelUnitData>>;
using Pool = std::optional<std::vector<int32_t>>;

// The list lengths matter to the tests: seven layouts make 6 the highest layout index, and the
// replay of the draws below relies on three Link movements and two Classic ones.
GeneratorTables Tables() {
    GeneratorTables t;
    t.levelTypes = {LevelType::LevelType1, LevelType::LevelType2, LevelType::LevelType3,
                    LevelType::LevelType4, LevelType::LevelType5, LevelType::LevelType6,
                    LevelType::LevelType7};
    t.movements = {Movement::no, Movement::left, Movement::down};
    t.movementsClassic = {Movement::up, Movement::random};
    return t;
}

// Uses the default key, the one Load can read. A text meant to be unreadable is enciphered with
// another key instead.
std::string Enciphered(const std::string& json) {
    return Crypt::Encrypt(json);
}

// ---- Loading ---------------------------------------------------------------------------------

class CatalogueLoading : public ::testing::Test {
protected:
    test::TestFolder folder;
    LevelCatalogue catalogue;
    // Three entries, a length the file texts in these tests do not have, so the size of the loaded
    // catalogue tells which source was read.
    const std::string builtIn = Enciphered(R"({"levelDataArr":[{},{"assetType":1},{"assetType":2}]})");
    std::string File() const { return LevelCatalogue::FilePath(GameMode::Link, folder.path()); }
};

TEST_F(CatalogueLoading, FilePathsOfTheTwoModes) {
    EXPECT_EQ(LevelCatalogue::FilePath(GameMode::Link, "/data"), "/data/logo.png");
    EXPECT_EQ(LevelCatalogue::FilePath(GameMode::Classic, "/data"), "/data/logo2.png");
}

TEST_F(CatalogueLoading, WithoutAFileTheBuiltInTextIsRead) {
    EXPECT_EQ(catalogue.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::FromBuiltIn);
    ASSERT_TRUE(catalogue.levelData.levelDataArr);
    EXPECT_EQ(catalogue.levelData.levelDataArr->size(), 3u);
    // Loading one mode leaves the other catalogue null.
    EXPECT_FALSE(catalogue.levelDataClassic.levelDataArr);
}

TEST_F(CatalogueLoading, AFileOverridesTheBuiltInText) {
    folder.Write("logo.png", Enciphered(R"({"levelDataArr":[{},{"assetType":17}]})"));
    EXPECT_EQ(catalogue.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::FromFile);
    ASSERT_TRUE(catalogue.levelData.levelDataArr);
    ASSERT_EQ(catalogue.levelData.levelDataArr->size(), 2u);
    EXPECT_EQ((*catalogue.levelData.levelDataArr)[1].assetType, 17);
}

TEST_F(CatalogueLoading, AnEmptyFileCountsAsNoFile) {
    // An empty file falls back to the built-in text, whereas a file with unusable contents, in the
    // next test, does not.
    folder.Write("logo.png", "");
    EXPECT_EQ(catalogue.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::FromBuiltIn);
    EXPECT_EQ(catalogue.levelData.levelDataArr->size(), 3u);
}

TEST_F(CatalogueLoading, AnUnreadableFileLeavesTheCatalogueAndDoesNotTryTheBuiltInText) {
    // Each text fails at a different stage: decoding, parsing the deciphered text, reading a field
    // of the wrong type, and deciphering with a key that does not match.
    const std::string unreadable[] = {
        "garbage that is not base64",
        Enciphered("not json at all"),
        Enciphered(R"({"levelDataArr":[{"assetType":"one"}]})"),
        Crypt::Encrypt(R"({"levelDataArr":[]})",
                       *CipherKey::FromText("0123456789abcdef", "fedcba9876543210")),
    };
    for (const auto& text : unreadable) {
        // A new catalogue for each text, so that null afterwards means nothing was stored, not
        // that an earlier value was lost.
        LevelCatalogue fresh;
        folder.Write("logo.png", text);
        EXPECT_EQ(fresh.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::Unreadable);
        EXPECT_FALSE(fresh.levelData.levelDataArr);  // null at start-up
    }
    // A catalogue already loaded keeps its value.
    ASSERT_EQ(catalogue.Load(GameMode::Link, File() + ".none", builtIn),
              LevelCatalogue::LoadResult::FromBuiltIn);
    // This time the catalogue already holds the three built-in entries, and the failed load must
    // leave them there.
    folder.Write("logo.png", "garbage");
    catalogue.Load(GameMode::Link, File(), builtIn);
    ASSERT_TRUE(catalogue.levelData.levelDataArr);
    EXPECT_EQ(catalogue.levelData.levelDataArr->size(), 3u);
}

TEST_F(CatalogueLoading, NoTextAtAllMakesTheCatalogueNull) {
    // No file exists, so the catalogue is first filled from the built-in text. A load without any
    // source then resets it to null, unlike an unreadable file, which keeps the old value.
    catalogue.Load(GameMode::Classic, File(), builtIn);
    ASSERT_TRUE(catalogue.levelDataClassic.levelDataArr);
    EXPECT_EQ(catalogue.Load(GameMode::Classic, File(), std::nullopt), LevelCatalogue::LoadResult::NoSource);
    EXPECT_FALSE(catalogue.levelDataClassic.levelDataArr);
}

// ---- Lookup and growth ----------------------------------------------------------------------------

// Counts a hostile file may carry are bounded before anything is dealt; values within the bounds, and every
// record the level editor can make, are left as they are.
TEST_F(CatalogueLoading, HostileCountsAreBoundedWithALogLine) {
    struct Case {
        const char* json;
        int32_t column, row, bombs;
        bool bounded;
    };
    // The 32 x 32 row must come through unbounded and still equal `side`, so this limit is 32.
    // Exactly at the limit nothing is cut or logged.
    constexpr int32_t side = LevelCatalogue::kMaxGridSide;
    const Case cases[] = {
        {R"({"column":150,"row":150})", side, side, 0, true},
        {R"({"column":100000,"row":100000,"bombCnt":5})", side, side, 5, true},
        {R"({"column":2147483647,"row":4})", side, 4, 0, true},
        {R"({"column":9,"row":10,"bombCnt":2147483647})", 9, 10, LevelCatalogue::kMaxBombCnt, true},
        {R"({"column":7,"row":8,"bombCnt":-3})", 7, 8, 0, true},
        {R"({"column":10,"row":10,"bombCnt":2})", 10, 10, 2, false},
        {R"({"column":12,"row":12,"bombCnt":2})", 12, 12, 2, false},  // the editor's largest
        {R"({"column":32,"row":32})", side, side, 0, false},
        {R"({"column":3,"row":-4})", 3, -4, 0, false},  // too small: replaced when played, not here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> lines;
        // The sink writes into `lines`, which dies with this iteration, so it is replaced by an
        // empty one right after the load.
        Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
        folder.Write("logo.png", Enciphered(std::string(R"({"levelDataArr":[{},)") + c.json + "]}"));
        EXPECT_EQ(catalogue.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::FromFile);
        Log::SetSink({});
        // Entry 0 of the written document is an empty record; the one under test is entry 1.
        const LevelUnitData r = catalogue.levelData.levelDataArr->at(1);
        EXPECT_EQ(r.column(), c.column);
        EXPECT_EQ(r.row(), c.row);
        EXPECT_EQ(r.bombCnt(), c.bombs);
        // One line per record, not per field: the first case cuts both column and row and still
        // logs once.
        EXPECT_EQ(lines.size(), c.bounded ? 1u : 0u);
    }
}

TEST_F(CatalogueLoading, AFileLargerThanAnyCatalogueIsNotRead) {
    {
        // Seeking to the limit and writing one byte gives a file of kMaxDocumentBytes + 1 bytes,
        // one more than allowed, without building that much data in memory. The braces close the
        // stream before Load opens the file.
        std::ofstream big(File(), std::ios::binary);
        big.seekp(static_cast<std::streamoff>(LevelCatalogue::kMaxDocumentBytes));
        big.put('x');
    }
    EXPECT_EQ(catalogue.Load(GameMode::Link, File(), builtIn), LevelCatalogue::LoadResult::Unreadable);
    EXPECT_FALSE(catalogue.levelData.levelDataArr);
}

TEST(CatalogueLookup, AClassicGridWithNoRoomForAPairIsPlayedAsAGeneratedLevel) {
    // The sides have to be judged one by one: -4 x -4 has the product 16 and 2 x 9 the product 18,
    // both positive and even, yet neither grid is playable.
    for (auto [column, row] : {std::pair{3, 3}, {-4, -4}, {2, 9}, {9, 2}, {0, 7}}) {
        SCOPED_TRACE(std::to_string(column) + " x " + std::to_string(row));
        LevelCatalogue catalogue;
        LevelUnitData bad;
        bad.column(column);
        bad.row(row);
        // Eight entries, so level 5 exists and is replaced in place; the size must still be 8
        // afterwards.
        catalogue.levelDataClassic.levelDataArr = std::vector<LevelUnitData>(8, bad);
        Pool pool;
        const LevelUnitData played = catalogue.LookupPlayable(GameMode::Classic, 5, Tables(), pool);
        EXPECT_TRUE(IsDealableClassicGrid(played));
        // A generated record comes from random draws, so an equal one on the second call means the
        // first was stored in the catalogue.
        EXPECT_EQ(catalogue.LookupPlayable(GameMode::Classic, 5, Tables(), pool), played)
            << "kept, not drawn anew";
        EXPECT_EQ(catalogue.levelDataClassic.levelDataArr->size(), 8u);
        // Level 6 was not asked for and is left as it is.
        EXPECT_EQ((*catalogue.levelDataClassic.levelDataArr)[6].column(), column);
    }
    // A grid with an odd number of cells keeps its record: it deals all but one cell.
    LevelCatalogue catalogue;
    // 7 x 7 has 49 cells: 24 pairs fill 48 of them and one stays empty.
    LevelUnitData odd;
    odd.column(7);
    odd.row(7);
    catalogue.levelDataClassic.levelDataArr = std::vector<LevelUnitData>(3, odd);
    Pool pool;
    EXPECT_EQ(catalogue.LookupPlayable(GameMode::Classic, 2, Tables(), pool).column(), 7);
}

TEST(CatalogueLookup, BuiltInLevel100IsReadAndLevel101IsGeneratedOnce) {
    Random::Seed(7);
    LevelCatalogue catalogue;
    catalogue.Load(GameMode::Link, "", LevelCatalogue::BuiltInText(GameMode::Link));
    // The empty path stands for no file. Entry 0 is not a level, so 100 built-in levels make 101
    // entries.
    ASSERT_EQ(catalogue.levelData.levelDataArr->size(), 101u);
    const LevelUnitData level100 = (*catalogue.levelData.levelDataArr)[100];
    Pool pool;
    EXPECT_EQ(catalogue.Lookup(GameMode::Link, 100, Tables(), pool), level100);
    EXPECT_FALSE(pool);  // no growth, no pool
    const LevelUnitData level101 = catalogue.Lookup(GameMode::Link, 101, Tables(), pool);
    EXPECT_EQ(catalogue.levelData.levelDataArr->size(), 102u);
    EXPECT_EQ(pool->size(), 17u);  // refilled with 18 sets, one dealt

    // Asking again returns the same record and draws nothing.
    Random::Seed(99);
    // After seeding with 99, the lookup runs and then one number is drawn. Seeding again and
    // drawing without the lookup must give the same number; a draw inside the lookup would have
    // shifted the sequence.
    EXPECT_EQ(catalogue.Lookup(GameMode::Link, 101, Tables(), pool), level101);
    const int32_t next = Random::Range(0, 1000000);
    Random::Seed(99);
    EXPECT_EQ(next, Random::Range(0, 1000000));
}

TEST(CatalogueLookup, AJumpGeneratesEveryMissingEntryInOneCall) {
    // Entries 0 to 9 exist; asking for 15 has to add 10 to 15 and leave the old ones as default
    // records.
    Catalogue c(std::vector<LevelUnitData>(10));
    Pool pool;
    LevelCatalogue::Lookup(c, GameMode::Classic, 15, Tables(), pool);
    ASSERT_EQ(c->size(), 16u);
    for (size_t i = 10; i < 16; ++i) EXPECT_GE((*c)[i].column(), 7) << i;  // generated Classic grids
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ((*c)[i], LevelUnitData{}) << i;
}

TEST(CatalogueLookup, ANullCatalogueIsNeverGrown) {
    Catalogue c;
    Pool pool;
    // There is nothing to extend, so the caller gets an empty record, and neither a catalogue nor
    // a pool comes into being.
    EXPECT_EQ(LevelCatalogue::Lookup(c, GameMode::Link, 250, Tables(), pool), LevelUnitData{});
    EXPECT_FALSE(c);
    EXPECT_FALSE(pool);
}

TEST(CatalogueLookup, NegativeAndHugeLevelNumbersReadAsTheEmptyRecord) {
    Catalogue c(std::vector<LevelUnitData>(3));
    Pool pool;
    EXPECT_EQ(LevelCatalogue::Lookup(c, GameMode::Link, -1, Tables(), pool), LevelUnitData{});
    // One past the highest level number: refused before growing, as a lookup would otherwise have
    // to generate all the entries up to it.
    EXPECT_EQ(LevelCatalogue::Lookup(c, GameMode::Link, LevelCatalogue::kMaxLevelNumber + 1, Tables(), pool),
              LevelUnitData{});
    EXPECT_EQ(c->size(), 3u);
}

TEST(CatalogueLookup, AnEmptyCatalogueGrowsFromEntryZeroLeavingOutSetEleven) {
    Random::Seed(3);
    // An empty vector, not a null catalogue, so it may grow. There is no entry before the new one
    // whose set could be left out; set 11 is left out in its place.
    Catalogue c(std::vector<LevelUnitData>{});
    Pool pool;
    LevelCatalogue::Lookup(c, GameMode::Link, 0, Tables(), pool);
    ASSERT_EQ(c->size(), 1u);
    std::vector<int32_t> dealt = *pool;
    // The set just dealt is put back beside the 17 left in the pool, so the comparison covers the
    // whole refill of 18.
    dealt.push_back((*c)[0].assetType);
    std::sort(dealt.begin(), dealt.end());
    std::vector<int32_t> expected;
    for (int32_t s = 0; s < 19; ++s)
        if (s != 11) expected.push_back(s);
    EXPECT_EQ(dealt, expected);
}

TEST(CatalogueLookup, LinkLayoutIndexFollowsTheLevelWithinItsFifteen) {
    Random::Seed(11);
    const GeneratorTables tables = Tables();  // 7 layouts: index clamps to 6
    Catalogue c(std::vector<LevelUnitData>(1));
    Pool pool;
    // 600 levels are forty rounds of fifteen, which gives each remainder forty samples.
    LevelCatalogue::Lookup(c, GameMode::Link, 15 * 40, tables, pool);
    for (int32_t i = 1; i <= 15 * 40; ++i) {
        const auto t = static_cast<int32_t>((*c)[static_cast<size_t>(i)].levelType);
        const int32_t m = i % 15;
        if (m == 0 || m == 1) {
            EXPECT_EQ(t, 0) << i;  // uniform in [0, 0) and [0, 1) are both 0
        } else {
            // For m = 5 the index lies in 0 to 4. For m = 12 the draw runs from 3 to 11, and what
            // exceeds 6 is clamped to 6, the last of the seven layouts.
            const int32_t lo = m <= 9 ? 0 : m - 9;
            EXPECT_GE(t, std::min(lo, 6)) << i;
            EXPECT_LE(t, std::min(m - 1, 6)) << i;
        }
        // The accessor returns the stored optional, which tells an absent field from one holding a
        // default value; Link entries store neither a column nor a number of faces.
        EXPECT_FALSE(LevelDocumentAccess::column((*c)[static_cast<size_t>(i)])) << i;
        EXPECT_FALSE(LevelDocumentAccess::maxAssetType((*c)[static_cast<size_t>(i)])) << i;
    }
    // m = 14 draws from 5 to 13: with 7 layouts most land on the clamped last one.
    int clamped = 0;
    for (int32_t i = 14; i <= 15 * 40; i += 15)
        clamped += (*c)[static_cast<size_t>(i)].levelType == LevelType::LevelType7;
    // Of the nine values 5 to 13, eight end up at index 6, so about 35 of the 40 samples are
    // expected there; 20 leaves a wide margin.
    EXPECT_GT(clamped, 20);
}

TEST(CatalogueLookup, ClassicGridsAreEvenAndFacesFollowTheRequestedLevel) {
    Random::Seed(5);
    Catalogue c(std::vector<LevelUnitData>(1));
    Pool pool;
    LevelCatalogue::Lookup(c, GameMode::Classic, 30, Tables(), pool);
    for (size_t i = 1; i <= 30; ++i) {
        const auto& r = (*c)[i];
        // Both sides can be odd when drawn, as in 7 x 9 = 63, and an odd product would leave a
        // cell without a partner; such a pair has to be drawn again.
        EXPECT_EQ(r.column() * r.row() % 2, 0) << i;
        EXPECT_GE(r.column(), 7);
        EXPECT_LE(r.column(), 9);
        EXPECT_GE(r.row(), 7);
        EXPECT_LE(r.row(), 10);
        EXPECT_EQ(r.maxAssetType(), 10) << i;  // requested level 30: not above 30
        EXPECT_TRUE(r.movement() == 3 || r.movement() == 6);
    }
    // Entries 31..40 generated by one request of level 40 may have 10 to 14 faces; so may every
    // entry generated by a request above 30, even entries below 31.
    Catalogue d(std::vector<LevelUnitData>(1));
    // The face count depends on the level asked for and not on the entry being made, so entries 1
    // to 30 now vary although they were fixed at 10 in the catalogue above.
    LevelCatalogue::Lookup(d, GameMode::Classic, 400, Tables(), pool);
    std::set<int32_t> faces;
    for (size_t i = 1; i <= 30; ++i) faces.insert((*d)[i].maxAssetType());
    EXPECT_GT(faces.size(), 1u);
    EXPECT_GE(*faces.begin(), 10);
    EXPECT_LE(*faces.rbegin(), 14);
}

TEST(CatalogueLookup, BombsFollowTheDrawBands) {
    Random::Seed(21);
    Catalogue c(std::vector<LevelUnitData>(1));
    Pool pool;
    // 5000 samples keep the random spread of the shares below 0.01, well inside the tolerances
    // used at the end.
    LevelCatalogue::Lookup(c, GameMode::Link, 5000, Tables(), pool);
    int counts[3] = {0, 0, 0};
    for (size_t i = 1; i <= 5000; ++i) {
        const int b = (*c)[i].bombCnt();
        ASSERT_TRUE(b >= 0 && b <= 2);
        ++counts[b];
        // Absent, not a stored zero, when there is no bomb.
        EXPECT_EQ(LevelDocumentAccess::bombCnt((*c)[i]).has_value(), b > 0);
    }
    // 80 of 101, 10 of 101 and 11 of 101.
    EXPECT_NEAR(counts[0] / 5000.0, 80.0 / 101, 0.03);
    EXPECT_NEAR(counts[1] / 5000.0, 10.0 / 101, 0.02);
    EXPECT_NEAR(counts[2] / 5000.0, 11.0 / 101, 0.02);
}

TEST(CatalogueLookup, TileSetsAreDealtWithoutRepetitionAndThePoolCarriesOver) {
    Random::Seed(13);
    LevelCatalogue catalogue;
    // Constructs a vector holding one default record, entry 0, so the first generated entry is
    // level 1.
    catalogue.levelData.levelDataArr.emplace(1);
    catalogue.levelDataClassic.levelDataArr.emplace(1);
    (*catalogue.levelData.levelDataArr)[0].assetType = 4;
    Pool pool;
    // The first refill leaves out the set of the entry before (4): 18 sets without repetition.
    catalogue.Lookup(GameMode::Link, 18, Tables(), pool);
    std::set<int32_t> first;
    for (size_t i = 1; i <= 18; ++i) first.insert((*catalogue.levelData.levelDataArr)[i].assetType);
    EXPECT_EQ(first.size(), 18u);
    EXPECT_FALSE(first.count(4));
    EXPECT_TRUE(pool->empty());
    // The same pool continues in the other mode; consecutive levels never repeat a set.
    catalogue.Lookup(GameMode::Classic, 200, Tables(), pool);
    // The pool is passed on as the Classic lookup left it, so Link resumes with sets that Classic
    // did not use up.
    catalogue.Lookup(GameMode::Link, 200, Tables(), pool);
    for (const auto* arr : {&*catalogue.levelData.levelDataArr, &*catalogue.levelDataClassic.levelDataArr})
        for (size_t i = 2; i < arr->size(); ++i) EXPECT_NE((*arr)[i].assetType, (*arr)[i - 1].assetType) << i;
    // A pool handed in part-used is drawn from first.
    Pool partial(std::vector<int32_t>{16});
    Catalogue c(std::vector<LevelUnitData>(1));
    // The one set in the pool goes to entry 1. The pool is then left empty: it is refilled when
    // the next set is needed, not when the last is taken.
    LevelCatalogue::Lookup(c, GameMode::Link, 1, Tables(), partial);
    EXPECT_EQ((*c)[1].assetType, 16);
    EXPECT_TRUE(partial->empty());
}

// The draws of one generated entry, in the written order, replayed on a generator seeded alike.
TEST(CatalogueLookup, DrawOrderIsReproducible) {
    const GeneratorTables t = Tables();
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        Random::Seed(2024);
        // Entries 0 to 30 exist, so asking for 31 generates exactly one record and the replay has
        // a single set of draws to match.
        Catalogue c(std::vector<LevelUnitData>(31));
        (*c)[30].assetType = 2;
        Pool pool;
        const LevelUnitData got = LevelCatalogue::Lookup(c, mode, 31, t, pool);

        Random::Seed(2024);
        LevelUnitData want;
        if (mode == GameMode::Classic) {
            want.movement(static_cast<int32_t>(t.movementsClassic[static_cast<size_t>(Random::Range(0, 2))]));
            int32_t col = 0, row = 0;
            // Column and row are drawn as a pair and repeated together, so a rejected pair costs
            // two draws. The loop gives up after 400 tries.
            for (int k = 0; k < 400; ++k) {
                col = Random::Range(7, 10);
                row = Random::Range(7, 11);
                if (col * row % 2 == 0) break;
            }
            // Drawn after the grid has been settled. Level 31 is above 30, so the count comes from
            // 10 to 14; the upper bound of Range is exclusive.
            want.maxAssetType(Random::Range(10, 15));
            want.column(col);
            want.row(row);
        } else {
            // The range holds nothing but 0, yet the call is repeated here so that the replay
            // makes the same calls in the same order as the generator.
            const int32_t a = Random::Range(0, 1);  // 31 mod 15 = 1
            want.levelType = t.levelTypes[static_cast<size_t>(a)];
            want.movement(static_cast<int32_t>(t.movements[static_cast<size_t>(Random::Range(0, 3))]));
        }
        const int32_t x = Random::Range(0, 101);
        if (x >= 80 && x <= 89) want.bombCnt(1);
        if (x >= 90) want.bombCnt(2);
        std::vector<int32_t> p;
        // The pool starts out null and is refilled without set 2, the one of entry 30. The draw
        // below picks a position among the 18 left, not a set number.
        for (int32_t s = 0; s < 19; ++s)
            if (s != 2) p.push_back(s);
        want.assetType = p[static_cast<size_t>(Random::Range(0, 18))];
        EXPECT_EQ(got, want) << static_cast<int>(mode);
    }
}

TEST(CatalogueLookup, EmptyGeneratorTablesStillGiveARecord) {
    Catalogue c(std::vector<LevelUnitData>(1));
    Pool pool;
    // Level 14 would draw a layout index from 5 to 13, which has nothing to point at in an empty
    // list; the result must be the first layout and movement 0.
    const LevelUnitData r = LevelCatalogue::Lookup(c, GameMode::Link, 14, GeneratorTables{}, pool);
    EXPECT_EQ(r.levelType, LevelType::LevelType1);
    EXPECT_EQ(r.movement(), 0);
    Catalogue d(std::vector<LevelUnitData>(1));
    EXPECT_EQ(LevelCatalogue::Lookup(d, GameMode::Classic, 3, GeneratorTables{}, pool).movement(), 0);
}

// ---- The editor's store ---------------------------------------------------------------------------

TEST(CatalogueStore, OverwritesTheEntryOfTheLevel) {
    LevelCatalogue catalogue;
    // Five entries, 0 to 4, so level 5 is the first one beyond the end and has to be refused like
    // -1.
    catalogue.levelDataClassic.levelDataArr.emplace(5);
    LevelUnitData edited;
    edited.column(10);
    EXPECT_TRUE(catalogue.Store(GameMode::Classic, 3, edited));
    EXPECT_EQ((*catalogue.levelDataClassic.levelDataArr)[3], edited);
    EXPECT_FALSE(catalogue.levelData.levelDataArr);
    // Beyond the end (the editor always looks the level up first) nothing is stored or grown.
    EXPECT_FALSE(catalogue.Store(GameMode::Classic, 5, edited));
    EXPECT_FALSE(catalogue.Store(GameMode::Classic, -1, edited));
    EXPECT_EQ(catalogue.levelDataClassic.levelDataArr->size(), 5u);
}

TEST(CatalogueStore, AModeWithoutACatalogueKeepsTheEdit) {
    LevelCatalogue catalogue;
    LevelUnitData edited;
    edited.assetType = 6;
    Pool pool;
    // Looking the level up first leaves the catalogue null, so the store that follows meets a mode
    // with no entries at all.
    ASSERT_EQ(catalogue.Lookup(GameMode::Link, 4, Tables(), pool), LevelUnitData{});
    EXPECT_TRUE(catalogue.Store(GameMode::Link, 4, edited));
    EXPECT_EQ(catalogue.Lookup(GameMode::Link, 4, Tables(), pool), edited);
    // Entries below the stored one read as empty records; they are not generated.
    EXPECT_EQ(catalogue.Lookup(GameMode::Link, 2, Tables(), pool), LevelUnitData{});
}

}  // namespace
}  // namespace tp
