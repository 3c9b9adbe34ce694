// What a turn looks, sounds and feels like: the sound and vibration of a select, a clear and a refusal, the
// shake of a refused tile, the pulse that draws the eye to a button, and the lines and flying stars of a
// removed set. The turn loop (BoardTurn.cpp) decides; this file only shows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/BoardController.h"
#include "board/BoardFit.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "popups/StarDisplay.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

void Sound(const char* name, float volume = -1) {
    if (GameData::instance) GameData::instance->PlaySound(name, volume, false);
}

Vibration* VibrationService() {
    Engine* engine = Engine::Current();
    Services* services = engine ? engine->services() : nullptr;
    return services ? services->vibration.get() : nullptr;
}

// Destroys `object` after `delay` seconds of game time, unless it is gone by then.
void DestroyLater(GameObject* object, float delay) {
    if (!object) return;
    Ref<GameObject> ref = object->ref();
    Helper::DW(delay, [ref] {
        if (GameObject* o = ref.get(); o && !o->destroyed()) o->engine().Destroy(o);
    });
}

}  // namespace

// ---------------------------------------------------------------- feedback

void BoardController::FeedbackSelect() {
    Sound("tileClick");
    if (IsLink())
        Helper::PlayShakeAct(
            [] {
                if (Vibration* v = VibrationService()) v->Pop();
            },
            false);
}

void BoardController::FeedbackClear() {
    Sound("tileClear");
    if (IsLink()) {
        Helper::PlayShakeAct(
            [] {
                if (Vibration* v = VibrationService()) v->Peek();
            },
            false);
    } else {
        Helper::PlayShakeAct(
            [] {
                if (Vibration* v = VibrationService(); v && v->IsMobile()) v->Vibrate(100);
            },
            false);
    }
}

void BoardController::FeedbackRefuse(GameTile* tapped) {
    Sound("tileShake");
    if (tapped) ShakeTheObj(tapped->gameObject());
    Helper::PlayShakeAct(
        [] {
            if (Vibration* v = VibrationService()) v->Nope();
        },
        false);
}

void BoardController::ShakeTheObj(GameObject* obj) {
    // With reduced motion the wrong tap is told by its sound and vibration alone.
    if (!obj || MotionSetting::Reduced()) return;
    Transform& t = obj->transform();
    Sequence wobble = MakeSequence();
    wobble.Append(DORotateZ(t, 10, 0.06f));
    wobble.Append(DORotateZ(t, -10, 0.06f));
    wobble.Append(DORotateZ(t, 10, 0.06f));
    wobble.Append(DORotateZ(t, -10, 0.06f));
    wobble.Append(DORotateZ(t, 0, 0.03f));
    wobble.SetTarget(&t).SetLink(obj->LifetimeToken());
}

void BoardController::ShowAttentionEffect(GameObject* obj) {
    if (!obj) return;
    Transform& t = obj->transform();
    Sequence pulse = MakeSequence();
    pulse.Append(DOScale(t, 0.8f, 0.2f));
    pulse.Append(DOScale(t, 1.0f, 0.2f));
    pulse.SetLoops(2).SetTarget(&t).SetLink(obj->LifetimeToken()).SetDecorative();
}

// ---------------------------------------------------------------- lines and stars

Vec3 BoardController::PathPointToWorld(int2 p) const {
    // The inset is taken in the board's own units, so the line stays a quarter cell inside the ring however
    // far the board area is scaled down.
    Vec3 local = GetLocalPostionByTilePos(p);
    const float inset = static_cast<float>(tileSize) * RING_LINE_INSET;
    if (p.x == 0) local.x += inset;
    if (p.x == maxColumn - 1) local.x -= inset;
    if (p.y == 0) local.y += inset;
    if (p.y == maxRow - 1) local.y -= inset;
    Vec3 w = transform().TransformPoint(local);
    w.z = 0;
    return w;
}

void BoardController::LaunchStar(Vec3 world, bool isClassic) {
    GameObject* star = engine().Instantiate(starPrefab, gameObject());
    if (!star) return;
    Transform& t = star->transform();
    const Vec3 fullScale = t.localScale;
    t.SetPosition(world);
    t.localScale = {0, 0, 0};
    GameObject* target = gameUI && gameUI->starDisplay ? gameUI->starDisplay->star : nullptr;
    // Without a HUD star the stars leave through the top of the screen.
    const Vec3 to = target ? target->transform().position() : Vec3{0, Camera::kDesignHeight, 0};
    const float flight = isClassic ? Distance(world, to) / CLASSIC_STAR_SPEED : LINK_STAR_FLIGHT_TIME;
    Ref<BoardController> self = RefTo(this);
    Ref<GameObject> starRef = star->ref();
    Sequence s = MakeSequence();
    s.Append(DOScale(t, fullScale, STAR_POP_TIME).SetEase(Ease::OutBack));
    s.Append(DOMove(t, to, flight).SetEase(isClassic ? Ease::Linear : Ease::InOutQuad));
    s.Join(DOScale(t, Vec3{1.1f, 1.1f, 1}, flight).SetEase(Ease::Linear));
    s.SetTarget(&t).SetLink(star->LifetimeToken());
    s.OnComplete([self, starRef, isClassic] {
        if (GameObject* o = starRef.get()) o->engine().Destroy(o);
        GameData* gd = GameData::instance;
        if (!gd) return;
        gd->currentLevelStar += 1;
        BoardController* b = self.get();
        if (b && b->gameUI && b->gameUI->starDisplay) b->gameUI->starDisplay->UpdateStar();
        if (isClassic) gd->PlaySound("scored", 0.4f, true);
    });
}

void BoardController::DrawLine(const std::vector<Vec3>& positions) {
    GameObject* line = engine().Instantiate(linePrefab, gameObject());
    if (!line) return;
    if (auto* renderer = line->GetComponent<LineRenderer>()) {
        renderer->SetPositions(positions);
        renderer->Simplify(0);
    }
    DestroyLater(line, LINE_TIME);
}

void BoardController::DrawLinkPaths(const std::vector<std::vector<int2>>& paths) {
    std::vector<int2> starCells;
    std::vector<Vec3> positions;
    for (const auto& path : paths) {
        positions.clear();
        for (int2 p : path) {
            const Vec3 w = PathPointToWorld(p);
            positions.push_back(w);
            if (std::find(starCells.begin(), starCells.end(), p) == starCells.end()) {
                starCells.push_back(p);
                LaunchStar(w, false);
            }
        }
        DrawLine(positions);
    }
}

void BoardController::DrawClassicPath(std::vector<int2>& pathList, int2 firstCell) {
    // Walk from the first tile to the nearest remaining point each time; corners come twice, kept once.
    std::vector<int2> ordered;
    int2 current = firstCell;
    while (!pathList.empty()) {
        size_t best = 0;
        float bestDistance = 0;
        for (size_t i = 0; i < pathList.size(); ++i) {
            const float dx = static_cast<float>(pathList[i].x - current.x);
            const float dy = static_cast<float>(pathList[i].y - current.y);
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (i == 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        const int2 point = pathList[best];
        if (std::find(ordered.begin(), ordered.end(), point) == ordered.end()) {
            ordered.push_back(point);
            current = point;
        }
        pathList[best] = pathList.back();
        pathList.pop_back();
    }
    std::vector<Vec3> positions;
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const Vec3 w = PathPointToWorld(*it);
        positions.push_back(w);
        LaunchStar(w, true);
    }
    DrawLine(positions);
}

}  // namespace tp
