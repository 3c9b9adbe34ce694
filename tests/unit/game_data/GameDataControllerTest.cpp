// The game data controller on a real engine: single instance, sound cool-downs, tile sets from archives,
// delayed actions and the saves on pause and quit.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8 0
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/assets/AssetSupply.h"
#include "platform/audio/AudioSource.h"
#include "testing/Headless.h"
#include "unit/assets/ZipFixture.h"

namespace tp {
namespace {

// Encodes one opaque grey pixel as a PNG held in a string. Faces given different shades give
// different image bytes, which keeps the entries of one archive distinguishable.
std::string OnePixelPng(uint8_t shade) {
    std::string out;
    uint8_t rgba[4] = {shade, shade, shade, 255};
    // The encoder hands its bytes to the callback, whose `ctx` is the `&out` passed below, so no
    // file is written. The numbers are width 1, height 1, four channels, and a stride of 4 bytes
    // for the single row.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, 1, 1, 4, rgba, 4);
    return out;
}

// Writes sets/set<N> with `faces` one-pixel faces named f0, f1, ...
void WriteTileSet(const std::filesystem::path& assets, int number, int faces) {
    test::ScratchFolder scratch;
    std::vector<test::ZipEntry> entries;
    // The list is built by hand: for two faces it ends up as
    // {"theme":"test","faceUnits":100,"faces":["f0.png","f1.png"]}. Its order is the archive order
    // that the tests compare the loaded faces with.
    std::string list = "{\"theme\":\"test\",\"faceUnits\":100,\"faces\":[";
    for (int i = 0; i < faces; ++i) {
        std::string name = "f" + std::to_string(i) + ".png";
        // The cast wraps above 255: face 26 has shade 260 - 256 = 4. For the 31 faces used at most
        // in these tests the shades still all differ.
        entries.push_back({name, OnePixelPng(static_cast<uint8_t>(i * 10))});
        list += (i ? ",\"" : "\"") + name + "\"";
    }
    list += "]}";
    // The list is an entry of the zip beside the images, and its name carries the same one-based
    // number as the archive file.
    entries.push_back({"TileSet (" + std::to_string(number) + ")", list});
    std::filesystem::create_directories(assets / "sets");
    // Six bytes stand in front of the zip, so the archive does not begin at offset 0 of the file
    // and whoever opens it has to cope with a prefix.
    test::WriteFileBytes(assets / "sets" / ("set" + std::to_string(number)),
                         "HEADER" + test::MakeZip(scratch.Path(), entries));
}

// Builds a headless engine over an empty scratch asset folder, with one GameData and three sound
// sources. Tests that need tile sets write their archives into `assets` themselves before asking
// for a set.
class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() : h(Options()) {}
    // Runs while `h` is being constructed, so it may touch `assets`, which is declared earlier,
    // but not `gd` or the engine.
    HeadlessOptions Options() {
        HeadlessOptions o;
        o.assetPath = assets.Path().string();
        return o;
    }
    // The scene is assembled between BeginBuild and EndBuild so that `audioSources` is filled in
    // before the build ends. One frame then runs, and the tests start from a controller that is
    // already awake.
    void SetUp() override {
        h.engine().BeginBuild();
        GameObject* o = h.engine().CreateObject("GameData");
        gd = o->AddComponent<GameData>();
        GameObject* sources = h.engine().CreateObject("AudioSources", o);
        for (const char* name : {"buttonClick", "tileClick", "hint"}) {
            auto clip = std::make_shared<AudioClip>();
            // Object and clip get the same name: the tests ask for a sound by it, and the headless
            // engine lists what was played by it.
            clip->name = name;
            auto* s = h.engine().CreateObject(name, sources)->AddComponent<AudioSource>();
            s->clip = clip;
            s->volume = 0.8f;
        }
        gd->audioSources = sources;
        h.engine().EndBuild();
        h.StepFrame();
    }
    // Must stay above `h`: members are constructed in the order of declaration, and the
    // constructor of `h` calls Options(), which reads this folder's path. Destruction runs the
    // other way, so the folder outlives the engine.
    test::ScratchFolder assets;
    Headless h;
    GameData* gd = nullptr;
};

TEST_F(GameDataTest, WakesAsTheOneInstanceWithAFreshRecord) {
    EXPECT_EQ(GameData::instance, gd);
    EXPECT_EQ(gd->currentLvIndex, 1);
    // A fresh record already counts the present opening, hence 1 and not 0.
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
    // The arguments are the sound's name, its volume and whether the cool-down applies. Of the
    // three calls in this frame the first and third play, so index 1 below is the "hint" at 0.4.
    gd->PlaySound("tileClick", -1, true);
    gd->PlaySound("hint", -1, true);     // dropped: a sound started less than 0.01 s ago
    gd->PlaySound("hint", 0.4f, false);  // without cool-down it always plays
    EXPECT_EQ(h.SoundNames(), (std::vector<std::string>{"tileClick", "hint"}));
    EXPECT_FLOAT_EQ(h.sounds()[0].volume, 0.8f);  // -1: the source's own volume
    EXPECT_FLOAT_EQ(h.sounds()[1].volume, 0.4f);
    // A single frame is enough to outlast the window, so the next "hint" with cool-down is the
    // third sound in the list.
    h.StepFrame();
    gd->PlaySound("hint", -1, true);
    EXPECT_EQ(h.sounds().size(), 3u);
}

TEST_F(GameDataTest, SoundOffPlaysNothingAndLeavesTheWindowAlone) {
    gd->currentPlayerData.isSoundOn = false;
    gd->PlaySound("tileClick", -1, true);
    gd->PlayButtonSound();
    // The flag marks an open cool-down window. Were it set by a muted sound, the first sound after
    // switching back on could be dropped for one that nobody heard.
    EXPECT_FALSE(gd->isPlayingSound);
    EXPECT_TRUE(h.sounds().empty());
}

TEST_F(GameDataTest, AMissingSoundIsReportedNotFatal) {
    gd->PlaySound("noSuchSound", -1, false);
    // ASSERT rather than EXPECT, because the next line indexes the list and an empty one must end
    // the test here.
    ASSERT_EQ(h.crashReports().size(), 1u);
    EXPECT_NE(h.crashReports()[0].find("noSuchSound"), std::string::npos);
}

// An effect without a clip has it decoded at its first play, once; one the loader cannot give is reported at
// each play, as an effect with no source is.
TEST_F(GameDataTest, AnEffectsClipIsLoadedAtItsFirstPlayOnly) {
    std::vector<std::string> loaded;
    // Records each name it is asked for and has a clip for "tileClear" alone; the null it returns
    // for "lose" is the failed load.
    gd->soundLoader = [&loaded](const std::string& name) -> AudioClipPtr {
        loaded.push_back(name);
        if (name != "tileClear") return nullptr;
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        return clip;
    };
    GameObject* sources = gd->audioSources;
    for (const char* name : {"tileClear", "lose"})
        h.engine().CreateObject(name, sources)->AddComponent<AudioSource>()->volume = 0.5f;
    // Two rounds of three sounds. Round one asks the loader for "tileClear" and "lose"; round two
    // asks for "lose" again, as it still has no clip, but not for "tileClear". "tileClick" never
    // reaches the loader. That makes three loads, four sounds played and two reports.
    for (int i = 0; i < 2; ++i) {
        gd->PlaySound("tileClear", -1, false);
        gd->PlaySound("lose", -1, false);
        gd->PlaySound("tileClick", -1, false);  // had its clip from the start
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"tileClear", "lose", "lose"}));
    EXPECT_EQ(h.SoundNames(), (std::vector<std::string>{"tileClear", "tileClick", "tileClear", "tileClick"}));
    EXPECT_FLOAT_EQ(h.sounds()[0].volume, 0.5f);
    ASSERT_EQ(h.crashReports().size(), 2u);
    EXPECT_NE(h.crashReports()[0].find("lose"), std::string::npos);
}

TEST_F(GameDataTest, TileSetIsOpenedOnceAndKeptInArchiveOrderUpToLevel20) {
    WriteTileSet(assets.Path(), 3, 12);
    // `currentSet` counts from 0 while the archive files count from 1, so 2 means the file set3.
    // The same shift by one holds in the tests below.
    gd->currentSet = 2;
    gd->currentLvIndex = GameData::FIRST_SHUFFLED_FACES_LEVEL - 1;
    TileSet* first = gd->GetCurrentTileSetSpArr();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->tileSpArr.size(), 12u);
    EXPECT_EQ(first->tileSpArr[5]->name, "f5.png");
    // A copy taken before the second call, so that a reload or a new shuffle of the same TileSet
    // object would show in the comparison.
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
    gd->currentLvIndex = GameData::FIRST_SHUFFLED_FACES_LEVEL;
    gd->currentSet = 0;
    TileSet* set = gd->GetCurrentTileSetSpArr();
    ASSERT_NE(set, nullptr);
    std::vector<std::string> names;
    for (auto& s : set->tileSpArr) names.push_back(s->name);
    std::vector<std::string> sorted = names;
    // Sorts by the number in the name: "f10.png" loses its "f" and stoi stops at the dot, giving
    // 10. Plain text order would put f10 before f2 and the comparison would not test archive
    // order.
    std::sort(sorted.begin(), sorted.end(),
              [](auto& a, auto& b) { return std::stoi(a.substr(1)) < std::stoi(b.substr(1)); });
    EXPECT_NE(names, sorted);  // 31 faces in archive order by chance: practically never
    EXPECT_EQ(sorted.front(), "f0.png");
}

TEST_F(GameDataTest, ASetOutsideTheRangeIsReplacedByARandomOne) {
    // The replacement can be any index from 0 to 18, so all nineteen archives have to exist for
    // the load to succeed whatever is drawn.
    for (int n = 1; n <= 19; ++n) WriteTileSet(assets.Path(), n, 2);
    // One value above the range and one below it, as both ends have to be caught.
    for (int outside : {25, -3}) {
        gd->currentSet = outside;
        EXPECT_NE(gd->GetCurrentTileSetSpArr(), nullptr) << outside;
        EXPECT_GE(gd->currentSet, 0);
        EXPECT_LE(gd->currentSet, 18);
    }
}

TEST_F(GameDataTest, AMissingArchiveGivesNoSetAndIsReported) {
    // No archive was written, so set8 does not exist. The caller gets null and has to cope with
    // it; the failure shows up in the reports.
    gd->currentSet = 7;
    EXPECT_EQ(gd->GetCurrentTileSetSpArr(), nullptr);
    EXPECT_FALSE(h.crashReports().empty());
}

// A supply that has the sets listed in `atHand` (and the music when `musicAtHand`) and records what is asked
// for.
struct FakeSupply : AssetSupply {
    std::set<int> atHand;
    std::vector<int> requested;
    bool musicAtHand = false;
    bool musicFailed = false;
    int musicRequests = 0;
    bool TileSetAvailable(int number) override { return atHand.count(number) > 0; }
    // Only noted down: a set requested here never arrives by itself. A test makes something arrive
    // by changing `atHand` or `musicAtHand`. Set numbers are one-based, like the file names.
    void RequestTileSet(int number) override { requested.push_back(number); }
    bool MusicAvailable() override { return musicAtHand; }
    void RequestMusic() override {
        ++musicRequests;
        // A new request is a new attempt. If the old failure stayed set, the wait started by this
        // request would end at once.
        musicFailed = false;
    }
    bool MusicFetchFailed() override { return musicFailed; }
};

// The music player of the scene, with a loader that counts its reads.
struct MusicFixture {
    // The loader captures `this`, and GameData keeps it after the fixture is gone, so the music
    // may be switched only while the fixture lives.
    explicit MusicFixture(Headless& h, GameData* gd) : gd(gd) {
        h.engine().BeginBuild();
        bgm = h.engine().CreateObject("BGM", gd->gameObject())->AddComponent<AudioSource>();
        bgm->loop = true;
        h.engine().EndBuild();
        gd->bgmAudioSouce = bgm;
        gd->musicLoader = [this] {
            ++reads;
            auto clip = std::make_shared<AudioClip>();
            clip->name = "bgm";
            return clip;
        };
    }
    // Changing the flag in the record has no effect until RefreshBGMSetting applies it, so the two
    // always go together here.
    void Switch(bool on) {
        gd->currentPlayerData.isMusicOn = on;
        gd->RefreshBGMSetting();
    }
    GameData* gd;
    AudioSource* bgm = nullptr;
    int reads = 0;
};

// Counts log records of level Warning whose text contains `part`; other levels are ignored, even
// with the same text.
size_t Warnings(const Headless& h, const std::string& part) {
    size_t n = 0;
    for (const LogRecord& r : h.logs())
        if (r.level == LogLevel::Warning && r.text.find(part) != std::string::npos) ++n;
    return n;
}

TEST_F(GameDataTest, MusicOffIsNeverFetchedAndMusicOnIsFetchedThenPlayed) {
    FakeSupply supply;
    // The engine holds a bare pointer to a supply on this test's stack. The engine belongs to the
    // fixture and lives longer, hence the reset to null at the end of each test that sets one.
    h.engine().SetAssetSupply(&supply);
    MusicFixture music(h, gd);
    music.Switch(false);
    h.Step(0.5f);
    EXPECT_EQ(supply.musicRequests, 0) << "the music is off: nothing is fetched";
    EXPECT_EQ(music.reads, 0);

    music.Switch(true);
    // The request goes out within the switch itself, with no frame in between; the clip stays null
    // until the wait sees the music arrive.
    EXPECT_EQ(supply.musicRequests, 1);
    EXPECT_EQ(music.reads, 0) << "not read before it has arrived";
    EXPECT_EQ(music.bgm->clip, nullptr);
    h.Step(0.5f);
    music.Switch(false);  // off and on again while it is on its way: still one wait, one clip
    music.Switch(true);
    supply.musicAtHand = true;
    h.StepFrame();
    // A second frame gives a leftover wait from the earlier off and on the chance to read the
    // music again; `reads` staying at 1 shows there was none.
    h.StepFrame();
    EXPECT_EQ(music.reads, 1);
    ASSERT_NE(music.bgm->clip, nullptr);
    EXPECT_TRUE(music.bgm->isPlaying());
    EXPECT_EQ(Warnings(h, "music"), 0u);
    h.engine().SetAssetSupply(nullptr);
}

TEST_F(GameDataTest, MusicSwitchedOffBeforeItArrivesDoesNotStart) {
    FakeSupply supply;
    h.engine().SetAssetSupply(&supply);
    MusicFixture music(h, gd);
    music.Switch(true);
    music.Switch(false);
    supply.musicAtHand = true;
    h.Step(0.1f);
    EXPECT_FALSE(music.bgm->isPlaying());
    music.Switch(true);
    // No frame is stepped after switching on: music that is already at hand starts within the
    // call. `reads` must be 1 whether the clip was read on arrival or at this switch.
    EXPECT_TRUE(music.bgm->isPlaying());
    EXPECT_EQ(music.reads, 1);
    h.engine().SetAssetSupply(nullptr);
}

TEST_F(GameDataTest, AFailedMusicFetchLeavesItSilentWithOneWarningAndTheGamePlaysOn) {
    FakeSupply supply;
    h.engine().SetAssetSupply(&supply);
    MusicFixture music(h, gd);
    music.Switch(true);
    supply.musicFailed = true;
    int later = 0;
    // Queued while the wait for the music is still pending, and due after that wait has failed, so
    // it shows that the failure does not take other delayed actions with it.
    Helper::DW(0.5f, [&] { ++later; });
    h.Step(0.6f);
    EXPECT_EQ(later, 1) << "the game's own actions run on";
    EXPECT_EQ(music.bgm->clip, nullptr);
    EXPECT_EQ(Warnings(h, "music"), 1u);
    EXPECT_TRUE(h.crashReports().empty());
    h.Step(0.5f);
    EXPECT_EQ(Warnings(h, "music"), 1u) << "the wait is over: no line per frame";

    // Back online: switching it on again asks again, and it plays once it is there.
    music.Switch(false);
    // The second request clears `musicFailed` in the fake supply, which lets the new wait go on
    // until `musicAtHand` is set.
    music.Switch(true);
    EXPECT_EQ(supply.musicRequests, 2);
    supply.musicAtHand = true;
    h.Step(0.1f);
    EXPECT_NE(music.bgm->clip, nullptr);
    EXPECT_TRUE(music.bgm->isPlaying());
    h.engine().SetAssetSupply(nullptr);
}

TEST_F(GameDataTest, WithoutASupplyTheMusicIsReadWhenFirstSwitchedOn) {
    // No supply is set on the engine, so there is nothing to wait for: the loader is called and
    // the music starts inside Switch, without a frame.
    MusicFixture music(h, gd);
    music.Switch(false);
    EXPECT_EQ(music.reads, 0);
    music.Switch(true);
    EXPECT_EQ(music.reads, 1);
    EXPECT_TRUE(music.bgm->isPlaying());
    music.Switch(false);
    music.Switch(true);
    EXPECT_EQ(music.reads, 1);  // kept
}

TEST_F(GameDataTest, ASetNotFetchedYetIsAskedForAndTheNextSetAtHandIsShown) {
    struct Case {
        const char* name;
        // `wanted`, `shown` and `onScreen` are zero-based indexes, `atHand` and `requested`
        // one-based numbers. In "the next one after it", index 4 is set 5, which is absent and so
        // requested; the search moves on to set 9, index 8, before it would wrap round to set 1.
        int wanted;  // currentSet
        std::set<int> atHand;
        int shown;  // currentSet after the load; -1: no set at all
        std::vector<int> requested;
        // This set is passed over as long as another is at hand: with 6 on screen, set 7 is
        // skipped for set 9. When set 7 is the only one, it is shown again.
        int onScreen = -1;  // currenGetSetIndex before the load: the set the board shows now
    };
    const Case cases[] = {
        {"at hand", 4, {5}, 4, {}},
        {"the next one after it", 4, {1, 9}, 8, {5}},
        {"wrapping past the last", 17, {2}, 1, {18}},
        {"the last set itself", 18, {19}, 18, {}},
        {"nothing at hand", 6, {}, -1, {7}},
        {"not the one on screen", 4, {7, 9}, 8, {5}, 6},
        {"not the one on screen, wrapping", 17, {2, 19}, 1, {18}, 18},
        {"the one on screen when it is the only one", 4, {7}, 6, {5}, 6},
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 19; ++n)
            std::filesystem::remove(assets.Path() / "sets" / ("set" + std::to_string(n)));
        for (int n : c.atHand) WriteTileSet(assets.Path(), n, 3);
        FakeSupply supply;
        supply.atHand = c.atHand;
        h.engine().SetAssetSupply(&supply);
        gd->currenGetSetIndex = c.onScreen;
        // Sets opened in an earlier case would otherwise still be found here although their
        // archives have been removed.
        gd->currentSetAbsDic.clear();
        gd->currentSet = c.wanted;
        TileSet* set = gd->GetCurrentTileSetSpArr();
        if (c.shown < 0) {
            EXPECT_EQ(set, nullptr) << c.name;
        } else {
            ASSERT_NE(set, nullptr) << c.name;
            EXPECT_EQ(gd->currentSet, c.shown) << c.name;
            EXPECT_EQ(set->tileSpArr.size(), 3u) << c.name;
        }
        EXPECT_EQ(supply.requested, c.requested) << c.name;
        h.engine().SetAssetSupply(nullptr);
    }
}

TEST_F(GameDataTest, ALevelsSetIsPrefetchedOnlyWhenTheLevelIsInTheCatalogueAndTheSetNotAtHand) {
    FakeSupply supply;
    h.engine().SetAssetSupply(&supply);
    // A reference into the controller's catalogues, so the assignment below installs four entries,
    // for levels 0 to 3, without loading a file.
    auto& link = gd->catalogues.CurrentLevelData(GameMode::Link);
    link = std::vector<LevelUnitData>(4);
    (*link)[2].assetType = 6;
    (*link)[3].assetType = 25;  // a set drawn at random when the level starts: nothing to fetch ahead
    auto& classic = gd->catalogues.CurrentLevelData(GameMode::Classic);
    classic = std::vector<LevelUnitData>(3);
    (*classic)[2].assetType = 10;
    gd->gameMode = GameMode::Link;
    // Level 2 has `assetType` 6 in Link and 10 in Classic, which become the set numbers 7 and 11.
    gd->PrefetchTileSet(GameMode::Link, 2);
    gd->PrefetchTileSet(GameMode::Classic, 2);  // the mode asked for, not the one being played
    EXPECT_EQ(supply.requested, (std::vector<int>{7, 11}));
    // From here nothing new may be requested: set 7 is at hand, level 3 has a set out of range,
    // level 4 is one past the end and -1 is no level. The catalogue must keep its four entries.
    supply.atHand = {7};
    gd->PrefetchTileSet(GameMode::Link, 2);
    gd->PrefetchTileSet(GameMode::Link, 3);
    gd->PrefetchTileSet(GameMode::Link, 4);  // not generated yet: generating would draw random numbers
    gd->PrefetchTileSet(GameMode::Link, -1);
    EXPECT_EQ(supply.requested, (std::vector<int>{7, 11}));
    EXPECT_EQ(link->size(), 4u);
    h.engine().SetAssetSupply(nullptr);
}

TEST_F(GameDataTest, DelayedActionsSurviveAndReportTheirErrors) {
    int runs = 0;
    Helper::DW(0.5f, [&] { ++runs; });
    // Due before the counting action, so the error is thrown while that one is still queued. It
    // has to end up in the reports and leave the queue running.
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
    // The condition stays true for the whole step, so an action that was not removed after its
    // first run could count more than once.
    h.Step(0.1f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameDataTest, ShakeActionsFollowTheSettingAndTheCoolDown) {
    int shakes = 0;
    Helper::PlayShakeAct([&] { ++shakes; }, true);
    Helper::PlayShakeAct([&] { ++shakes; }, true);  // within 0.1 s
    Helper::PlayShakeAct([&] { ++shakes; }, false);
    // The first and third calls ran: the third passes false and so ignores the cool-down.
    EXPECT_EQ(shakes, 2);
    h.Step(0.12f);
    Helper::PlayShakeAct([&] { ++shakes; }, true);
    EXPECT_EQ(shakes, 3);
    gd->currentPlayerData.isShakeOn = false;
    // Passing false skips the cool-down but not the player's setting.
    Helper::PlayShakeAct([&] { ++shakes; }, false);
    EXPECT_EQ(shakes, 3);
}

TEST_F(GameDataTest, CurrentSaveLvFollowsTheMode) {
    gd->gameMode = GameMode::Classic;
    // With an argument the call stores the level of the mode being played, without one it reads
    // it. The other mode keeps its starting level, 1.
    Helper::CurrentSaveLv(7);
    EXPECT_EQ(gd->currentPlayerData.lvC(), 7);
    EXPECT_EQ(gd->currentPlayerData.lv(), 1);
    gd->gameMode = GameMode::Link;
    EXPECT_EQ(Helper::CurrentSaveLv(), 1);
}

TEST_F(GameDataTest, GoingToTheBackgroundSavesOnlyDuringALevel) {
    h.engine().SetApplicationPaused(true);  // no board: the main menu
    h.engine().SetApplicationPaused(false);
    // A record could be stored under a preferences key or as a data file, so both places are
    // checked.
    EXPECT_FALSE(h.preferences().HasKey("sav"));
    EXPECT_FALSE(h.ReadDataFile("sav"));
}

// A preferences store that fails with an error on reading, as one out of memory does.
class FailingPreferences : public MemoryPreferences {
public:
    // Only reading fails. Writes still reach the inherited store, so a save that should not have
    // happened would be visible in `strings`.
    std::optional<std::string> GetString(const std::string&) override { throw std::bad_alloc(); }
};

// Waking fails while the record loads: play goes on with a fresh record, and no save replaces the stored one
// (level 9 / 12 in the file) with it.
TEST(GameDataWake, ARecordThatFailedToLoadIsNeverSavedOverTheStoredOne) {
    // An engine of its own instead of the GameDataTest fixture, whose SetUp wakes the controller
    // before the preferences could be exchanged.
    Headless h;
    const std::string stored = "the stored record, level 9 / 12";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the controller wakes.
    std::ofstream(h.dataDir() + "/sav", std::ios::binary) << stored;
    FailingPreferences failing;
    h.engine().SetPreferences(&failing);
    h.engine().BeginBuild();
    GameData* gd = h.engine().CreateObject("GameData")->AddComponent<GameData>();
    h.engine().EndBuild();
    h.StepFrame();
    EXPECT_FALSE(gd->isRecordLoaded);
    EXPECT_EQ(gd->currentPlayerData.lv(), 1);
    EXPECT_TRUE(gd->currentPlayerData.isSoundOn);
    gd->SavePlayerData();
    EXPECT_TRUE(gd->isSaveNoticeShown);
    EXPECT_EQ(h.ReadDataFile("sav"), stored);
    EXPECT_TRUE(failing.strings.empty());
    // `failing` is declared after `h` and destroyed before it, so the engine gets its own store
    // back first.
    h.engine().SetPreferences(&h.preferences());
}

}  // namespace
}  // namespace tp
