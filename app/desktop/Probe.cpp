/*
 * Describes the running game as JSON text for tests. Engine counters and the shown texts are
 * reported first, then the game's state and the board's tiles where these exist. Each tile carries
 * its position in window points, which a test can use as a click target.
 */
#include "Probe.h"

#include <nlohmann/json.hpp>

#include "board/GameTile.h"
#include "board/TileContainer.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"

namespace tp {

namespace {
// Walks depth first, a parent's text before its children's. An inactive object ends the descent,
// so its own flag is enough to leave out the whole subtree.
void CollectTexts(const GameObject* o, nlohmann::ordered_json& out) {
    if (!o->activeSelf()) return;
    if (auto* t = o->GetComponent<Text>(); t && t->enabled() && !t->text.empty())
        out.push_back({{"path", o->Path()}, {"text", t->text}});
    for (auto& c : o->children()) CollectTexts(c.get(), out);
}
}  // namespace

std::string DescribeGame(Engine& engine, float pointScaleX, float pointScaleY) {
    nlohmann::ordered_json j;
    j["scene"] = engine.currentSceneName();
    j["screen"] = {engine.screen().width, engine.screen().height};
    j["animating"] = engine.IsAnimating();
    j["routines"] = engine.runningRoutineCount();
    j["tweens"] = engine.tweens().ActiveCount();
    // Made an array explicitly, so a screen without texts gives [] and not null.
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (auto& root : engine.roots()) CollectTexts(root.get(), texts);
    j["texts"] = texts;

    GameData* gd = GameData::instance;
    Camera* camera = engine.mainCamera();
    // Null when the current container is of another kind or there is none.
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    // Uses the board and the camera without a test, so call it only where both are known to exist.
    auto toWindow = [&](const GameTile* tile) {
        Vec3 world = board->transform().TransformPoint(board->GetLocalPostionByTilePos({tile->column, tile->row}));
        Vec3 s = camera->WorldToScreenPoint(world);
        // Screen y grows upwards and window y downwards, hence the flip. With a screen 1920 high,
        // a scale of 2 and s.y at 480, the result is (1920 - 480) / 2 = 720.
        return nlohmann::ordered_json{s.x / pointScaleX, (engine.screen().height - s.y) / pointScaleY};
    };
    if (gd) {
        j["mode"] = gd->gameMode == GameMode::Classic ? "classic" : "link";
        j["stars"] = gd->currentLevelStar;
        j["gameState"] = static_cast<int>(gd->currentGameState);
    }
    // Without an active board the keys tiles, matchable and setSize are absent, not empty.
    if (board && camera && board->isActiveAndEnabled()) {
        nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
        for (const GameTile* tile : board->tileArr) {
            // The array may hold empty places, and tiles already being cleared are no longer
            // targets.
            if (!tile || tile->isCleaning || !tile->gameObject()->activeInHierarchy()) continue;
            tiles.push_back({{"column", tile->column}, {"row", tile->row}, {"face", tile->tileType},
                             {"window", toWindow(tile)}});
        }
        j["tiles"] = tiles;
        nlohmann::ordered_json set = nlohmann::ordered_json::array();
        for (const GameTile* tile : board->CalculateMatchableTileList())
            set.push_back({{"column", tile->column}, {"row", tile->row}, {"face", tile->tileType},
                           {"window", toWindow(tile)}});
        j["matchable"] = set;
        j["setSize"] = board->SetSize();
    }
    return j.dump(2);
}

}  // namespace tp
