// The only source of randomness. Production is unseeded; tests, tools and end-to-end runs pass a seed.
// The draws are our own (not <random>'s distributions) so that desktop and web give the same numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tp {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed);
    uint64_t NextU64();
    // Integer in [lo, hi): the upper bound is excluded; lo itself when hi <= lo.
    int32_t Range(int32_t lo, int32_t hi);
    // Float in [lo, hi]: both ends are included.
    float Range(float lo, float hi);

private:
    uint64_t state_[4];
};

namespace Random {
// The process-wide generator. Seed makes the whole run reproducible; Unseed reseeds from the clock.
void Seed(uint64_t seed);
void Unseed();
int32_t Range(int32_t lo, int32_t hi);
float Range(float lo, float hi);
// A fresh generator for local use, drawn from the process-wide one.
RandomGenerator Fresh();
// A seed as written on a command line or in a page address: decimal digits only, 0 ... 2^64 - 1; nullopt
// for anything else (a sign, a seed past the largest, spaces).
std::optional<uint64_t> ParseSeed(std::string_view text);
}  // namespace Random

}  // namespace tp
