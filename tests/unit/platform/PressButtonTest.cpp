// The key gate: a queued press of a button clicks it exactly when a tap at its centre would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/Headless.h"
#include "platform/render/Camera.h"
#include "platform/render/PressButton.h"
#include "platform/render/Renderers.h"

namespace tp {
namespace {

// Compares two ways to click a button: a tap queued at its centre on the screen, and a press
// queued for the button itself. SetUp builds a camera, a canvas and the button "Pause", and the
// table test changes that scene step by step. Input is only queued until a frame reads it, so the
// counting helpers step one frame and return the difference in clicks. All buttons here share that
// one counter.
class PressButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = h.engine().CreateObject("Camera");
        cam->AddComponent<Camera>();
        canvas = h.engine().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        pause = MakeButton("Pause", canvas, {-440, 800, 0});
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Vec3 at) {
        GameObject* o = h.engine().CreateObject(name, parent);
        o->transform().localPosition = at;
        o->transform().size = {150, 150};
        // The image is what a tap lands on; the cover below has an image and no button, and still
        // blocks.
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->AddListener([this] { ++clicks; });
        return b;
    }
    // A full-screen image on a canvas drawn above the first one.
    GameObject* MakeCover() {
        GameObject* coverCanvas = h.engine().CreateObject("CoverCanvas");
        // The button's canvas keeps its default order, so 10 puts this one in front of it.
        coverCanvas->AddComponent<Canvas>()->sortingOrder = 10;
        GameObject* cover = h.engine().CreateObject("Cover", coverCanvas);
        // Centred, this reaches 540 to each side and 960 up and down, so it hides "Pause", which
        // spans -515 to -365 across and 725 to 875 in height.
        cover->transform().size = {1080, 1920};
        cover->AddComponent<Image>();
        return cover;
    }
    // Presses through the input queue, as a front end's key does, and steps the frame that reads it.
    int PressAndCount(Button* b) {
        const int before = clicks;
        // The queue gets a reference rather than a bare pointer, since the button may be destroyed
        // before the press is read.
        h.engine().input().QueueButtonPress(b->RefTo(b));
        h.StepFrame();
        return clicks - before;
    }
    // What a real tap at the button's centre does, for comparison.
    int TapAndCount(Button* b) {
        const int before = clicks;
        h.TapScreen(ButtonCentreOnScreen(h.engine(), *b));
        h.StepFrame();
        return clicks - before;
    }

    Headless h;
    GameObject* canvas = nullptr;
    Button* pause = nullptr;
    int clicks = 0;
};

TEST_F(PressButtonTest, APressActsExactlyAsATapAtTheButtonsCentre) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int expected;
    };
    // Kept outside the table because one case makes the cover and the next one hides it.
    GameObject* cover = nullptr;
    // The cases run in order on one scene: each one that blocks the button is undone by the next,
    // so they can't be reordered freely. The last leaves its button in place and has to stay last.
    Case cases[] = {
        {"a plain button takes it", [] {}, 1},
        {"under a cover", [&] { cover = MakeCover(); }, 0},
        {"cover gone again", [&] { cover->SetActive(false); }, 1},
        {"not interactable", [&] { pause->interactable = false; }, 0},
        {"interactable again", [&] { pause->interactable = true; }, 1},
        {"button component disabled", [&] { pause->SetEnabled(false); }, 0},
        {"enabled again", [&] { pause->SetEnabled(true); }, 1},
        {"parent hidden", [&] { canvas->SetActive(false); }, 0},
        {"parent shown", [&] { canvas->SetActive(true); }, 1},
        {"another button drawn over its centre",
         [&] {
             // A later sibling at the same spot is drawn on top. Not being interactable, it adds
             // no click to the shared counter but still blocks "Pause".
             MakeButton("Over", canvas, {-440, 800, 0})->interactable = false;
         },
         0},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(WouldTapReach(h.engine(), *pause), c.expected == 1) << c.name;
        EXPECT_EQ(TapAndCount(pause), c.expected) << c.name << " (tap)";
        EXPECT_EQ(PressAndCount(pause), c.expected) << c.name << " (press)";
    }
}

TEST_F(PressButtonTest, APressTakesItsTurnAmongTheTapsAndIsNoPointerRelease) {
    Button* other = MakeButton("Other", canvas, {0, 0, 0});
    h.TapScreen(ButtonCentreOnScreen(h.engine(), *other));
    // Queued behind the tap, so the first frame reads only the tap and the press waits for the
    // second.
    h.engine().input().QueueButtonPress(pause->RefTo(pause));
    h.StepFrame();
    EXPECT_EQ(clicks, 1);  // the tap
    h.StepFrame();
    EXPECT_EQ(clicks, 2);  // the press, a frame of its own
    // The press went to the button without a pointer event, so code that watches for a release
    // sees none in this frame.
    EXPECT_FALSE(h.engine().input().GetMouseButtonUp(0));
}

TEST_F(PressButtonTest, APressOfADestroyedButtonDoesNothing) {
    h.engine().input().QueueButtonPress(pause->RefTo(pause));
    h.engine().Destroy(pause->gameObject());
    h.StepFrame();
    // A second frame shows that the press was dropped and not kept for later.
    h.StepFrame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace tp
