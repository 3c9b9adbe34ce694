// A headless tour of the engine layer through the test harness: builds a small scene, runs a tween, a routine
// and a deferred call on the injected clock and prints what happened. An example of the layer without the
// game.
#include <cstdio>

#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "testing/Headless.h"

using namespace tp;

namespace {
class Counter : public Component {
public:
    Text* label = nullptr;
    int count = 0;
    void Start() override {
        RegisterOperation("Tick", [this] {
            label->text = "ticks: " + std::to_string(++count);
            std::printf("  deferred call 'Tick' at %.2f s -> %s\n", engine().time(), label->text.c_str());
        });
        StartRoutine([](Counter* self) -> Routine {
            for (int i = 0; i < 3; ++i) {
                co_await WaitForSeconds(0.5f);
                self->Invoke("Tick", 0);
            }
        }(this));
    }
};
}  // namespace

int main() {
    std::printf("Tilepath engine-layer demo (headless, on an injected clock)\n");
    Headless h;
    h.engine().RegisterScene("Demo", [](Engine& e) {
        GameObject* label = e.CreateObject("Label");
        auto* text = label->AddComponent<Text>();
        text->text = "ticks: 0";
        GameObject* counter = e.CreateObject("Counter");
        counter->AddComponent<Counter>()->label = text;
    });
    h.LoadScene("Demo");
    GameObject* label = h.engine().FindObject("Label");
    Transform* t = &label->transform();
    Tween grow =
        To<Vec3>([t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, Vec3{2, 2, 1}, 1.0f)
            .OnComplete([&h] { std::printf("  tween finished at %.2f s\n", h.engine().time()); });
    h.Step(2.0f);
    std::printf("  label scale %.2f, text \"%s\"\n", t->localScale.x, h.FindText("Label")->text.c_str());
    return 0;
}
