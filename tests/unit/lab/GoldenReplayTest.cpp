// The golden replays: the bot plays the levels of tests/golden/cases.txt and must write the checked-in event
// logs byte for byte. A difference means the game (or the bot) plays differently from when the logs were
// written: find out why; tests/golden/make-goldens writes them anew when the change is meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelBot.h"
#include "game_data/LevelCatalogue.h"
#include "support/GameFixture.h"

namespace tp::lab {
namespace {

std::string GoldenDir() {
    const char* root = std::getenv("TILEPATH_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/golden";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "" when the texts are equal; else the first line where they part, from both.
std::string FirstDifference(const std::string& played, const std::string& golden) {
    if (played == golden) return "";
    std::istringstream a(played), b(golden);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return "the texts differ only in their line ends";
        if (!moreA || !moreB || x != y)
            return "line " + std::to_string(line) + "\n  played: " + (moreA ? x : "(end)") +
                   "\n  golden: " + (moreB ? y : "(end)");
    }
}

struct GoldenCase {
    std::string mode;
    int32_t level = 0;
    uint64_t seed = 0;
    std::string player;
    std::string File() const {
        return mode + "-" + std::to_string(level) + "-" + std::to_string(seed) + "-" + player + ".jsonl";
    }
};

std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> out;
    std::istringstream lines(Slurp(GoldenDir() + "/cases.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        GoldenCase c;
        words >> c.mode >> c.level >> c.seed >> c.player;
        if (words) out.push_back(c);
    }
    return out;
}

TEST(GoldenReplay, EveryLogIsPlayedAgainByteForByte) {
    if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "needs the built tile sets";
    const auto cases = Cases();
    ASSERT_GE(cases.size(), 4u) << "no cases in " << GoldenDir();
    bool moved = false, bombed = false;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.File());
        const GameMode mode = c.mode == "classic" ? GameMode::Classic : GameMode::Link;
        const auto catalogue = LevelDocument::Parse(Slurp(GoldenDir() + "/" + c.mode + "-levels.json"));
        ASSERT_TRUE(catalogue && catalogue->levelDataArr);
        const PlayerModel* model = FindPlayerModel(c.player);
        ASSERT_NE(model, nullptr);
        std::ostringstream log;
        PlayFreshLevel({mode, c.level, c.seed, model, &*catalogue}, testing::GameFixture::AssetPath(),
                       EventLog(&log));
        const std::string golden = Slurp(GoldenDir() + "/" + c.File());
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(FirstDifference(log.str(), golden), "");
        moved = moved || golden.find("\"event\":\"move\"") != std::string::npos;
        bombed = bombed || golden.find("\"event\":\"bomb\"") != std::string::npos;
    }
    // The logs cover the parts that depend on the most draws.
    EXPECT_TRUE(moved);
    EXPECT_TRUE(bombed);
}

}  // namespace
}  // namespace tp::lab
