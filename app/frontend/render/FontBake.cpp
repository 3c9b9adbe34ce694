/*
 * Turns baked glyph atlases into one byte string and back. The encoder writes magic, version, key
 * and then each level's header, glyphs and used coverage rows, and ends with a hash of all of it.
 * The decoder checks that hash before it parses, then the version and key, then each size before
 * allocating by it, and gives nullopt at the first mismatch. Writer and Reader calls must stay in
 * the same order and widths; a change of layout needs a new kVersion.
 */
#include "render/FontBake.h"

#include <cmath>
#include <cstring>

namespace tp::render {

namespace {

// (std::bit_cast is missing from the web toolchain's library.)
uint32_t BitsOf(float v) {
    uint32_t bits = 0;
    // Copying the bytes is the defined way to see a float's bits; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
float FloatOf(uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr char kMagic[8] = {'T', 'P', 'F', 'O', 'N', 'T', 'B', 'K'};
constexpr uint32_t kVersion = 1;
// Beyond any atlas this game bakes: a header claiming more is damaged.
constexpr uint32_t kMaxLevels = 8, kMaxSide = 4096, kMaxGlyphs = 1 << 16;

// Little-endian, whatever the machine.
class Writer {
public:
    std::string out;
    void U16(uint16_t v) { Unsigned(v, 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void U64(uint64_t v) { Unsigned(v, 8); }
    void F32(float v) { U32(BitsOf(v)); }
    void Bytes(const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); }

private:
    // Lowest byte first: U16(0x0102) appends 02, then 01. Shifting the value makes this
    // independent of the machine's byte order.
    void Unsigned(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
};

// Reads stop at the end: every read after a short one fails, and `ok` stays false.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok = true;
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    float F32() { return FloatOf(U32()); }
    const uint8_t* Bytes(size_t n) {
        // Since at_ never passes the end, the subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (!ok || in_.size() - at_ < n) return Fail();
        const auto* p = reinterpret_cast<const uint8_t*>(in_.data() + at_);
        at_ += n;
        return p;
    }
    size_t left() const { return in_.size() - at_; }

private:
    uint64_t Unsigned(int bytes) {
        const uint8_t* p = Bytes(static_cast<size_t>(bytes));
        uint64_t v = 0;
        // After a failed read p is null and the value is 0, so callers may read several fields and
        // test `ok` once.
        for (int i = 0; p && i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
        return v;
    }
    const uint8_t* Fail() {
        ok = false;
        return nullptr;
    }
    std::string_view in_;
    size_t at_ = 0;
};

// Rows down to the last one with any coverage.
uint32_t UsedRows(const BakedLevel& level) {
    const size_t side = static_cast<size_t>(level.side);
    // Scans upwards from the bottom row and stops at the first nonzero byte; a blank atlas gives 0
    // rows.
    for (size_t y = side; y-- > 0;)
        for (size_t x = 0; x < side; ++x)
            if (level.coverage[y * side + x]) return static_cast<uint32_t>(y + 1);
    return 0;
}

bool Finite(const PackedGlyph& g) {
    return std::isfinite(g.xoff) && std::isfinite(g.yoff) && std::isfinite(g.xadvance) &&
           std::isfinite(g.xoff2) && std::isfinite(g.yoff2);
}

}  // namespace

uint64_t HashBytes(std::string_view bytes, uint64_t seed) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = 1469598103934665603ull ^ seed;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * kPrime;
        // Multiplying carries changes only towards the high bits; this shift brings them back down
        // before the next word.
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * kPrime;
    // Mixing in the length separates inputs that differ only in how the bytes are grouped or how
    // many there are.
    return (h ^ bytes.size()) * kPrime;
}

std::string EncodeFontBake(const FontBakeKey& key, const std::vector<BakedLevel>& levels) {
    Writer w;
    w.Bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    w.U32(kVersion);
    w.U64(key.fontHash);
    w.U64(key.fontSize);
    w.U64(key.bakeHash);
    w.U32(static_cast<uint32_t>(levels.size()));
    for (const BakedLevel& level : levels) {
        const uint32_t rows = UsedRows(level);
        w.F32(level.bakedSize);
        w.U32(static_cast<uint32_t>(level.side));
        w.U32(rows);
        w.U32(static_cast<uint32_t>(level.glyphs.size()));
        for (const PackedGlyph& g : level.glyphs) {
            w.U16(g.x0), w.U16(g.y0), w.U16(g.x1), w.U16(g.y1);
            w.F32(g.xoff), w.F32(g.yoff), w.F32(g.xadvance), w.F32(g.xoff2), w.F32(g.yoff2);
        }
        // Only the used rows are stored: 600 rows of a 1024 atlas take 614400 bytes instead of
        // 1048576.
        w.Bytes(level.coverage.data(), static_cast<size_t>(rows) * static_cast<size_t>(level.side));
    }
    // The hash is computed before its own 8 bytes are appended, so it covers exactly what the
    // decoder calls `body`.
    w.U64(HashBytes(w.out));
    return std::move(w.out);
}

std::optional<std::vector<BakedLevel>> DecodeFontBake(std::string_view bytes, const FontBakeKey& key) {
    // The size test comes first: it keeps memcmp in bounds and the subtraction of the 8 hash bytes
    // below from wrapping.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(body.size()));
    if (tail.U64() != HashBytes(body)) return std::nullopt;

    Reader r(body.substr(sizeof kMagic));
    if (r.U32() != kVersion) return std::nullopt;
    FontBakeKey got;
    got.fontHash = r.U64();
    got.fontSize = r.U64();
    got.bakeHash = r.U64();
    const uint32_t count = r.U32();
    // The count is bounded before it sizes the vector; a bake for another font or other bake
    // parameters stops here.
    if (!r.ok || !(got == key) || count > kMaxLevels) return std::nullopt;
    std::vector<BakedLevel> levels(count);
    for (BakedLevel& level : levels) {
        level.bakedSize = r.F32();
        const uint32_t side = r.U32(), rows = r.U32(), glyphs = r.U32();
        if (!r.ok || !std::isfinite(level.bakedSize) || side == 0 || side > kMaxSide || rows > side ||
            glyphs > kMaxGlyphs)
            return std::nullopt;
        level.side = static_cast<int>(side);
        level.glyphs.resize(glyphs);
        for (PackedGlyph& g : level.glyphs) {
            // The comma operator runs left to right, so the fields are read in the order they were
            // written.
            g.x0 = r.U16(), g.y0 = r.U16(), g.x1 = r.U16(), g.y1 = r.U16();
            g.xoff = r.F32(), g.yoff = r.F32(), g.xadvance = r.F32(), g.xoff2 = r.F32(), g.yoff2 = r.F32();
            // x1 and y1 are exclusive, so they may equal `side`. Keeping each box inside the atlas
            // lets later code index coverage by it without a check.
            if (!r.ok || g.x0 > g.x1 || g.y0 > g.y1 || g.x1 > side || g.y1 > side || !Finite(g))
                return std::nullopt;
        }
        const size_t stored = static_cast<size_t>(rows) * side;
        const uint8_t* coverage = r.Bytes(stored);
        if (!coverage) return std::nullopt;
        level.coverage.assign(coverage, coverage + stored);
        // Puts back the blank rows the encoder left out, so coverage is side * side bytes again.
        level.coverage.resize(static_cast<size_t>(side) * side, 0);
    }
    // Bytes left over mean the contents do not match their own counts, so the whole bake is
    // refused.
    if (r.left() != 0) return std::nullopt;
    return levels;
}

}  // namespace tp::render
