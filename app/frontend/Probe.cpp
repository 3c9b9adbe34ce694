/*
 * Builds a JSON snapshot of the running game by reading the scene, the game data and the board.
 * The object tree is walked once for texts and once for buttons, and positions go from world to
 * screen pixels to window points. Sections whose source is absent are left out: without a camera
 * there are no buttons, ring or tiles, and without game data no mode, stars or props. A reader
 * must therefore test for a key before using it.
 */
#include "Probe.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/PressButton.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "screens/GameUI.h"

namespace tp {

namespace {
// Screen pixels count y upwards from the bottom and window points count it downwards from the top,
// hence the flip. With a height of 1600 and a scale of 2, the pixel (400, 1200) becomes (200,
// 200).
struct WindowMap {
    const Camera* camera;
    float height, sx, sy;
    nlohmann::ordered_json Point(Vec3 world) const {
        Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x / sx, (height - s.y) / sy};
    }
};

// Each active text with its rectangle's centre and size in window points (for pixel checks).
void CollectTexts(const GameObject* o, const WindowMap* map, nlohmann::ordered_json& out) {
    // An inactive object ends the walk for its whole subtree. As the walk starts at the roots,
    // testing activeSelf at each step amounts to being active in the hierarchy.
    if (!o->activeSelf()) return;
    if (auto* t = o->GetComponent<Text>(); t && t->enabled() && !t->text.empty()) {
        nlohmann::ordered_json entry{{"path", o->Path()}, {"text", t->text}};
        // Without a map the entry still carries its path and text, just no position or size.
        if (map) {
            Rect r = o->transform().LocalRect();
            Affine m = o->transform().WorldMatrix();
            // The size is the span between two opposite corners, made absolute because a mirrored
            // transform can swap them. It matches the drawn rectangle when the text is not
            // rotated.
            Vec3 a = m.Apply({r.x, r.y, 0}), b = m.Apply({r.x + r.width, r.y + r.height, 0});
            Vec3 sa = map->camera->WorldToScreenPoint(a), sb = map->camera->WorldToScreenPoint(b);
            entry["window"] = map->Point(m.Apply({r.x + r.width / 2, r.y + r.height / 2, 0}));
            entry["size"] = {std::abs(sb.x - sa.x) / map->sx, std::abs(sb.y - sa.y) / map->sy};
        }
        out.push_back(entry);
    }
    for (auto& c : o->children()) CollectTexts(c.get(), map, out);
}

// Every button a tap at its centre would reach now (the key gate's test), with that centre in window points.
void CollectButtons(Engine& engine, const GameObject* o, const WindowMap& map, nlohmann::ordered_json& out) {
    if (!o->activeSelf()) return;
    if (auto* b = o->GetComponent<Button>(); b && WouldTapReach(engine, *b)) {
        // This centre is already in screen pixels, so it needs only the flip and the scale, not
        // the camera.
        const Vec2 centre = ButtonCentreOnScreen(engine, *b);
        out.push_back({{"name", o->name},
                       {"path", o->Path()},
                       {"window", {centre.x / map.sx, (map.height - centre.y) / map.sy}}});
    }
    for (auto& c : o->children()) CollectButtons(engine, c.get(), map, out);
}
}  // namespace

std::string DescribeGame(Engine& engine, float pointScaleX, float pointScaleY) {
    // The ordered variant writes keys in the order they are added here, where the default type
    // would sort them.
    nlohmann::ordered_json j;
    j["scene"] = engine.currentSceneName();
    j["screen"] = {engine.screen().width, engine.screen().height};
    j["animating"] = engine.IsAnimating();
    j["routines"] = engine.runningRoutineCount();
    j["tweens"] = engine.tweens().ActiveCount();
    GameData* gd = GameData::instance;
    Camera* camera = engine.mainCamera();
    // The camera may be null here. The map is then never used: the texts get a null pointer
    // instead and the buttons are skipped.
    WindowMap map{camera, static_cast<float>(engine.screen().height), pointScaleX, pointScaleY};
    // Starting from an explicit array makes an empty result print as [] rather than null; the
    // other lists do the same.
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (auto& root : engine.roots()) CollectTexts(root.get(), camera ? &map : nullptr, texts);
    j["texts"] = texts;
    if (camera) {
        nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
        for (auto& root : engine.roots()) CollectButtons(engine, root.get(), map, buttons);
        j["buttons"] = buttons;
        // The keyboard focus ring while it shows (screens/FocusRing.h): its centre and size.
        const GameObject* ring = engine.FindObject("FocusRing");
        if (ring && ring->activeSelf()) {
            const Transform& t = ring->transform();
            // Dividing by units per pixel gives pixels, then the scale gives points: 2 units at
            // 0.01 per pixel is 200 pixels, or 100 points at a scale of 2.
            j["focusRing"] = {{"window", map.Point(t.position())},
                              {"size",
                               {t.size.x / camera->UnitsPerPixel() / pointScaleX,
                                t.size.y / camera->UnitsPerPixel() / pointScaleY}}};
        }
    }

    // The cast gives null when the current container is not a BoardController, and the tile
    // section is then left out.
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    // Call this only where board and camera are both known to be set, as it checks neither. The
    // position comes from the tile's column and row, not its own transform, so a tile in motion is
    // reported at its cell.
    auto toWindow = [&](const GameTile* tile) {
        Vec3 world =
            board->transform().TransformPoint(board->GetLocalPostionByTilePos({tile->column, tile->row}));
        Vec3 s = camera->WorldToScreenPoint(world);
        return nlohmann::ordered_json{s.x / pointScaleX, (engine.screen().height - s.y) / pointScaleY};
    };
    if (gd) {
        j["mode"] = gd->gameMode == GameMode::Classic ? "classic" : "link";
        j["stars"] = gd->currentLevelStar;
        j["gameState"] = static_cast<int>(gd->currentGameState);
        const PlayerData& record = gd->currentPlayerData;
        j["props"] = {
            {"shuffle", record.shuffle()}, {"hint", record.hint()}, {"switchSet", record.switchSet()}};
        j["tipShown"] = gd->gameUI && gd->gameUI->isShowingTip;
        const AudioSource* bgm = gd->bgmAudioSouce;
        j["music"] = {{"on", record.isMusicOn},
                      {"clip", bgm && bgm->clip != nullptr},
                      {"playing", bgm && bgm->isPlaying()}};
    }
    if (board && camera && board->isActiveAndEnabled()) {
        nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
        for (const GameTile* tile : board->tileArr) {
            // Skips empty slots, tiles being cleared and tiles hidden by themselves or a parent.
            if (!tile || tile->isCleaning || !tile->gameObject()->activeInHierarchy()) continue;
            tiles.push_back({{"column", tile->column},
                             {"row", tile->row},
                             {"face", tile->tileType},
                             {"window", toWindow(tile)}});
        }
        j["tiles"] = tiles;
        nlohmann::ordered_json set = nlohmann::ordered_json::array();
        // The key is written even when no set is found, as an empty list.
        for (const GameTile* tile : board->CalculateMatchableTileList())
            set.push_back({{"column", tile->column},
                           {"row", tile->row},
                           {"face", tile->tileType},
                           {"window", toWindow(tile)}});
        j["matchable"] = set;
        j["setSize"] = board->SetSize();
        // A cell's side in window points, as drawn (the board area may be scaled to fit between the bars).
        j["cell"] = static_cast<float>(board->tileSize) * board->transform().lossyScale().x /
                    camera->UnitsPerPixel() / pointScaleX;
    }
    // Indents by two spaces. The library throws if a string is not valid UTF-8, so one bad text
    // would fail the whole snapshot.
    return j.dump(2);
}

}  // namespace tp
