// The matchable-set search and the shuffle on the largest boards (Link 9 x 11, 63 tiles; Classic 10 x 10,
// 64 tiles), on the real board of a headless game. Budgets against a 120 Hz frame (8.33 ms): a search at most
// 1 % (83 us), a shuffle that finds a set on its first pass at most 5 % (417 us), and the 256 passes of a
// board that can hold no set at most two frames (16.7 ms). The shuffles run with their animation, as in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/tween/Tween.h"
#include "scenes/Scenes.h"
#include "testing/Headless.h"

namespace tp {
namespace {

constexpr int32_t kLevel = 20;

// One headless game showing a board of the largest layout of a mode, its clock stopped.
class BenchGame {
public:
    explicit BenchGame(GameMode mode, uint64_t seed = 1) {
        HeadlessOptions options;
        options.seed = seed;
        headless_ = std::make_unique<Headless>(options);
        Log::SetEnabled(false);  // no tile-set or sound archives here: their warnings are expected
        GameData::tileSizeFactor = 1200;
        RegisterScenes(headless_->engine());
        headless_->LoadScene("Game");
        headless_->StepFrame();
        GameData& gd = *GameData::instance;
        LevelUnitData level;
        level.assetType = 0;
        level.movement(0);
        level.bombCnt(0);
        level.maxAssetType(14);
        if (mode == GameMode::Link) {
            level.levelType = LevelType::LevelType9;
        } else {
            level.column(10);
            level.row(10);
        }
        gd.catalogues.Lookup(mode, kLevel, gd.tables, gd.currentPlayerData.randomSetPoolList);
        gd.catalogues.Store(mode, kLevel, level);
        gd.gameMode = mode;
        Helper::CurrentSaveLv(kLevel);
        EnterGameScreen(headless_->engine(), mode);
        headless_->Step(1.0f);
        board().StopTimeCountDown();
        for (GameTile* tile : board().tileArr)
            if (tile) tiles_.push_back(tile);
    }

    BoardController& board() { return *dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer()); }
    const std::vector<GameTile*>& tiles() const { return tiles_; }

    // Faces as the deal makes them: in sets of the mode's size, faces 1 to 14 and then 0, scattered at
    // random.
    std::vector<int32_t> DealtFaces(uint64_t seed) const {
        const size_t setSize = board_is_link() ? 3 : 2;
        std::vector<int32_t> faces;
        int32_t f = 0;
        const int32_t maxTileType = 14;
        for (size_t pass = 0; pass < tiles_.size() / setSize; ++pass) {
            f = board_is_link() ? (f + 1 > maxTileType ? 0 : f + 1) : (f + 1 >= maxTileType ? 0 : f + 1);
            faces.insert(faces.end(), setSize, f);
        }
        RandomGenerator random(seed);
        for (size_t i = faces.size(); i > 1; --i)
            std::swap(faces[i - 1], faces[static_cast<size_t>(random.Range(0, static_cast<int32_t>(i)))]);
        return faces;
    }

    void Paint(const std::vector<int32_t>& faces) {
        for (size_t i = 0; i < tiles_.size() && i < faces.size(); ++i) tiles_[i]->tileType = faces[i];
        board().matchableTileList.clear();
    }

    // Lets the shuffle's tweens and delayed actions of the last iteration run out (outside the timing).
    void Settle() {
        TweenManager::Current().KillAll();
        for (int frame = 0; frame < 6; ++frame) headless_->StepFrame(1.0f / 3.0f);
    }

private:
    bool board_is_link() const { return GameData::instance->gameMode == GameMode::Link; }
    std::unique_ptr<Headless> headless_;
    std::vector<GameTile*> tiles_;
};

// ---------------------------------------------------------------- the search

void SearchDealtBoards(benchmark::State& state, GameMode mode) {
    BenchGame game(mode);
    std::vector<std::vector<int32_t>> boards;
    for (uint64_t seed = 1; seed <= 16; ++seed) boards.push_back(game.DealtFaces(seed));
    size_t next = 0;
    size_t found = 0;
    for (auto _ : state) {
        game.Paint(boards[next++ % boards.size()]);
        std::vector<GameTile*> set = game.board().CalculateMatchableTileList();
        found += set.empty() ? 0 : 1;
        benchmark::DoNotOptimize(set.data());
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_LinkMatchable_DealtFullBoard(benchmark::State& state) {
    SearchDealtBoards(state, GameMode::Link);
}
BENCHMARK(BM_LinkMatchable_DealtFullBoard);

void BM_ClassicMatchable_DealtFullBoard(benchmark::State& state) {
    SearchDealtBoards(state, GameMode::Classic);
}
BENCHMARK(BM_ClassicMatchable_DealtFullBoard);

// Link: every face twice (one face once), so the whole board is walked and nothing is found.
void BM_LinkMatchable_FullBoardNoSet(benchmark::State& state) {
    BenchGame game(GameMode::Link);
    std::vector<int32_t> faces;
    for (size_t i = 0; i < game.tiles().size(); ++i) faces.push_back(static_cast<int32_t>(i / 2));
    RandomGenerator random(5);
    for (size_t i = faces.size(); i > 1; --i)
        std::swap(faces[i - 1], faces[static_cast<size_t>(random.Range(0, static_cast<int32_t>(i)))]);
    game.Paint(faces);
    if (!game.board().CalculateMatchableTileList().empty()) state.SkipWithError("the board holds a set");
    for (auto _ : state) {
        std::vector<GameTile*> set = game.board().CalculateMatchableTileList();
        benchmark::DoNotOptimize(set.data());
    }
}
BENCHMARK(BM_LinkMatchable_FullBoardNoSet);

// Classic: every edge tile paired with a shut-in tile and the other shut-in tiles paired apart, so every
// pair is searched (straight, one corner, two corners) and fails.
void BM_ClassicMatchable_FullBoardNoSet(benchmark::State& state) {
    BenchGame game(GameMode::Classic);
    BoardController& board = game.board();
    std::vector<GameTile*> edge;
    std::vector<GameTile*> inner;
    for (GameTile* tile : game.tiles()) {
        const bool onEdge = tile->column == 1 || tile->row == 1 || tile->column == board.maxColumn - 2 ||
                            tile->row == board.maxRow - 2;
        (onEdge ? edge : inner).push_back(tile);
    }
    RandomGenerator random(11);
    bool ready = false;
    for (int attempt = 0; attempt < 1000 && !ready; ++attempt) {
        std::vector<GameTile*> partners = inner;
        for (size_t i = partners.size(); i > 1; --i)
            std::swap(partners[i - 1],
                      partners[static_cast<size_t>(random.Range(0, static_cast<int32_t>(i)))]);
        int32_t face = 0;
        size_t p = 0;
        for (GameTile* tile : edge) {
            tile->tileType = face;
            partners[p++]->tileType = face++;
        }
        for (; p + 1 < partners.size(); p += 2) {
            partners[p]->tileType = face;
            partners[p + 1]->tileType = face++;
        }
        board.matchableTileList.clear();
        ready = board.CalculateMatchableTileList().empty();
    }
    if (!ready) state.SkipWithError("no board without a pair was made");
    for (auto _ : state) {
        std::vector<GameTile*> set = board.CalculateMatchableTileList();
        benchmark::DoNotOptimize(set.data());
    }
}
BENCHMARK(BM_ClassicMatchable_FullBoardNoSet);

// ---------------------------------------------------------------- the shuffle

void Shuffle(benchmark::State& state, BenchGame& game, const std::vector<int32_t>& faces, size_t setSize) {
    size_t withSet = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.Settle();
        game.Paint(faces);
        state.ResumeTiming();
        game.board().ShuffleTile(true);
        withSet += game.board().matchableTileList.size() >= setSize ? 1 : 0;
    }
    state.counters["withSet"] =
        benchmark::Counter(static_cast<double>(withSet), benchmark::Counter::kAvgIterations);
}

// A dealt board: the first pass finds a set (withSet = 1).
void BM_LinkShuffle_FirstPass(benchmark::State& state) {
    BenchGame game(GameMode::Link);
    Shuffle(state, game, game.DealtFaces(3), 3);
}
BENCHMARK(BM_LinkShuffle_FirstPass)->Unit(benchmark::kMicrosecond);

void BM_ClassicShuffle_FirstPass(benchmark::State& state) {
    BenchGame game(GameMode::Classic);
    Shuffle(state, game, game.DealtFaces(3), 2);
}
BENCHMARK(BM_ClassicShuffle_FirstPass)->Unit(benchmark::kMicrosecond);

// No face has enough tiles for a set, so all 256 passes run (withSet = 0).
void BM_LinkShuffle_256PassesNoSet(benchmark::State& state) {
    BenchGame game(GameMode::Link);
    std::vector<int32_t> faces;
    for (size_t i = 0; i < game.tiles().size(); ++i) faces.push_back(static_cast<int32_t>(i / 2));
    Shuffle(state, game, faces, 3);
}
BENCHMARK(BM_LinkShuffle_256PassesNoSet)->Unit(benchmark::kMillisecond);

void BM_ClassicShuffle_256PassesNoSet(benchmark::State& state) {
    BenchGame game(GameMode::Classic);
    std::vector<int32_t> faces;
    for (size_t i = 0; i < game.tiles().size(); ++i) faces.push_back(static_cast<int32_t>(i));
    Shuffle(state, game, faces, 2);
}
BENCHMARK(BM_ClassicShuffle_256PassesNoSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tp
