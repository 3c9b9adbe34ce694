// Taps on interface elements: the top-most raycast target decides; a cover swallows taps for what lies under it.
#include <gtest/gtest.h>

#include "testing/Headless.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace tp {
namespace {

// Sends taps at world positions and counts which button's listener runs. SetUp makes the camera
// and one canvas, and each button adds to a counter handed in by the test, so hits on overlapping
// buttons can be told apart. TapWorld only queues a tap; the count changes in a following
// StepFrame, which reads one tap at a time.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = h.engine().CreateObject("Camera");
        cam->AddComponent<Camera>();
        canvas = h.engine().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    Button* MakeButton(const std::string& name, Vec3 at, int* clicks, GameObject* parent = nullptr) {
        GameObject* o = h.engine().CreateObject(name, parent ? parent : canvas);
        o->transform().localPosition = at;
        o->transform().size = {200, 100};
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The listener keeps the pointer, so the counter has to outlive the last frame that can
        // click the button.
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    Headless h;
    GameObject* canvas = nullptr;
};

TEST_F(RaycastTest, TheTopMostInteractableButtonTakesTheTap) {
    int below = 0, above = 0;
    MakeButton("Below", {0, 0, 0}, &below);
    Button* top = MakeButton("Above", {50, 0, 0}, &above);  // later in the hierarchy: drawn on top
    // With a width of 200, "Below" spans -100 to 100 and "Above" -50 to 150, so x = 60 lies in
    // both, while -90 further down lies in "Below" alone.
    h.TapWorld({60, 10, 0});
    h.StepFrame();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    h.TapWorld({-90, 0, 0});  // only the lower one is there
    h.StepFrame();
    EXPECT_EQ(below, 1);
    top->interactable = false;  // a disabled button still blocks what lies under it
    h.TapWorld({60, 10, 0});
    h.StepFrame();
    // Neither counter moves: the tap ends at the upper button and does not fall through.
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(RaycastTest, ACoverOnAHigherCanvasSwallowsTaps) {
    int clicks = 0;
    MakeButton("Pause", {0, 0, 0}, &clicks);
    GameObject* coverCanvas = h.engine().CreateObject("CoverCanvas");
    auto* c = coverCanvas->AddComponent<Canvas>();
    // The order between canvases decides here, so the cover lies above the button's canvas and
    // takes the tap although it has no listener.
    c->sortingOrder = 10;
    GameObject* cover = h.engine().CreateObject("Cover", coverCanvas);
    cover->transform().size = {1080, 1920};
    cover->AddComponent<Image>();
    h.TapWorld({0, 0, 0});
    h.StepFrame();
    EXPECT_EQ(clicks, 0);
    // Hiding the cover opens the way again, which shows that the cover alone had stopped the first
    // tap.
    cover->SetActive(false);
    h.TapWorld({0, 0, 0});
    h.StepFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastTest, EachQueuedTapIsReadInItsOwnFrame) {
    int clicks = 0;
    MakeButton("B", {0, 0, 0}, &clicks);
    // Two taps at the same spot before any frame must stay two clicks, one per frame, and not
    // merge into one.
    h.TapWorld({0, 0, 0});
    h.TapWorld({0, 0, 0});
    h.StepFrame();
    EXPECT_EQ(clicks, 1);
    h.StepFrame();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace tp
