// The whole handling of a Link second tap on a full 9 x 11 board (63 tiles): the tap's world point to a
// cell, the obstacle list with one path search per tile of the tapped face, the final search, the
// selection and its feedback. Budget: 1 % of a 120 Hz frame (83 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchAssets.h"
#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

namespace tp {
namespace {

struct LinkBoard {
    Headless headless;
    BoardController* board = nullptr;

    explicit LinkBoard(int32_t maxAssetType) : headless(Options()) {
        if (!headless.engine().folders().assetPath.empty())
            SceneAssets::Open(headless.engine().folders().assetPath);
        RegisterScenes(headless.engine());
        headless.LoadScene("Game");
        headless.StepFrame();
        GameData* gd = GameData::instance;
        gd->currentPlayerData.isShakeOn = true;
        LevelUnitData level;
        level.levelType = LevelType::LevelType9;
        level.maxAssetType(maxAssetType);
        level.movement(0);
        const int32_t index = 6;
        gd->catalogues.Store(GameMode::Link, index, level);
        gd->gameMode = GameMode::Link;
        Helper::CurrentSaveLv(index);
        EnterGameScreen(headless.engine(), GameMode::Link);
        headless.Step(1.0f);
        board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
        // The deal's own faces, whatever set is loaded: faces 1..maxAssetType, then 0, as the deal gives
        // them.
        int32_t face = 0, dealt = 0;
        for (GameTile* tile : board->tileArr) {
            if (!tile) continue;
            if (dealt++ % 3 == 0) face = face + 1 > maxAssetType ? 0 : face + 1;
            tile->tileType = face;
        }
        // The two tapped tiles share a face and touch.
        board->TileAt(1, 1)->tileType = 1;
        board->TileAt(2, 1)->tileType = 1;
    }

    static HeadlessOptions Options() {
        HeadlessOptions options;
        options.seed = 7;
        options.assetPath = bench::AssetPath();
        return options;
    }

    Vec3 CellWorld(int32_t column, int32_t row) const {
        return board->transform().TransformPoint(board->GetLocalPostionByTilePos({column, row}));
    }
};

void SecondTap(benchmark::State& state) {
    LinkBoard game(static_cast<int32_t>(state.range(0)));
    BoardController& board = *game.board;
    GameTile* first = board.TileAt(1, 1);
    const Vec3 second = game.CellWorld(2, 1);
    int32_t sameFace = 0;
    for (GameTile* t : board.tileArr) sameFace += t && t->tileType == first->tileType;
    for (auto _ : state) {
        state.PauseTiming();
        board.selectList.clear();
        for (GameTile* t : board.tileArr)
            if (t) t->IsSelected(false);
        board.HandleTileTap(first);
        game.headless.StepFrame();  // the feedback's delayed actions and tweens run off the clock
        state.ResumeTiming();
        board.HandleTapAtWorld(second);
        benchmark::DoNotOptimize(board.selectList.data());
    }
    if (board.selectList.size() != 2) state.SkipWithError("the second tap was not selected");
    state.counters["sameFace"] = sameFace;
}
// Faces in the deal: 5 gives 12 or 9 tiles of a face, 10 gives 6.
BENCHMARK(SecondTap)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tp
