// The tutorial controller of the first four levels: it lifts the objects the player must touch above a dark
// cover, points a hand at them one by one and keeps the board in tutorial mode meanwhile. The board decides
// when a tutorial runs and what it points at; the turn loop and the prop buttons call GotoNext when the
// object pointed at has been touched.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/tween/Tween.h"
#include "popups/BlackConver.h"

namespace tp {

class Canvas;
class GameObject;
class Text;

class GameTutorial : public Component {
public:
    static constexpr const char* TOTURIAL_LAYER = "tutorial";
    // The hand draws above everything lifted onto the tutorial layer.
    static constexpr int HAND_SORTING_ORDER = 5000;
    static constexpr float HAND_MOVE_TIME = 0.35f;
    static constexpr float HAND_APPEAR_TIME = 0.25f;
    static constexpr float HAND_APPEAR_SCALE = 0.6f;
    static constexpr float HAND_POKE_TIME = 0.45f;
    static constexpr float HAND_POKE_DISTANCE = 28.0f;

    bool isTutorialMode = false;
    std::vector<GameObject*> needClickObjs;  // the objects to touch, in order; set by the board
    std::function<void()> tutorialFinishAct;
    bool isUI = false;
    int32_t currentIndex = 0;
    bool isCloseCover = false;

    // ---- Scene data
    GameObject* handObj = nullptr;  // the hand: placed on the target, rotated for targets at the bottom
    GameObject* handSprite =
        nullptr;  // child of the hand, offset so that the fingertip is at the hand's origin
    BlackConver* blackConvert = nullptr;
    // The rule in words, shown above the board during the guided matches of level 1 (drawn above the cover).
    GameObject* ruleCaption = nullptr;
    Text* ruleCaptionTx = nullptr;

    void StartTutorilalObj(std::function<void()> finishAct, bool isUIV, bool isCloseCoverV,
                           float handRotationZ);
    void GotoNext();
    void HighLighObjects(const std::vector<GameObject*>& highLightObjs, bool isUIv);
    void FinishHighLight();

    void HighLight(GameObject* needClickObj);
    void RemoveHighLight();
    void InitObjContainers(bool isUIV);
    void TutorialWorkObj();
    void FinishTutorial();

    // Ends whatever the tutorial shows without running its finish step: lifted objects go back, the hand
    // and the cover are hidden and tutorial mode is off. Used when the level is left or the editor opens.
    void StopTutorial();

    // The rule caption: `text` shown until HideRuleCaption (also hidden by StopTutorial).
    void ShowRuleCaption(const std::string& text);
    void HideRuleCaption();
    bool IsRuleCaptionShown() const;

    // The object the hand points at now, or nullptr.
    GameObject* CurrentObj() const;
    bool IsHandShown() const;

    void Update() override;
    void OnDisable() override;

private:
    // A renderer of a tile lifted onto the tutorial layer, and the layer it had.
    struct LiftedRenderer {
        Ref<Component> renderer;
        std::string layer;
    };
    // A canvas an interface element had already, and its settings before the lift.
    struct LiftedCanvas {
        Ref<Canvas> canvas;
        bool enabled;
        bool overrideSorting;
        std::string layer;
        int order;
    };

    void MoveHandTo(GameObject* target);
    void HideHand();
    void LiftCanvas(Canvas* canvas);

    // The map of the tiles' renderers (clickObjOriginSortDic), keyed by renderer.
    std::map<const Component*, LiftedRenderer> clickObjOriginSortDic;
    std::vector<Ref<Component>> addedComponents;  // canvases added to lift interface elements
    std::vector<LiftedCanvas> liftedCanvases;     // canvases the elements had of their own
    std::vector<Ref<GameObject>> liftedObjects;   // interface elements lifted now, to keep them lifted
    Tween handMove;
    Tween handPop;
    Sequence handPoke;
    Vec3 handSpriteRest{};
    bool handRestKnown = false;
};

// The mark of a tile that may be tapped in tutorial mode; no data, no behaviour.
class TutorialClickObj : public Component {};

}  // namespace tp
