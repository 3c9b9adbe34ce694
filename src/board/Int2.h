// A grid point of the board: x is the column, y the row. Both path searches speak in these.
#pragma once

#include <cstdint>
#include <ostream>

namespace tp {

struct int2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr int2() = default;
    constexpr int2(int32_t xv, int32_t yv) : x(xv), y(yv) {}

    friend constexpr bool operator==(int2 a, int2 b) = default;
    friend constexpr int2 operator+(int2 a, int2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr int2 operator-(int2 a, int2 b) { return {a.x - b.x, a.y - b.y}; }
};

// "C,R", the form the tools and test messages use.
inline std::ostream& operator<<(std::ostream& os, int2 p) {
    return os << p.x << ',' << p.y;
}

}  // namespace tp
