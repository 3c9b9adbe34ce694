// The archives the asset builder made for this build, opened through the game's own readers:
// every tile set with its "TileSet (N)" listing and every face it names, and the start archive
// with the interface sprites, every sound effect the game plays and the font; and the music file beside it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/Log.h"
#include "platform/assets/Decode.h"
#include "platform/assets/MusicFile.h"
#include "platform/assets/StartArchive.h"
#include "platform/assets/TileSetArchive.h"

#ifndef TILEPATH_ASSET_DIR
#error "TILEPATH_ASSET_DIR is set by cmake/Assets.cmake"
#endif

namespace tp {
namespace {

class BuiltArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetSink({});
        EXPECT_TRUE(logLines.empty()) << logLines.front();
    }
    std::vector<std::string> logLines;
};

TEST_F(BuiltArchivesTest, EveryTileSetListsAtLeast31FacesAndEachDecodes) {
    std::map<std::string, int> owner;
    for (int number = 1; number <= TileSetArchive::kSetCount; ++number) {
        SCOPED_TRACE("set " + std::to_string(number));
        auto set = TileSetArchive::Open(TILEPATH_ASSET_DIR, number);
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(set->Files().Contains("TileSet (" + std::to_string(number) + ")"));
        EXPECT_FALSE(set->Theme().empty());
        auto names = set->FaceNames();
        ASSERT_TRUE(names.has_value());
        EXPECT_GE(names->size(), 31u);
        for (const auto& name : *names) {
            EXPECT_TRUE(set->Files().Contains(name)) << name;
            auto [it, fresh] = owner.emplace(name, number);
            EXPECT_TRUE(fresh) << name << " is in set " << it->second << " too";
        }
        auto faces = set->LoadFaces();
        ASSERT_TRUE(faces.has_value());
        ASSERT_EQ(faces->size(), names->size());
        for (const auto& face : *faces) {
            ASSERT_NE(face->texture, nullptr);
            EXPECT_EQ(face->texture->width, face->texture->height);
            EXPECT_GE(face->texture->width, 128);
            // Something is drawn: not every pixel transparent.
            bool drawn = false;
            for (size_t i = 3; i < face->texture->rgba.size() && !drawn; i += 4)
                drawn = face->texture->rgba[i] > 0;
            EXPECT_TRUE(drawn) << face->name;
        }
    }
}

TEST_F(BuiltArchivesTest, StartArchiveHoldsEverySoundTheGamePlaysAndTheInterfaceArt) {
    auto start = StartArchive::Open(TILEPATH_ASSET_DIR);
    ASSERT_NE(start, nullptr);
    for (const char* name : {"buttonClick", "tileClick", "tileClear", "tileShake", "shuffle", "hint",
                             "switchSet", "scored", "win", "lose"}) {
        SCOPED_TRACE(name);
        auto clip = start->Sound(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->LengthSeconds(), 0.03f);
        EXPECT_LT(clip->LengthSeconds(), 2.0f);  // effects are short
    }
    for (const auto& name : start->SoundNames()) EXPECT_NE(start->Sound(name), nullptr) << name;
    auto music = MusicFile::Open(TILEPATH_ASSET_DIR);
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->LengthSeconds(), 8.0f);

    std::set<std::string> sprites;
    for (const auto& name : start->SpriteNames()) {
        auto sprite = start->Sprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_GT(sprite->pixelsPerUnit, 0.0f);
        sprites.insert(name);
    }
    for (const char* needed :
         {"tilePlate", "tileFrame", "tileSelect", "bomb", "bombBarBack", "bombBarFill", "star", "hand",
          "buttonGreen", "panel", "white", "iconShuffle", "iconHint", "iconSwitchSet", "iconPause",
          "iconHome", "iconSound", "iconMusic", "iconVibration"})
        EXPECT_TRUE(sprites.count(needed)) << needed;
    auto panel = start->Sprite("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->border[0], 0.0f);  // nine-sliced

    auto font = start->FontBytes();
    ASSERT_TRUE(font.has_value());
    ASSERT_GE(font->size(), 4u);
    EXPECT_EQ(font->substr(0, 4), std::string("\x00\x01\x00\x00", 4));  // TrueType outlines
}

TEST_F(BuiltArchivesTest, OggWhoseHeaderLengthsLieIsRefusedAtOnce) {
    // A real effect with its comment header's vendor length (or comment count) raised far past
    // the packet: the decoder would read byte by byte for billions of bytes.
    auto start = StartArchive::Open(TILEPATH_ASSET_DIR);
    ASSERT_NE(start, nullptr);
    auto ogg = start->Files().Read("sounds/buttonClick.ogg");
    ASSERT_TRUE(ogg.has_value());
    ASSERT_NE(DecodeSound(*ogg, "intact"), nullptr);
    size_t header = ogg->find("\x03vorbis");
    ASSERT_NE(header, std::string::npos);
    const size_t vendorLength =
        static_cast<unsigned char>((*ogg)[header + 7]) | static_cast<unsigned char>((*ogg)[header + 8]) << 8;
    for (size_t field :
         {header + 7 + 3, header + 7 + 4 + vendorLength + 3}) {  // vendor length, comment count
        std::string hostile = *ogg;
        hostile[field] = static_cast<char>(0x7F);
        Log::SetSink({});
        Log::SetEnabled(false);
        EXPECT_EQ(DecodeSound(hostile, "hostile"), nullptr);
        Log::SetEnabled(true);
    }
}

}  // namespace
}  // namespace tp
