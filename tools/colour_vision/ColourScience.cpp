/*
 * Turns encoded colours into linear light and from there into simulated colours, Lab values and
 * luminance. ToLinear and ToEncoded are the shared gateway: the matrices and weighted sums work on
 * linear light, and both functions clamp, so channels outside 0 to 1 are cut there. To compare two
 * colours as a given viewer sees them, pass each through Simulate, then ToLab, then DeltaE2000.
 * Over is the exception that mixes encoded values directly. No function keeps state.
 */
#include "ColourScience.h"

#include <algorithm>
#include <cmath>

namespace tp::colour {
namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color Vision
// Deficiency" (2009), severity 1.0, applied to linear RGB.
constexpr Matrix kProtanopia{{{0.152286f, 1.052583f, -0.204868f},
                              {0.114503f, 0.786281f, 0.099216f},
                              {-0.003882f, -0.048116f, 1.051998f}}};
// The rows give output red, green and blue. Each sums to about 1 (0.367322 + 0.860646 - 0.227968 =
// 1), so greys stay grey.
constexpr Matrix kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritanopia{{{1.255528f, -0.076749f, -0.178779f},
                              {-0.078411f, 0.930809f, 0.147602f},
                              {0.004733f, 0.691367f, 0.303900f}}};

constexpr double kPi = 3.14159265358979323846;

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}
double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

std::string_view VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    // Reached just for a value cast from outside the enumerators.
    return "?";
}

// The curve is a straight line near black and a power above it; an encoded 0.5 gives about 0.214.
float ToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The clamp matters after Simulate's matrices, which can leave the range: pure green under
// protanopia gives red 1.052583, cut to 1.
float ToEncoded(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Rgb Simulate(Vision vision, Rgb colour) {
    const Matrix* m = nullptr;
    switch (vision) {
        case Vision::Normal:
            return colour;
        case Vision::Deuteranopia:
            m = &kDeuteranopia;
            break;
        case Vision::Protanopia:
            m = &kProtanopia;
            break;
        case Vision::Tritanopia:
            m = &kTritanopia;
            break;
    }
    // The matrices hold for light, not for encoded values, hence the conversion before and after.
    const float lin[3] = {ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    float out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = (*m)[row][0] * lin[0] + (*m)[row][1] * lin[1] + (*m)[row][2] * lin[2];
    return {ToEncoded(out[0]), ToEncoded(out[1]), ToEncoded(out[2])};
}

// Each row of weights sums to its white value, so white gives x = y = z = 1, thus L = 100 with a
// and b near 0.
Lab ToLab(Rgb colour) {
    const double r = ToLinear(colour.r), g = ToLinear(colour.g), b = ToLinear(colour.b);
    // sRGB to XYZ (D65), then relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        // Below about 0.008856 a straight line replaces the cube root; at t = 0 it gives 16/116,
        // which makes L exactly 0 for black.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {float(116.0 * fy - 16.0), float(500.0 * (fx - fy)), float(200.0 * (fy - fz))};
}

float DeltaE2000(Lab p, Lab q) {
    const double L1 = p.L, a1 = p.a, b1 = p.b, L2 = q.L, a2 = q.a, b2 = q.b;
    const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2);
    const double Cbar7 = std::pow((C1 + C2) / 2.0, 7.0);
    // G stretches the a axis for dull colours: 0.5 at zero chroma, about 0.146 at a mean chroma of
    // 25, near 0 for vivid ones.
    const double G = 0.5 * (1.0 - std::sqrt(Cbar7 / (Cbar7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) return 0.0;
        double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    const double dLp = L2 - L1, dCp = C2p - C1p;
    double dhp = 0.0;
    // A grey has no hue, so with zero chroma on either side the hue difference stays 0. Otherwise
    // the shorter way round is taken: 350 to 10 degrees gives -340, then +20.
    if (C1p * C2p != 0.0) {
        dhp = h2p - h1p;
        if (dhp > 180.0)
            dhp -= 360.0;
        else if (dhp < -180.0)
            dhp += 360.0;
    }
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(Radians(dhp / 2.0));
    const double Lbarp = (L1 + L2) / 2.0, Cbarp = (C1p + C2p) / 2.0;
    double hbarp = h1p + h2p;
    // The mean hue must also wrap: 350 and 10 average to 0, not 180. With a grey, whose hue is 0,
    // the sum is already the other colour's hue.
    if (C1p * C2p != 0.0) {
        if (std::abs(h1p - h2p) <= 180.0)
            hbarp /= 2.0;
        else
            hbarp = (h1p + h2p < 360.0) ? (h1p + h2p + 360.0) / 2.0 : (h1p + h2p - 360.0) / 2.0;
    }
    const double T = 1.0 - 0.17 * std::cos(Radians(hbarp - 30.0)) + 0.24 * std::cos(Radians(2.0 * hbarp)) +
                     0.32 * std::cos(Radians(3.0 * hbarp + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * hbarp - 63.0));
    // Peaks at 30 degrees for a mean hue of 275, so the rotation term Rt counts mainly among
    // blues.
    const double dTheta = 30.0 * std::exp(-std::pow((hbarp - 275.0) / 25.0, 2.0));
    const double Cbarp7 = std::pow(Cbarp, 7.0);
    const double Rc = 2.0 * std::sqrt(Cbarp7 / (Cbarp7 + std::pow(25.0, 7.0)));
    // Sl is 1 at mean lightness 50 and grows to about 1.75 at 0 or 100, so the same step in L
    // weighs less near black and white.
    const double Sl =
        1.0 + 0.015 * std::pow(Lbarp - 50.0, 2.0) / std::sqrt(20.0 + std::pow(Lbarp - 50.0, 2.0));
    const double Sc = 1.0 + 0.045 * Cbarp, Sh = 1.0 + 0.015 * Cbarp * T;
    const double Rt = -std::sin(Radians(2.0 * dTheta)) * Rc;
    const double l = dLp / Sl, c = dCp / Sc, h = dHp / Sh;
    return float(std::sqrt(l * l + c * c + h * h + Rt * c * h));
}

float RelativeLuminance(Rgb colour) {
    return 0.2126f * ToLinear(colour.r) + 0.7152f * ToLinear(colour.g) + 0.0722f * ToLinear(colour.b);
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// 1.
float ContrastRatio(Rgb first, Rgb second) {
    const float l1 = RelativeLuminance(first), l2 = RelativeLuminance(second);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

Rgb Over(Rgb top, float alpha, Rgb bottom) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return {top.r * alpha + bottom.r * (1 - alpha), top.g * alpha + bottom.g * (1 - alpha),
            top.b * alpha + bottom.b * (1 - alpha)};
}

}  // namespace tp::colour
