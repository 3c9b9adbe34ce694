// The matchable set, the auto-shuffle of a board without one, and the shuffle prop.
//
// A board must always offer a move: after the deal and after every removal the board looks for a set of one
// face that joins right now (three tiles in Link, two in Classic) and keeps it as matchableTileList, which
// the hint and the first tutorial also show. When there is none the faces are shuffled among the tiles until
// one exists. Shuffling only swaps face numbers between tiles, so every face keeps its count on the board.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

constexpr int32_t MAX_SHUFFLE_PASSES = 256;
// Link gives up looking for a partner after this many draws and leaves the tile's face as it is.
constexpr int32_t LINK_PARTNER_DRAWS = 101;

// A tile still in play: on the board and not shrinking away.
bool InPlay(const GameTile* tile) {
    return tile && !tile->isCleaning;
}

}  // namespace

std::vector<GameTile*> BoardController::GetMatchableTileList() {
    // A kept set is stale once one of its tiles has started shrinking away.
    const bool stale = std::any_of(matchableTileList.begin(), matchableTileList.end(),
                                   [](const GameTile* tile) { return !InPlay(tile); });
    if (!stale && static_cast<int32_t>(matchableTileList.size()) >= SetSize()) return matchableTileList;
    matchableTileList = CalculateMatchableTileList();
    return matchableTileList;
}

std::vector<GameTile*> BoardController::CalculateMatchableTileList() {
    std::vector<GameTile*> result;
    if (tileArr.empty() || maxColumn < 1 || maxRow < 1) return result;

    if (IsLink()) {
        // The cheap pre-filter collects up to three tiles per face that have an open side (directly or
        // through tiles of their face); a face's first three are then searched for real. When they do not
        // join they are dropped and the walk goes on: it never comes back to them, so a set among dropped
        // tiles is not found and the board is shuffled.
        if (!pathFinding) pathFinding = std::make_unique<PathFinding>();
        const BoardPathView view = PathView();
        std::vector<int2> checkedTileList;
        ConnectableListDic connectableListDic;
        std::vector<int2> cells;
        for (GameTile* tile : tileArr) {
            if (!InPlay(tile)) continue;
            const int2 cell{tile->column, tile->row};
            std::vector<int2>& faceList = connectableListDic[tile->tileType];
            if (std::find(faceList.begin(), faceList.end(), cell) != faceList.end()) continue;
            checkedTileList.clear();
            tp::CheckIsTileConnectable(view, cell, checkedTileList, connectableListDic, 0);
            if (faceList.size() <= 2) continue;
            cells.assign(faceList.begin(), faceList.end());
            if (tp::CheckThreeTileIsConnectable(view, *pathFinding, cells)) {
                for (const int2 c : cells) result.push_back(TileAt(c.x, c.y));
                return result;
            }
            faceList.clear();
        }
        return result;
    }

    // Classic: the first tile in array order that has a joinable partner of its face, with its first such
    // partner. Tiles being cleared do not block.
    if (!pathFindingC) pathFindingC = std::make_unique<PathFindingClassic>();
    unwalkableScratch_.clear();
    for (const GameTile* tile : tileArr)
        if (tile && !tile->isCleaning) unwalkableScratch_.push_back({tile->column, tile->row});
    const int2 gridSize{maxColumn, maxRow};
    // Every tile before the first one in array order has already been the first tile, so only later tiles
    // can be its partner.
    for (size_t i = 0; i < tileArr.size(); ++i) {
        GameTile* first = tileArr[i];
        if (!InPlay(first)) continue;
        for (size_t j = i + 1; j < tileArr.size(); ++j) {
            GameTile* partner = tileArr[j];
            if (!InPlay(partner) || partner->tileType != first->tileType) continue;
            pathScratch_.clear();
            if (pathFindingC->FindPath({first->column, first->row}, {partner->column, partner->row},
                                       pathScratch_, unwalkableScratch_, gridSize)) {
                result = {first, partner};
                break;
            }
        }
        if (!result.empty()) break;
    }
    pathScratch_.clear();
    unwalkableScratch_.clear();
    return result;
}

bool BoardController::CheckMatchableAndShuffleTile(bool isShowAnim) {
    if (!IsLink()) Log::Info("CheckMatchableAndShuffleTile");
    matchableTileList = GetMatchableTileList();
    if (!IsLink()) Log::Info("matchableTileList.Count:" + std::to_string(matchableTileList.size()));
    if (static_cast<int32_t>(matchableTileList.size()) >= SetSize()) return false;
    if (!IsLink()) Log::Info("matchableTileList.Count < 2");
    ShuffleTile(isShowAnim);
    return true;
}

void BoardController::ShuffleTile(bool isShowAnim) {
    GameData* gd = GameData::instance;
    StopHintCountDown();
    StartHintCountDown();
    CooldownBtns(SHUFFLE_BTN_COOLDOWN);
    pauseEndHandle.Stop();
    for (size_t i = selectList.size(); i-- > 0;) {
        GameTile* tile = selectList[i];
        selectList.erase(selectList.begin() + static_cast<std::ptrdiff_t>(i));
        if (tile) tile->IsSelected(false);
    }

    RandomGenerator random = Random::Fresh();
    matchableTileList.clear();
    const int32_t cellCount = static_cast<int32_t>(tileArr.size());
    for (int32_t pass = 0; pass < MAX_SHUFFLE_PASSES && cellCount > 0; ++pass) {
        for (GameTile* tile : tileArr) {
            if (!InPlay(tile)) continue;
            GameTile* partner = nullptr;
            if (IsLink()) {
                for (int32_t draw = 0; draw < LINK_PARTNER_DRAWS; ++draw) {
                    partner = tileArr[static_cast<size_t>(random.Range(0, cellCount))];
                    if (InPlay(partner)) break;
                }
                if (!InPlay(partner)) continue;
            } else {
                // The tile itself is always a valid partner, so this ends.
                do {
                    partner = tileArr[static_cast<size_t>(random.Range(0, cellCount))];
                } while (!InPlay(partner));
            }
            std::swap(tile->tileType, partner->tileType);
        }
        matchableTileList = GetMatchableTileList();
        if (static_cast<int32_t>(matchableTileList.size()) >= SetSize()) break;
    }

    if (isShowAnim) {
        Helper::DW(SHUFFLE_SOUND_DELAY, [] {
            if (GameData::instance) GameData::instance->PlaySound("shuffle", -1, false);
        });
    }
    for (GameTile* tile : tileArr) {
        if (!tile) continue;
        if (!isShowAnim || !tile->tileFrame) {
            tile->UpdateTileSprite();
            continue;
        }
        // Two pulses, then the frame shrinks away, the new face is put on and the frame comes back.
        Transform& frame = tile->tileFrame->transform();
        Ref<GameTile> ref = tile->RefTo(tile);
        Sequence pulse = MakeSequence();
        pulse.Append(DOScale(frame, SHUFFLE_PULSE_SCALE, SHUFFLE_PULSE_STEP));
        pulse.Append(DOScale(frame, 1.0f, SHUFFLE_PULSE_STEP));
        pulse.Append(DOScale(frame, SHUFFLE_PULSE_SCALE, SHUFFLE_PULSE_STEP));
        pulse.Append(DOScale(frame, 1.0f, SHUFFLE_PULSE_STEP));
        pulse.Append(DOScale(frame, 0.0f, SHUFFLE_PULSE_STEP));
        pulse.AppendCallback([ref] {
            if (GameTile* live = ref.get()) live->UpdateTileSprite();
        });
        pulse.Append(DOScale(frame, 1.0f, SHUFFLE_PULSE_STEP));
        pulse.SetTarget(&frame).SetLink(tile->LifetimeToken());
    }
    if (gd) PauseForWhile(SHUFFLE_INPUT_PAUSE);
}

void BoardController::ShuffleBtnClick() {
    GameData* gd = GameData::instance;
    if (!gd || gd->currentGameState == GameState::pause || gd->currentTileTotalCnt <= 0) return;
    PlayerData& record = gd->currentPlayerData;
    if (IsLink())
        record.isClickShuffle = true;
    else
        record.isClickShuffleClassic = true;
    if (record.shuffle() <= 0) {
        OpenGetPropRewardPanel(RewardType::shuffle);
        return;
    }
    record.shuffle(record.shuffle() - 1);
    if (gameUI) gameUI->UpdateShuffleTx();
    // The prop always shuffles, even when a set could be joined.
    ShuffleTile(true);
    if (IsTutorialMode()) gd->gameTutorial->GotoNext();
}

}  // namespace tp
