// The tile-set and start archive readers over small hand-made archives, and the music file: listings,
// manifests and what happens when a part of them is missing or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/assets/MusicFile.h"
#include "platform/assets/StartArchive.h"
#include "platform/assets/TileSetArchive.h"
#include "unit/assets/ZipFixture.h"

namespace tp {
namespace {

using test::MakeZip;
using test::ScratchFolder;
using test::TinyPng;
using test::WriteFileBytes;
using test::ZipEntry;

// A one-sample 16-bit WAV at 44100 Hz (value 0.5).
std::string TinyWav() {
    // The RIFF size is 36 + 2 bytes of data = 38. 0xAC44 is 44100 and 0x15888 is 88200, the bytes
    // per second at 2 bytes a sample. The sample 0x4000 is 16384 / 32768 = 0.5.
    const unsigned char bytes[] = {'R',  'I',  'F', 'F', 38,   0,    0, 0, 'W',  'A', 'V', 'E',
                                   'f',  'm',  't', ' ', 16,   0,    0, 0, 1,    0,   1,   0,
                                   0x44, 0xAC, 0,   0,   0x88, 0x58, 1, 0, 2,    0,   16,  0,
                                   'd',  'a',  't', 'a', 2,    0,    0, 0, 0x00, 0x40};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Builds a small asset folder in the layout the readers expect and collects their log lines. Tests
// write archives with WriteSet or WriteStart and then open them through Assets().
class GameArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
        // The subfolders must exist before the archives are written into them.
        std::filesystem::create_directories(folder.Path() / "sets");
        std::filesystem::create_directories(folder.Path() / "Videos");
    }
    void TearDown() override { Log::SetSink({}); }

    void WriteSet(int number, const std::vector<ZipEntry>& entries) {
        // A set file is a six-byte header followed directly by the zip, and its number appears
        // only in the file name; the listing inside is named separately by each test.
        WriteFileBytes(folder.Path() / "sets" / ("set" + std::to_string(number)),
                       "TPSET\x01" + MakeZip(folder.Path(), entries));
    }
    void WriteStart(const std::vector<ZipEntry>& entries) {
        // Despite its name and extension this file is a zip behind a two-byte prefix; the start
        // archive is read from this path.
        WriteFileBytes(folder.Path() / "Videos" / "tutorialVideo.mp4",
                       "TP" + MakeZip(folder.Path(), entries));
    }
    std::string Assets() const { return folder.Path().string(); }

    ScratchFolder folder;
    std::vector<std::string> logLines;
};

TEST_F(GameArchivesTest, TileSetFacesComeInListingOrderSizedByFaceUnits) {
    // The zip holds b before a, while the listing says a, b, a. The faces must follow the listing,
    // and a name listed twice yields two faces.
    WriteSet(
        3,
        {{"faces/b.png", TinyPng(), true},
         {"faces/a.png", TinyPng(), true},
         {"TileSet (3)",
          R"({"theme": "Sweets", "faceUnits": 4, "faces": ["faces/a.png", "faces/b.png", "faces/a.png"]})"}});
    auto set = TileSetArchive::Open(Assets(), 3);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->ListingName(), "TileSet (3)");
    EXPECT_EQ(set->Theme(), "Sweets");
    auto faces = set->LoadFaces();
    ASSERT_TRUE(faces.has_value());
    ASSERT_EQ(faces->size(), 3u);
    EXPECT_EQ((*faces)[0]->name, "faces/a.png");
    EXPECT_EQ((*faces)[1]->name, "faces/b.png");
    EXPECT_FLOAT_EQ((*faces)[0]->pixelsPerUnit, 0.5f);  // 2 pixels over 4 units
    // The size in units is pixels divided by pixelsPerUnit: 2 / 0.5 = 4, which is faceUnits again.
    EXPECT_FLOAT_EQ((*faces)[0]->Size().x, 4.0f);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(GameArchivesTest, SetNumbersOutsideOneToNineteenAreRefused) {
    // Covers both edges, 0 and 20, as well as values far outside.
    for (int number : {0, -1, 20, 1000}) {
        SCOPED_TRACE(number);
        logLines.clear();
        EXPECT_EQ(TileSetArchive::Open(Assets(), number), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
    // Checks the path text for the highest valid number; the folder need not exist.
    EXPECT_EQ(TileSetArchive::PathFor("/assets", 19), "/assets/sets/set19");
}

// Opening a set does not check its listing, so Open succeeds in each case here and LoadFaces
// reports the problem. One bad face gives up the whole set instead of returning a shorter list,
// which would shift the positions of the faces after it.
TEST_F(GameArchivesTest, BadListingsOrFacesLoadNoSet) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    const std::vector<Case> cases = {
        {"no listing", {{"faces/a.png", TinyPng()}}},
        {"listing of another set", {{"TileSet (2)", R"({"faces": []})"}}},
        {"listing not JSON", {{"TileSet (1)", "faces: a, b"}}},
        {"faces not a list", {{"TileSet (1)", R"({"faces": "faces/a.png"})"}}},
        {"a face not a name",
         {{"TileSet (1)", R"({"faces": ["faces/a.png", 7]})"}, {"faces/a.png", TinyPng()}}},
        {"a face missing",
         {{"TileSet (1)", R"({"faces": ["faces/a.png", "faces/z.png"]})"}, {"faces/a.png", TinyPng()}}},
        {"a face not a picture",
         {{"TileSet (1)", R"({"faces": ["faces/a.png"]})"}, {"faces/a.png", "not a png"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the set1 file of the previous round.
        WriteSet(1, c.entries);
        auto set = TileSetArchive::Open(Assets(), 1);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->LoadFaces(), std::nullopt);
    }
}

TEST_F(GameArchivesTest, StartArchiveGivesSpritesSoundsAndFontByName) {
    WriteStart({{"ui.json", R"({
        "sprites": {"button": {"file": "ui/button.png", "pixelsPerUnit": 2, "border": [1, 2, 3, 4], "pivot": [0.25, 1]},
                    "broken": {"file": "ui/missing.png"}},
        "sounds": {"tileClick": "sounds/click.wav"},
        "font": "font/face.ttf"})"},
                {"ui/button.png", TinyPng(), true},
                {"sounds/click.wav", TinyWav()},
                {"font/face.ttf", std::string("\x00\x01\x00\x00rest", 8)}});
    auto start = StartArchive::Open(Assets());
    ASSERT_NE(start, nullptr);
    // The manifest has "button" first, yet the names come back sorted. "broken" is listed although
    // its picture is absent, so a listed name does not promise a loadable sprite.
    EXPECT_EQ(start->SpriteNames(), (std::vector<std::string>{"broken", "button"}));
    EXPECT_EQ(start->SoundNames(), (std::vector<std::string>{"tileClick"}));

    auto button = start->Sprite("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->name, "button");
    EXPECT_FLOAT_EQ(button->pixelsPerUnit, 2.0f);
    EXPECT_FLOAT_EQ(button->border[0], 1.0f);
    EXPECT_FLOAT_EQ(button->border[3], 4.0f);
    EXPECT_FLOAT_EQ(button->pivot.x, 0.25f);
    // Compares pointers, not contents: the second request must return the same sprite object.
    EXPECT_EQ(start->Sprite("button"), button);  // decoded once

    auto click = start->Sound("tileClick");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->sampleRate, 44100);
    EXPECT_EQ(click->samples, std::vector<float>{0.5f});
    // The explicit length of 8 is needed because the font bytes begin with a zero.
    EXPECT_EQ(start->FontBytes(), std::optional<std::string>(std::string("\x00\x01\x00\x00rest", 8)));
    EXPECT_TRUE(logLines.empty());

    // A sprite whose file is missing and names the manifest does not know fail alike: null and one
    // log line for each request, three in total.
    EXPECT_EQ(start->Sprite("broken"), nullptr);
    EXPECT_EQ(start->Sprite("nothing"), nullptr);
    EXPECT_EQ(start->Sound("nothing"), nullptr);
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(GameArchivesTest, StartArchiveWithoutAReadableManifestIsRefused) {
    for (const std::string& manifest :
         {std::string(), std::string("[1, 2]"), std::string("{\"sprites\": ")}) {
        SCOPED_TRACE(manifest);
        // An empty string here stands for an archive with no ui.json entry at all. The other two
        // manifests are valid JSON that is not an object, and JSON that is cut off.
        if (manifest.empty())
            WriteStart({{"ui/button.png", TinyPng()}});
        else
            WriteStart({{"ui.json", manifest}});
        logLines.clear();
        EXPECT_EQ(StartArchive::Open(Assets()), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
    // Finally the file itself is gone, which must also give null.
    std::filesystem::remove(folder.Path() / "Videos" / "tutorialVideo.mp4");
    EXPECT_EQ(StartArchive::Open(Assets()), nullptr);
}

TEST_F(GameArchivesTest, ManifestValuesOfTheWrongKindFallBackToDefaults) {
    WriteStart(
        {{"ui.json",
          R"({"sprites": {"a": {"file": "ui/a.png", "pixelsPerUnit": -3, "border": [1, "x"], "pivot": "middle"},
                                             "b": "ui/b.png"},
                                "sounds": {"x": 5}, "music": "bgm"})"},
         {"ui/a.png", TinyPng()}});
    // Wrong values inside the manifest do not stop the archive from opening; each is handled where
    // it is used.
    auto start = StartArchive::Open(Assets());
    ASSERT_NE(start, nullptr);
    auto a = start->Sprite("a");
    ASSERT_NE(a, nullptr);
    // A negative scale becomes 1, a border of the wrong length and kind becomes 0, and a pivot
    // that is not a pair becomes the middle, 0.5.
    EXPECT_FLOAT_EQ(a->pixelsPerUnit, 1.0f);
    EXPECT_FLOAT_EQ(a->border[0], 0.0f);
    EXPECT_FLOAT_EQ(a->pivot.x, 0.5f);
    // An entry of the wrong kind is dropped from the names: "b" is a string instead of an object,
    // and the sound "x" is a number. With no font given, FontBytes is empty too.
    EXPECT_EQ(start->SpriteNames(), std::vector<std::string>{"a"});
    EXPECT_TRUE(start->SoundNames().empty());
    EXPECT_EQ(start->FontBytes(), std::nullopt);
}

TEST_F(GameArchivesTest, TheMusicIsAFileOfItsOwnAndItsAbsenceIsOneWarning) {
    // Absent (the web game before it fetched it): no clip, one line, and a start archive is not needed.
    EXPECT_EQ(MusicFile::Open(Assets()), nullptr);
    // Fatal on purpose, since the next line reads logLines[0].
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("music/bgm.ogg"), std::string::npos) << logLines[0];
    std::filesystem::create_directories(folder.Path() / "music");
    // WAV bytes under an .ogg name still load, so the decoder goes by the content and not by the
    // extension.
    WriteFileBytes(folder.Path() / "music" / "bgm.ogg", TinyWav());
    auto music = MusicFile::Open(Assets());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->samples, std::vector<float>{0.5f});
    WriteFileBytes(folder.Path() / "music" / "bgm.ogg", "OggS but not really");
    EXPECT_EQ(MusicFile::Open(Assets()), nullptr);
    // One line from the absent file and one from the damaged one; the successful open in between
    // added none.
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
}  // namespace tp
