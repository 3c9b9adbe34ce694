// The "How to play" panel of the main menu: one page per mode (the rule in one sentence, an example of a
// joined and of a refused path drawn step by step, what the three props and a bomb do) and the switch for
// calm motion. The example draws itself in a loop; with reduced motion it shows both paths whole and still.
#pragma once

#include <array>
#include <vector>

#include "platform/tween/Tween.h"
#include "popups/PopUp.h"

namespace tp {

class Button;
class GameObject;
class Image;

class HowToPlayPanel : public PopUp {
public:
    static constexpr int kPageCount = 2;       // Link, then Classic
    static constexpr float STEP_TIME = 0.25f;  // one path segment drawn
    static constexpr float HOLD_TIME = 1.2f;   // both paths shown before the drawing starts again

    struct Example {
        // Segments of the joined example's paths, in drawing order (filled images).
        std::vector<Image*> joined;
        // The refused example's: in Link a joined pair first, then the refused path up to where it stops.
        std::vector<Image*> refused;
        GameObject* refusedMark = nullptr;  // the cross where the refused path stops
    };

    // ---- Scene data
    std::array<GameObject*, kPageCount> pages{};
    std::array<Button*, kPageCount> tabs{};
    std::array<GameObject*, kPageCount> tabSelectedMarks{};  // the look of the tab whose page is shown
    std::array<Example, kPageCount> examples{};
    GameObject* calmMotionMark =
        nullptr;  // the tick on the calm-motion switch, shown while motion is reduced

    int page = 0;

    void OnEnable() override;
    void OnDisable() override;
    void ShowPage(int index);
    // The calm-motion switch: flips the reduced-motion choice and stores it apart from the player record.
    void CalmMotionBtnClick();
    bool IsExampleRunning() const { return exampleSe.IsActive(); }

private:
    void StartExample();
    Sequence exampleSe;
};

}  // namespace tp
