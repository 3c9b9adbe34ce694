// Easing curves for tweens: the usual in, out and in-out families, plus linear.
#pragma once

#include <optional>
#include <string_view>

namespace tp {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve every tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back curves.
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for t in 0..1 (t is clamped); 0 maps to 0 and 1 to 1 (Back and Elastic overshoot between).
float EaseValue(Ease ease, float t);

// Curve by its name: "linear", "outQuad", "inOutQuart", "inBack"... Case is ignored.
std::optional<Ease> EaseFromName(std::string_view name);

// The name EaseFromName accepts for a curve ("outQuad").
std::string_view EaseName(Ease ease);

}  // namespace tp
