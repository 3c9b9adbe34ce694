/*
 * Expands a 64-bit seed into four state words, steps them in NextU64 and reduces its output to
 * ranges. The Random functions share one generator, clock-seeded on first use, so a repeatable run
 * calls Seed before its first draw.
 */
#include "platform/Random.h"

#include <chrono>

namespace tp {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

RandomGenerator::RandomGenerator(uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and cannot all be zero, a
    // state NextU64 would never leave.
    for (auto& s : state_) s = SplitMix(seed);
}

uint64_t RandomGenerator::NextU64() {  // xoshiro256**
    uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int32_t RandomGenerator::Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can exceed int32_t. For span 10, UINT64_MAX % 10 is 5, so limit
    // is a multiple of 10 and the top six values are redrawn.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    do x = NextU64();
    while (x >= limit);
    return static_cast<int32_t>(lo + static_cast<int64_t>(x % span));
}

float RandomGenerator::Range(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    float t = static_cast<float>(NextU64() >> 40) / 16777215.0f;
    return lo + (hi - lo) * t;
}

namespace Random {
namespace {
RandomGenerator& Global() {
    static RandomGenerator g(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return g;
}
}  // namespace
void Seed(uint64_t seed) { Global() = RandomGenerator(seed); }
void Unseed() {
    Global() = RandomGenerator(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
int32_t Range(int32_t lo, int32_t hi) { return Global().Range(lo, hi); }
float Range(float lo, float hi) { return Global().Range(lo, hi); }
// Takes one draw from the shared generator, shifting its later numbers.
RandomGenerator Fresh() { return RandomGenerator(Global().NextU64()); }
}  // namespace Random

std::optional<uint64_t> Random::ParseSeed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so value cannot wrap: after 1844674407370955161 a digit 5
        // passes, but 6 lowers the bound to 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace tp
