// One frame of a busy scene: 200 objects, 150 running tweens and 50 routines.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"

using namespace tp;

namespace {
// Sits on the 100 even-numbered tiles and on the root that hosts the routines, so 101 of them add
// to the frame's load.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += engine().deltaTime(); }
};

// Loops forever, so all 50 routines stay alive however many frames are timed; counter must outlive
// them.
Routine Ticker(int* counter) {
    for (;;) {
        co_await WaitForSeconds(0.1f);
        ++*counter;
    }
}
}  // namespace

static void BM_FrameOfBusyScene(benchmark::State& state) {
    Engine engine;
    int ticks = 0;
    GameObject* root = engine.CreateObject("Board");
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = engine.CreateObject("Tile" + std::to_string(i), root);
        o->AddComponent<SpriteRenderer>();
        if (i % 2 == 0) o->AddComponent<Spinner>();
        objects.push_back(o);
    }
    for (int i = 0; i < 150; ++i) {
        Transform* t = &objects[i]->transform();
        // Looping without end keeps the tweens running; a single 0.4 s pass would be over after 24
        // frames. The lambdas hold a bare Transform pointer, hence the link to the object's
        // lifetime.
        To<Vec3>([t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, Vec3{0.7f, 0.7f, 1}, 0.4f)
            .SetLoops(-1)
            .SetLink(objects[i]->LifetimeToken());
    }
    auto* host = root->AddComponent<Spinner>();
    for (int i = 0; i < 50; ++i) host->StartRoutine(Ticker(&ticks));
    // One untimed frame keeps first-frame work out of the measurement.
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_FrameOfBusyScene)->Unit(benchmark::kMicrosecond);
