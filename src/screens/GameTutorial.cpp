#include "screens/GameTutorial.h"

#include <utility>

#include "game_data/GameData.h"
#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

namespace {
// The canvas the tutorial puts on an interface element that has none, to lift it above the cover.
class TutorialCanvas : public Canvas {};

// The drawing layer of anything that draws on one: sprites, lines and nested canvases.
std::string* LayerOf(Component* c) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) return &s->sortingLayer;
    if (auto* l = dynamic_cast<LineRenderer*>(c)) return &l->sortingLayer;
    if (auto* k = dynamic_cast<Canvas*>(c)) return &k->sortingLayer;
    return nullptr;
}

// Every renderer of an object and its children, inactive ones included.
void CollectRenderers(GameObject* o, std::vector<Component*>& out) {
    for (const auto& c : o->components())
        if (!c->destroyed() && LayerOf(c.get())) out.push_back(c.get());
    for (const auto& child : o->children())
        if (!child->destroyed()) CollectRenderers(child.get(), out);
}

bool Alive(const GameObject* o) {
    return o && !o->destroyed();
}
}  // namespace

// ---------------------------------------------------------------- stepping through the objects

void GameTutorial::StartTutorilalObj(std::function<void()> finishAct, bool isUIV, bool isCloseCoverV,
                                     float handRotationZ) {
    // With the editor open, or off the game screen, the boards skip their tutorials.
    GameData* gd = GameData::instance;
    if ((gd && gd->isEditorMode) || !gameObject()->activeInHierarchy()) return;
    isCloseCover = isCloseCoverV;
    isUI = isUIV;
    InitObjContainers(isUIV);
    tutorialFinishAct = std::move(finishAct);
    isTutorialMode = true;
    currentIndex = 0;
    if (blackConvert) {
        blackConvert->gameObject()->SetActive(true);
        blackConvert->Open();
    }
    if (handObj) handObj->transform().localRotationZ = handRotationZ;
    if (needClickObjs.empty()) {
        // Nothing to point at (a board without a set): do not leave the level stuck in tutorial mode.
        FinishTutorial();
        return;
    }
    TutorialWorkObj();
}

void GameTutorial::InitObjContainers(bool isUIV) {
    if (isUIV) {
        addedComponents.clear();
        liftedCanvases.clear();
        liftedObjects.clear();
    } else {
        clickObjOriginSortDic.clear();
    }
}

void GameTutorial::TutorialWorkObj() {
    if (needClickObjs.empty()) return;
    if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(needClickObjs.size())) return;
    GameObject* obj = needClickObjs[static_cast<size_t>(currentIndex)];
    if (!Alive(obj)) return;
    if (!obj->GetComponent<TutorialClickObj>()) obj->AddComponent<TutorialClickObj>();
    HighLight(obj);
    MoveHandTo(obj);
}

void GameTutorial::GotoNext() {
    currentIndex += 1;
    if (currentIndex < static_cast<int32_t>(needClickObjs.size()))
        TutorialWorkObj();
    else
        FinishTutorial();
}

void GameTutorial::FinishTutorial() {
    RemoveHighLight();
    Ref<GameTutorial> self = RefTo(this);
    auto finish = [self] {
        GameTutorial* t = self.get();
        if (!t || !t->tutorialFinishAct) return;
        std::function<void()> act = std::move(t->tutorialFinishAct);
        t->tutorialFinishAct = nullptr;
        act();
    };
    // The hand goes first: the finish step may start the next guided match, which shows it again.
    HideHand();
    if (isCloseCover && blackConvert)
        blackConvert->Close(true, finish, true);
    else
        finish();
}

// ---------------------------------------------------------------- lifting above the cover

void GameTutorial::HighLight(GameObject* obj) {
    if (!Alive(obj)) return;
    if (isUI) {
        if (Canvas* own = obj->GetComponent<Canvas>()) {
            // An element with a canvas of its own: lifted in place, given back its settings afterwards.
            bool known = false;
            for (const LiftedCanvas& l : liftedCanvases) known = known || l.canvas.get() == own;
            if (!known)
                liftedCanvases.push_back({own->RefTo(own), own->enabled(), own->overrideSorting,
                                          own->sortingLayer, own->sortingOrder});
            LiftCanvas(own);
        } else {
            // The engine hit-tests every interface element by the draw order, so a canvas alone keeps the
            // element clickable above the cover.
            auto* canvas = obj->AddComponent<TutorialCanvas>();
            addedComponents.push_back(Ref<Component>(canvas, canvas->LifetimeToken()));
            LiftCanvas(canvas);
        }
        liftedObjects.push_back(obj->ref());
        return;
    }
    std::vector<Component*> renderers;
    CollectRenderers(obj, renderers);
    for (Component* r : renderers) {
        std::string* layer = LayerOf(r);
        // A renderer lifted before keeps the layer it had first.
        auto it = clickObjOriginSortDic.find(r);
        if (it == clickObjOriginSortDic.end() || !it->second.renderer)
            clickObjOriginSortDic[r] = {Ref<Component>(r, r->LifetimeToken()), *layer};
        *layer = TOTURIAL_LAYER;
    }
}

void GameTutorial::LiftCanvas(Canvas* canvas) {
    canvas->SetEnabled(true);
    canvas->overrideSorting = true;
    canvas->sortingLayer = TOTURIAL_LAYER;
}

void GameTutorial::RemoveHighLight() {
    for (auto& [key, lifted] : clickObjOriginSortDic) {
        (void)key;
        if (Component* r = lifted.renderer.get())
            if (std::string* layer = LayerOf(r)) *layer = lifted.layer;
    }
    clickObjOriginSortDic.clear();
    for (auto it = addedComponents.rbegin(); it != addedComponents.rend(); ++it)
        if (Component* c = it->get(); c && !c->destroyed()) c->engine().Destroy(c);
    addedComponents.clear();
    for (auto it = liftedCanvases.rbegin(); it != liftedCanvases.rend(); ++it) {
        Canvas* c = it->canvas.get();
        if (!c) continue;
        c->overrideSorting = it->overrideSorting;
        c->sortingLayer = it->layer;
        c->sortingOrder = it->order;
        c->SetEnabled(it->enabled);
    }
    liftedCanvases.clear();
    liftedObjects.clear();
}

void GameTutorial::HighLighObjects(const std::vector<GameObject*>& highLightObjs, bool isUIv) {
    if (blackConvert) blackConvert->gameObject()->SetActive(true);
    isUI = isUIv;
    InitObjContainers(isUIv);
    for (GameObject* o : highLightObjs) HighLight(o);
}

void GameTutorial::FinishHighLight() {
    if (blackConvert) blackConvert->Close(false, nullptr, true);
    RemoveHighLight();
}

void GameTutorial::StopTutorial() {
    tutorialFinishAct = nullptr;
    RemoveHighLight();
    HideHand();
    if (blackConvert) blackConvert->Close(false, nullptr, true);
    needClickObjs.clear();
    currentIndex = 0;
    isTutorialMode = false;
    HideRuleCaption();
}

void GameTutorial::Update() {
    // Another part of the game may switch a shared canvas off meanwhile (the prop-reward panel lifts the
    // same button and drops it when it closes); while the hand points at an element, it stays lifted.
    for (const Ref<GameObject>& ref : liftedObjects) {
        GameObject* o = ref.get();
        if (!o) continue;
        Canvas* first = o->GetComponent<Canvas>();
        if (first && (!first->enabled() || first->sortingLayer != TOTURIAL_LAYER || !first->overrideSorting))
            LiftCanvas(first);
    }
}

void GameTutorial::OnDisable() {
    // Leaving the game screen ends a tutorial that is still showing.
    if (isTutorialMode || IsHandShown()) StopTutorial();
}

// ---------------------------------------------------------------- the hand

GameObject* GameTutorial::CurrentObj() const {
    if (!isTutorialMode || currentIndex < 0 || currentIndex >= static_cast<int32_t>(needClickObjs.size()))
        return nullptr;
    return needClickObjs[static_cast<size_t>(currentIndex)];
}

bool GameTutorial::IsHandShown() const {
    return handObj && handObj->activeSelf();
}

void GameTutorial::MoveHandTo(GameObject* target) {
    if (!handObj || !Alive(target)) return;
    Vec3 to = target->transform().position();
    to.z = 0;
    Transform& hand = handObj->transform();
    if (handMove.IsActive()) handMove.Kill(false);
    const bool still = MotionSetting::Reduced();
    if (still) {
        // Reduced motion: the hand stands on each target at once, without popping, gliding or tapping.
        if (handPop.IsActive()) handPop.Kill(false);
        if (handPoke.IsActive()) handPoke.Kill(false);
        if (handSprite && handRestKnown) handSprite->transform().localPosition = handSpriteRest;
        hand.SetPosition(to);
        hand.localScale = {1, 1, 1};
        handObj->SetActive(true);
        return;
    }
    if (!handObj->activeSelf()) {
        // Pops up on the target; from there on it glides from one target to the next.
        hand.SetPosition(to);
        handObj->SetActive(true);
        hand.localScale = {HAND_APPEAR_SCALE, HAND_APPEAR_SCALE, 1};
        if (handPop.IsActive()) handPop.Kill(false);
        handPop = DOScale(hand, Vec3{1, 1, 1}, HAND_APPEAR_TIME).SetEase(Ease::OutBack);
        handPop.SetLink(handObj->LifetimeToken());
    } else {
        handMove = DOMove(hand, to, HAND_MOVE_TIME).SetEase(Ease::OutQuad);
        handMove.SetLink(handObj->LifetimeToken());
    }
    if (handSprite && !handPoke.IsActive()) {
        Transform& sprite = handSprite->transform();
        if (!handRestKnown) {
            handSpriteRest = sprite.localPosition;
            handRestKnown = true;
        }
        sprite.localPosition = handSpriteRest;
        // A tapping motion toward the fingertip and back, over and over.
        Vec3 poke = handSpriteRest;
        poke.y -= HAND_POKE_DISTANCE;
        handPoke = MakeSequence();
        handPoke.Append(DOLocalMove(sprite, poke, HAND_POKE_TIME).SetEase(Ease::InOutQuad))
            .Append(DOLocalMove(sprite, handSpriteRest, HAND_POKE_TIME).SetEase(Ease::InOutQuad))
            .SetLoops(-1)
            .SetLink(handSprite->LifetimeToken());
    }
}

void GameTutorial::HideHand() {
    if (handMove.IsActive()) handMove.Kill(false);
    if (handPop.IsActive()) handPop.Kill(false);
    if (handPoke.IsActive()) handPoke.Kill(false);
    if (handSprite && handRestKnown) handSprite->transform().localPosition = handSpriteRest;
    if (handObj) {
        handObj->transform().localScale = {1, 1, 1};
        handObj->SetActive(false);
    }
}

}  // namespace tp

namespace tp {

void GameTutorial::ShowRuleCaption(const std::string& text) {
    if (!ruleCaption) return;
    if (ruleCaptionTx) ruleCaptionTx->text = text;
    ruleCaption->SetActive(true);
}

void GameTutorial::HideRuleCaption() {
    if (ruleCaption) ruleCaption->SetActive(false);
}

bool GameTutorial::IsRuleCaptionShown() const {
    return ruleCaption && ruleCaption->activeSelf();
}

}  // namespace tp
