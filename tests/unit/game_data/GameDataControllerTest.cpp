// The game data controller on a real engine: single instance, sound cool-downs, tile sets from archives,
// delayed actions and the saves on pause and quit.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8 0
#include <stb_image_write.h>

#include <filesystem>

#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "testing/Headless.h"
#include "platform/audio/AudioSource.h"
#include "unit/assets/ZipFixture.h"

namespace tp {
namespace {

std::string OnePixelPng(uint8_t shade) {
    std::string out;
    uint8_t rgba[4] = {shade, shade, shade, 255};
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, 1, 1, 4, rgba, 4);
    return out;
}

// Writes sets/set<N> with `faces` one-pixel faces named f0, f1, ...
void WriteTileSet(const std::filesystem::path& assets, int number, int faces) {
    test::ScratchFolder scratch;
    std::vector<test::ZipEntry> entries;
    std::string list = "{\"theme\":\"test\",\"faceUnits\":100,\"faces\":[";
    for (int i = 0; i < faces; ++i) {
        std::string name = "f" + std::to_string(i) + ".png";
        entries.push_back({name, OnePixelPng(static_cast<uint8_t>(i * 10))});
        list += (i ? ",\"" : "\"") + name + "\"";
    }
    list += "]}";
    entries.push_back({"TileSet (" + std::to_string(number) + ")", list});
    std::filesystem::create_directories(assets / "sets");
    test::WriteFileBytes(assets / "sets" / ("set" + std::to_string(number)), "HEADER" + test::MakeZip(scratch.Path(), entries));
}

class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() : h(Options()) {}
    HeadlessOptions Options() {
        HeadlessOptions o;
        o.assetPath = assets.Path().string();
        return o;
    }
    void SetUp() override {
        h.engine().BeginBuild();
        GameObject* o = h.engine().CreateObject("GameData");
        gd = o->AddComponent<GameData>();
        GameObject* sources = h.engine().CreateObject("AudioSources", o);
        for (const char* name : {"buttonClick", "tileClick", "hint"}) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            auto* s = h.engine().CreateObject(name, sources)->AddComponent<AudioSource>();
            s->clip = clip;
            s->volume = 0.8f;
        }
        gd->audioSources = sources;
        h.engine().EndBuild();
        h.StepFrame();
    }
    test::ScratchFolder assets;
    Headless h;
    GameData* gd = nullptr;
};

TEST_F(GameDataTest, WakesAsTheOneInstanceWithAFreshRecord) {
    EXPECT_EQ(GameData::instance, gd);
    EXPECT_EQ(gd->currentLvIndex, 1);
    EXPECT_EQ(gd->currentPlayerData.openCnt, 1u);
    EXPECT_TRUE(gd->gameObject()->dontDestroyOnLoad);
    // A second copy destroys itself on wake.
    GameObject* copy = h.engine().CreateObject("GameData2");
    copy->AddComponent<GameData>();
    h.StepFrame();
    EXPECT_EQ(GameData::instance, gd);
    EXPECT_EQ(h.engine().FindObject("GameData2"), nullptr);
}

TEST_F(GameDataTest, SoundCoolDownDropsASecondSoundInTheSameWindow) {
    gd->PlaySound("tileClick", -1, true);
    gd->PlaySound("hint", -1, true);    // dropped: a sound started less than 0.01 s ago
    gd->PlaySound("hint", 0.4f, false); // without cool-down it always plays
    EXPECT_EQ(h.SoundNames(), (std::vector<std::string>{"tileClick", "hint"}));
    EXPECT_FLOAT_EQ(h.sounds()[0].volume, 0.8f);  // -1: the source's own volume
    EXPECT_FLOAT_EQ(h.sounds()[1].volume, 0.4f);
    h.StepFrame();
    gd->PlaySound("hint", -1, true);
    EXPECT_EQ(h.sounds().size(), 3u);
}

TEST_F(GameDataTest, SoundOffPlaysNothingAndLeavesTheWindowAlone) {
    gd->currentPlayerData.isSoundOn = false;
    gd->PlaySound("tileClick", -1, true);
    gd->PlayButtonSound();
    EXPECT_FALSE(gd->isPlayingSound);
    EXPECT_TRUE(h.sounds().empty());
}

TEST_F(GameDataTest, AMissingSoundIsReportedNotFatal) {
    gd->PlaySound("noSuchSound", -1, false);
    ASSERT_EQ(h.crashReports().size(), 1u);
    EXPECT_NE(h.crashReports()[0].find("noSuchSound"), std::string::npos);
}

TEST_F(GameDataTest, TileSetIsOpenedOnceAndKeptInArchiveOrderUpToLevel20) {
    WriteTileSet(assets.Path(), 3, 12);
    gd->currentSet = 2;
    gd->currentLvIndex = 20;
    TileSet* first = gd->GetCurrentTileSetSpArr();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->tileSpArr.size(), 12u);
    EXPECT_EQ(first->tileSpArr[5]->name, "f5.png");
    auto faces = first->tileSpArr;
    std::filesystem::remove(assets.Path() / "sets" / "set3");  // a second ask must not reopen it
    TileSet* again = gd->GetCurrentTileSetSpArr();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->tileSpArr, faces);
    EXPECT_EQ(gd->currentSetAbsDic.size(), 1u);
}

TEST_F(GameDataTest, FromLevel21TheFacesAreDealtInARandomOrder) {
    WriteTileSet(assets.Path(), 1, 31);
    WriteTileSet(assets.Path(), 2, 31);
    gd->currentLvIndex = 21;
    gd->currentSet = 0;
    TileSet* set = gd->GetCurrentTileSetSpArr();
    ASSERT_NE(set, nullptr);
    std::vector<std::string> names;
    for (auto& s : set->tileSpArr) names.push_back(s->name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return std::stoi(a.substr(1)) < std::stoi(b.substr(1)); });
    EXPECT_NE(names, sorted);  // 31 faces in archive order by chance: practically never
    EXPECT_EQ(sorted.front(), "f0.png");
}

TEST_F(GameDataTest, ASetOutsideTheRangeIsReplacedByARandomOne) {
    for (int n = 1; n <= 19; ++n) WriteTileSet(assets.Path(), n, 2);
    for (int outside : {25, -3}) {
        gd->currentSet = outside;
        EXPECT_NE(gd->GetCurrentTileSetSpArr(), nullptr) << outside;
        EXPECT_GE(gd->currentSet, 0);
        EXPECT_LE(gd->currentSet, 18);
    }
}

TEST_F(GameDataTest, AMissingArchiveGivesNoSetAndIsReported) {
    gd->currentSet = 7;
    EXPECT_EQ(gd->GetCurrentTileSetSpArr(), nullptr);
    EXPECT_FALSE(h.crashReports().empty());
}

TEST_F(GameDataTest, DelayedActionsSurviveAndReportTheirErrors) {
    int runs = 0;
    Helper::DW(0.5f, [&] { ++runs; });
    Helper::DW(0.1f, [] { throw std::runtime_error("delayed failure"); });
    h.Step(0.6f);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(h.crashReports().size(), 1u);
    EXPECT_NE(h.crashReports()[0].find("delayed failure"), std::string::npos);
}

TEST_F(GameDataTest, ConditionalActionRunsOnceWhenItsConditionHolds) {
    bool ready = false;
    int runs = 0;
    Helper::DE([&] { return ready; }, [&] { ++runs; });
    h.Step(0.1f);
    ready = true;
    h.Step(0.1f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameDataTest, ShakeActionsFollowTheSettingAndTheCoolDown) {
    int shakes = 0;
    Helper::PlayShakeAct([&] { ++shakes; }, true);
    Helper::PlayShakeAct([&] { ++shakes; }, true);  // within 0.1 s
    Helper::PlayShakeAct([&] { ++shakes; }, false);
    EXPECT_EQ(shakes, 2);
    h.Step(0.12f);
    Helper::PlayShakeAct([&] { ++shakes; }, true);
    EXPECT_EQ(shakes, 3);
    gd->currentPlayerData.isShakeOn = false;
    Helper::PlayShakeAct([&] { ++shakes; }, false);
    EXPECT_EQ(shakes, 3);
}

TEST_F(GameDataTest, CurrentSaveLvFollowsTheMode) {
    gd->gameMode = GameMode::Classic;
    Helper::CurrentSaveLv(7);
    EXPECT_EQ(gd->currentPlayerData.lvC(), 7);
    EXPECT_EQ(gd->currentPlayerData.lv(), 1);
    gd->gameMode = GameMode::Link;
    EXPECT_EQ(Helper::CurrentSaveLv(), 1);
}

TEST_F(GameDataTest, GoingToTheBackgroundSavesOnlyDuringALevel) {
    h.engine().SetApplicationPaused(true);  // no board: the main menu
    h.engine().SetApplicationPaused(false);
    EXPECT_FALSE(h.preferences().HasKey("sav"));
    EXPECT_FALSE(h.ReadDataFile("sav"));
}

}  // namespace
}  // namespace tp
