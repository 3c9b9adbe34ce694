// Fingerprints of what a frame shows, for partial redraw (only items whose fingerprint changed are drawn
// again) and for skipping an unchanged frame. Each drawable says what of it shows (HashShown beside its
// fields, platform/render/Renderers.h); here it is fed to FNV-1a with where the item is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/render/DrawList.h"

namespace tp {
class Engine;
}

namespace tp::render {

// FNV-1a over plain values; called with any number of them.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>, "hash its parts");
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const Color& c) { operator()(c.r, c.g, c.b, c.a); }
    void Add(const Affine& m) { operator()(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    template <class T>
    void Add(const std::vector<T>& values) {
        Add(values.size());
        for (const T& v : values) Add(v);
    }
    template <class... T>
    void operator()(const T&... values) {
        (Add(values), ...);
    }
};

// One item of the draw list: which component, where it is drawn, its rectangle and what its drawable shows.
uint64_t HashItem(const DrawItem& item);
// The target's size, the camera and its background.
uint64_t HashFrame(Engine& engine, int width, int height);

}  // namespace tp::render
