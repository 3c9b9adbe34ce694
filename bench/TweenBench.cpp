// One tween phase of a busy frame: 150 running tweens, plain ones and looping pulse sequences.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/Tween.h"

namespace {

// Measures the cost of stepping a tween manager that holds 150 running tweens. Objects holds the
// values that the tweens read and write through getter and setter lambdas, so it must stay in
// place while the manager steps. Populate fills it and registers the tweens, then the benchmark
// takes one untimed step before timing steps of 1/60 s, and at the end checks that none has
// dropped out.
struct Objects {
    std::vector<tp::Vec3> scales;
    std::vector<tp::Vec3> positions;
    std::vector<tp::Color> colours;
    std::vector<float> angles;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
    int callbacks = 0;
};

// 100 plain tweens (move, colour, rotation, scale) and 50 sequences like the hint and bomb pulses.
void Populate(tp::TweenManager& manager, Objects& objects) {
    constexpr int kPlain = 100;
    constexpr int kSequences = 50;
    // The first 50 entries belong to the sequences and the rest to the plain tweens, offset by
    // kSequences: plain tween 3 writes scales[53], so the two groups never share a value.
    objects.scales.assign(kSequences + kPlain, tp::Vec3::One());
    objects.positions.assign(kPlain, tp::Vec3{});
    objects.colours.assign(kPlain, tp::Color::White());
    objects.angles.assign(kPlain, 0.0f);
    // tp::To and tp::ToAngle take no manager argument, so the manager has to be current before the
    // first tween is made.
    tp::TweenManager::SetCurrent(&manager);
    for (int i = 0; i < kPlain; ++i) {
        // Durations run from 0.2 s to 0.59 s and repeat every 40 tweens, so loop ends are spread
        // over different steps.
        const float duration = 0.2f + 0.01f * static_cast<float>(i % 40);
        tp::Tween tween;
        switch (i % 4) {
            case 0:
                tween = tp::To<tp::Vec3>([&objects, i] { return objects.positions[i]; },
                                         [&objects, i](tp::Vec3 v) { objects.positions[i] = v; },
                                         tp::Vec3{100, 200, 0}, duration);
                break;
            case 1:
                tween = tp::To<tp::Color>([&objects, i] { return objects.colours[i]; },
                                          [&objects, i](tp::Color c) { objects.colours[i] = c; },
                                          tp::Color::Clear(), duration);
                break;
            case 2:
                tween = tp::ToAngle([&objects, i] { return objects.angles[i]; },
                                    [&objects, i](float a) { objects.angles[i] = a; }, 10.0f, duration);
                break;
            default:
                tween = tp::To<tp::Vec3>([&objects, i] { return objects.scales[kSequences + i]; },
                                         [&objects, i](tp::Vec3 v) { objects.scales[kSequences + i] = v; },
                                         tp::Vec3{2, 2, 1}, duration);
                break;
        }
        tween.SetLoops(-1)
            .SetEase(tp::Ease::OutBack)
            .SetTarget(&objects.positions[i])
            .SetLink(objects.lifetime);
    }
    for (int i = 0; i < kSequences; ++i) {
        auto scaleTo = [&objects, i](tp::Vec3 end, float duration) {
            return tp::To<tp::Vec3>([&objects, i] { return objects.scales[i]; },
                                    [&objects, i](tp::Vec3 v) { objects.scales[i] = v; }, end, duration)
                .SetLink(objects.lifetime);
        };
        tp::Sequence pulse = manager.Sequence();
        // One pass lasts 0.15 + 0.15 + 0.2 + 0.2 + 0.2 = 0.9 s, about 54 steps, and begins with
        // the callback.
        pulse.AppendCallback([&objects] { ++objects.callbacks; })
            .Append(scaleTo({2, 2, 0}, 0.15f))
            .Append(scaleTo({1, 1, 0}, 0.15f))
            .AppendInterval(0.2f)
            .Append(scaleTo({0.7f, 0.7f, 0}, 0.2f))
            .Append(scaleTo({1, 1, 0}, 0.2f))
            .SetLoops(-1);
    }
    // The manager is a local of the benchmark, so the current pointer must not outlive it.
    tp::TweenManager::SetCurrent(nullptr);
}

void BM_TweenStep150(benchmark::State& state) {
    tp::TweenManager manager;
    Objects objects;
    Populate(manager, objects);
    manager.Step(1.0f / 60.0f);  // every tween has started
    for (auto _ : state) {
        manager.Step(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    // 100 plain tweens plus 50 sequences; the four tweens inside each sequence are not counted
    // separately.
    if (manager.ActiveCount() != 150) state.SkipWithError("tweens ended");
    benchmark::DoNotOptimize(objects.callbacks);
}
BENCHMARK(BM_TweenStep150);

}  // namespace
