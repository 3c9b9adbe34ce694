// A fresh tween manager made current for each test, stepped by hand in frames of game time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/tween/Tween.h"

namespace tp {

class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        TweenManager::SetCurrent(&manager);
        manager.SetErrorHook([this](const std::string& message) { errors.push_back(message); });
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errorLines.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        TweenManager::SetCurrent(nullptr);
    }

    // Steps dt and keeps the game clock the callbacks read.
    void Step(float dt) {
        now += dt;
        manager.Step(dt);
    }
    void StepFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) Step(dt);
    }

    // A float tween on `value`.
    Tween FloatTo(float& value, float end, float duration) {
        return To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }

    TweenManager manager;
    double now = 0;
    std::vector<std::string> errors;
    std::vector<std::string> errorLines;
};

}  // namespace tp
