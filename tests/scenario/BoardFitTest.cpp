// Every board fits its screen: on every screen shape, with and without safe-area insets, each level's tiles,
// its ring path's line and the stars on it lie inside the free area between the HUD's bars, measured on the
// scene's own objects, and the tiles are as large as that area allows (the tile-size rule capping them).
//
// A board's layout depends on its mode and grid only, so the levels 1 - 500 of both modes (the built-in
// 1 - 100 and the generated 101 - 500) are grouped by grid and each grid is dealt once per screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PopupSupport.h"
#include "board/BoardController.h"
#include "board/BoardFit.h"
#include "board/GameTile.h"
#include "game_data/Crypt.h"
#include "game_data/Helper.h"
#include "game_data/LevelCatalogue.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/storage/Files.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using testing::GameFixture;
using testing::popup::WorldRect;

constexpr int32_t kLastLevel = 500;
constexpr float kEps = 0.05f;  // design units

struct Screen {
    std::string name;
    int width, height;
    float topInset, bottomInset;  // pixels
};

// The five shapes at a phone's or a window's pixel counts; each with no inset, a notch only, and a notch with
// a home indicator (a landscape phone's notch lies at the side, so landscape gets side insets instead).
std::vector<Screen> Screens() {
    struct Shape {
        const char* name;
        int width, height;
    } shapes[] = {{"9x16", 1080, 1920},
                  {"9x19.5", 1170, 2535},
                  {"9x21", 1080, 2520},
                  {"3x4", 1536, 2048},
                  {"16x9", 1920, 1080}};
    std::vector<Screen> out;
    for (const Shape& s : shapes) {
        const float notch = 0.056f * static_cast<float>(s.height);  // 47 of 844 CSS px
        const float indicator = 0.04f * static_cast<float>(s.height);
        out.push_back({std::string(s.name), s.width, s.height, 0, 0});
        out.push_back({std::string(s.name) + "_notch", s.width, s.height, notch, 0});
        out.push_back({std::string(s.name) + "_notch_indicator", s.width, s.height, notch, indicator});
    }
    return out;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kEps && inner.y >= outer.y - kEps &&
           inner.x + inner.width <= outer.x + outer.width + kEps &&
           inner.y + inner.height <= outer.y + outer.height + kEps;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// The free area in world units, from what is drawn: between the top bar's colour and the bottom bar's colour,
// and inside the safe area's sides, about the window's middle (the board stays centred on the window).
Rect DrawnFreeArea(GameFixture& game) {
    GameUI& ui = *game.gd().gameUI;
    const Camera& camera = *game.engine().mainCamera();
    const Rect safe = game.engine().screen().safeArea;
    const float middle =
        camera.ScreenToWorldPoint({static_cast<float>(game.engine().screen().width) / 2, 0, 0}).x;
    const float half = std::min(middle - camera.ScreenToWorldPoint({safe.x, 0, 0}).x,
                                camera.ScreenToWorldPoint({safe.x + safe.width, 0, 0}).x - middle);
    const float left = middle - half, right = middle + half;
    const float bottom = [&] {
        const Rect r = WorldRect(ui.bottomBarBack->transform());
        return r.y + r.height;
    }();
    const float top = WorldRect(ui.topBarBack->transform()).y;
    return {left, bottom, right - left, top - bottom};
}

struct Grid {
    GameMode mode;
    int32_t columns, rows;
    friend bool operator<(const Grid& a, const Grid& b) {
        return std::tie(a.mode, a.columns, a.rows) < std::tie(b.mode, b.columns, b.rows);
    }
};

// Every level 1 .. kLastLevel of both modes by grid: the first level of each grid and how many share it.
std::map<Grid, std::pair<int32_t, int32_t>> LevelsByGrid(GameFixture& game) {
    std::map<Grid, std::pair<int32_t, int32_t>> out;
    GameData& gd = game.gd();
    for (GameMode mode : {GameMode::Link, GameMode::Classic}) {
        for (int32_t level = 1; level <= kLastLevel; ++level) {
            const LevelUnitData data =
                gd.catalogues.Lookup(mode, level, gd.tables, gd.currentPlayerData.randomSetPoolList);
            Grid grid{mode, data.column(), data.row()};
            if (mode == GameMode::Link) {
                const int2 size = BoardController::LinkGridSize(data.levelType);
                grid.columns = size.x;
                grid.rows = size.y;
            }
            auto [it, fresh] = out.try_emplace(grid, level, 0);
            ++it->second.second;
        }
    }
    return out;
}

// The dealt board's tiles, ring path and stars lie inside the free area between the bars, as large as they
// fit and centred there.
void ExpectTheBoardFitsBetweenTheBars(GameFixture& game, const Grid& grid) {
    BoardController& board = game.board();
    ASSERT_EQ(board.maxColumn, grid.columns);
    ASSERT_EQ(board.maxRow, grid.rows);
    const Rect free = DrawnFreeArea(game);
    const float scale = board.transform().lossyScale().x;
    const float cell = static_cast<float>(board.tileSize) * scale;

    // The tile-size rule is the upper bound.
    const int32_t factor = grid.mode == GameMode::Link ? 1250 : CLASSIC_TILE_SIZE_FACTOR;
    EXPECT_EQ(board.tileSize, factor / grid.columns);
    EXPECT_LE(scale, 1.0f);

    // Every cell of a tile, whole.
    for (int32_t c = 1; c <= board.maxColumn - 2; ++c) {
        for (int32_t r = 1; r <= board.maxRow - 2; ++r) {
            const Vec3 centre = game.CellWorld(c, r);
            const Rect rect{centre.x - cell / 2, centre.y - cell / 2, cell, cell};
            EXPECT_TRUE(Inside(rect, free))
                << "cell " << c << "," << r << " " << Describe(rect) << " outside " << Describe(free);
            ASSERT_NE(game.Tile(c, r), nullptr);
        }
    }
    // The ring path's line through every ring cell, with its width and a star on each point.
    const float lineHalf = 7;  // the line template is 14 units wide in world units
    const float star = STAR_RADIUS * scale;
    for (int32_t c = 0; c < board.maxColumn; ++c) {
        for (int32_t r = 0; r < board.maxRow; ++r) {
            if (c != 0 && r != 0 && c != board.maxColumn - 1 && r != board.maxRow - 1) continue;
            const Vec3 p = board.PathPointToWorld({c, r});
            const float reach = std::max(lineHalf, star);
            const Rect rect{p.x - reach, p.y - reach, 2 * reach, 2 * reach};
            EXPECT_TRUE(Inside(rect, free))
                << "ring point " << c << "," << r << " " << Describe(rect) << " outside " << Describe(free);
        }
    }
    // As large as the area allows: either the rule's size, or the extent touches the free area.
    const Vec2 extent = BoardVisibleExtent(board.maxColumn, board.maxRow, board.tileSize) * scale;
    if (scale < 1.0f) {
        EXPECT_TRUE(std::abs(extent.x - free.width) < 0.5f || std::abs(extent.y - free.height) < 0.5f)
            << "extent " << extent.x << " x " << extent.y << " in " << free.width << " x " << free.height;
    }
    // Centred in the free area.
    const Vec3 mid =
        board.transform().TransformPoint({static_cast<float>(board.tileSize * (board.maxColumn - 1)) / 2,
                                          static_cast<float>(board.tileSize * (board.maxRow - 1)) / 2, 0});
    EXPECT_NEAR(mid.x, free.x + free.width / 2, 0.5f);
    EXPECT_NEAR(mid.y, free.y + free.height / 2, 0.5f);
}

void UseScreen(GameFixture& game, const Screen& s) {
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const bool landscape = s.width > s.height;
    // A landscape phone's notch and indicator lie at its sides.
    const Rect safe = landscape ? Rect{s.topInset, 0, w - s.topInset - s.bottomInset, h}
                                : Rect{0, s.bottomInset, w, h - s.topInset - s.bottomInset};
    game.engine().screen() = ScreenInfo{s.width, s.height, safe, 60};
    game.headless().StepFrame();
}

class BoardFit : public ::testing::TestWithParam<Screen> {};

TEST_P(BoardFit, EveryLevelsTilesRingPathAndStarsLieBetweenTheBarsAsLargeAsTheyFit) {
    GameFixture game;
    UseScreen(game, GetParam());

    const auto grids = LevelsByGrid(game);
    int32_t levelsChecked = 0;
    for (const auto& [grid, levels] : grids) {
        const auto [level, count] = levels;
        SCOPED_TRACE((grid.mode == GameMode::Link ? "Link " : "Classic ") + std::to_string(grid.columns) +
                     " x " + std::to_string(grid.rows) + " (level " + std::to_string(level) + " and " +
                     std::to_string(count - 1) + " more)");
        game.Enter(grid.mode, level);
        ExpectTheBoardFitsBetweenTheBars(game, grid);
        levelsChecked += count;
        game.LeaveBoard();
    }
    EXPECT_EQ(levelsChecked, 2 * kLastLevel);
}

// The largest Classic record the level editor makes (10 x 10 tiles, 12 x 12 with the ring), placed in a
// catalogue file, loads as it is, is dealt whole and fits between the bars on a phone and on a wide window.
TEST(BoardFitOfTheEditorsLargestRecord, ATwelveByTwelveRecordLoadsAsItIsAndFits) {
    constexpr int32_t kSide = GameData::TILE_MAX_COLUMN + 2;
    constexpr int32_t kLevel = 7;
    for (const char* shape : {"9x16", "9x19.5", "16x9"}) {
        for (const Screen& s : Screens()) {
            if (s.name != shape && s.name != std::string(shape) + "_notch_indicator") continue;
            SCOPED_TRACE(s.name);
            GameFixture game;
            LevelData data;
            data.levelDataArr.emplace(kLevel + 1, LevelUnitData{});
            LevelUnitData record;
            record.column(kSide);
            record.row(kSide);
            (*data.levelDataArr)[kLevel] = record;
            ASSERT_TRUE(
                Files::WriteAtomic(LevelCatalogue::FilePath(GameMode::Classic, game.headless().dataDir()),
                                   Crypt::Encrypt(LevelDocument::Write(data))));
            game.gd().LoadLevelData(GameMode::Classic);
            const LevelUnitData loaded = (*game.gd().catalogues.levelDataClassic.levelDataArr)[kLevel];
            EXPECT_EQ(loaded.column(), kSide);
            EXPECT_EQ(loaded.row(), kSide);

            UseScreen(game, s);
            game.Enter(GameMode::Classic, kLevel);
            EXPECT_EQ(game.gd().currentTileTotalCnt, (kSide - 2) * (kSide - 2));
            ExpectTheBoardFitsBetweenTheBars(game, Grid{GameMode::Classic, kSide, kSide});
        }
    }
}

// A 390 x 844 CSS px phone at 3 pixels per CSS pixel, with its 47 px notch and 34 px home indicator: every
// grid's tiles are at least 44 CSS px wide and high, a thumb's width.
TEST(BoardFitOnAPhone, EveryGridsTilesAreAtLeast44CssPixels) {
    GameFixture game;
    constexpr float kDpr = 3;
    game.engine().screen() = ScreenInfo{1170, 2532, Rect{0, 34 * kDpr, 1170, (844 - 47 - 34) * kDpr}, 60};
    game.headless().StepFrame();
    const float cssPerUnit = 1 / (game.engine().mainCamera()->UnitsPerPixel() * kDpr);
    for (const auto& [grid, levels] : LevelsByGrid(game)) {
        game.Enter(grid.mode, levels.first);
        BoardController& board = game.board();
        const float css = static_cast<float>(board.tileSize) * board.transform().lossyScale().x * cssPerUnit;
        EXPECT_GE(css, 44.0f) << (grid.mode == GameMode::Link ? "Link " : "Classic ") << grid.columns << " x "
                              << grid.rows;
        game.LeaveBoard();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardFit, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
}  // namespace tp
