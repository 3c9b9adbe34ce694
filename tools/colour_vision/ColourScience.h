// Colour arithmetic for the accessibility checks: sRGB to linear light and CIELAB, the CIEDE2000
// colour difference, simulated colour-vision deficiencies and the contrast ratio of two colours.
// Pure functions on plain values; every input and output channel is in 0 .. 1 unless noted.
#pragma once

#include <array>
#include <string_view>

namespace tp::colour {

struct Rgb {
    float r = 0, g = 0, b = 0;  // gamma-encoded sRGB
};

struct Lab {
    float L = 0, a = 0, b = 0;  // CIELAB, D65 white, L in 0 .. 100
};

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia };
inline constexpr std::array<Vision, 4> kAllVisions{Vision::Normal, Vision::Deuteranopia, Vision::Protanopia,
                                                   Vision::Tritanopia};
std::string_view VisionName(Vision vision);

float ToLinear(float encoded);
float ToEncoded(float linear);

// The colour as seen with the given dichromacy (full severity), by the linear-light matrices of
// Machado, Oliveira and Fernandes (2009); Normal returns the colour unchanged.
Rgb Simulate(Vision vision, Rgb colour);

Lab ToLab(Rgb colour);

// CIEDE2000 (Sharma, Wu and Dalal's formulation); about 2.3 is a just noticeable difference
// between two large patches side by side.
float DeltaE2000(Lab first, Lab second);

// Relative luminance and the contrast ratio (1 .. 21) as the web's accessibility guidelines define them.
float RelativeLuminance(Rgb colour);
float ContrastRatio(Rgb first, Rgb second);

// `top` with opacity `alpha` over an opaque `bottom`, mixed in encoded sRGB as the renderer blends.
Rgb Over(Rgb top, float alpha, Rgb bottom);

}  // namespace tp::colour
