/*
 * Reduces a face picture, as one kind of colour vision sees it on the plate, to a signature, and
 * measures how far two signatures differ. Signature reads the pixels twice: once with a coverage
 * threshold, for the outline grid, the rim and the two colour clusters, and once with their true
 * alpha, for the small picture. The comparison functions work on finished signatures alone, so two
 * of them are comparable only when made for the same vision and plate.
 */
#include "FaceSignature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace tp::colour {
namespace {

constexpr uint8_t kOpaque = 128;  // a pixel at least half covered counts as part of the face

// Linear light of every 8-bit channel value, so the per-pixel averages need no power function.
const std::array<float, 256>& LinearTable() {
    // Filled on the first call and shared afterwards; a local static is initialised thread-safely,
    // so signatures can be computed on several threads at once.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = ToLinear(float(i) / 255.0f);
        return t;
    }();
    return table;
}

float Distance2(Lab p, Lab q) {
    const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

}  // namespace

Rgb Plate::At(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
}

Rgb Plate::UnderRow(int row, int rows) const {
    // The first row falls on faceTop and the last on faceBottom, hence rows - 1: row 5 of 11 gives
    // 0.5. A single row would divide by zero and takes the middle.
    const float f = rows > 1 ? float(row) / float(rows - 1) : 0.5f;
    return At(faceTop + (faceBottom - faceTop) * f);
}

FaceSignature Signature(const FacePixels& face, Vision vision, const Plate& plate) {
    FaceSignature signature;
    const int n = FaceSignature::kMaskSize;
    signature.mask.assign(size_t(n) * n, false);
    std::vector<int> covered(size_t(n) * n, 0), total(size_t(n) * n, 0);
    std::vector<Lab> colours;
    colours.reserve(size_t(face.width) * face.height);
    // Faces are palette pictures: few distinct colours, so each is converted once.
    std::unordered_map<uint32_t, Lab> seen;
    // The key leaves alpha out because the colour alone decides the result. The cached colours are
    // already simulated, so they hold for this call's vision only.
    auto labOf = [&](const uint8_t* p) {
        const uint32_t key = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        auto it = seen.find(key);
        if (it == seen.end())
            it = seen.emplace(key, ToLab(Simulate(vision, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f})))
                     .first;
        return it->second;
    };

    std::vector<Lab> plateRow;
    for (int y = 0; y < face.height; ++y)
        plateRow.push_back(ToLab(Simulate(vision, plate.UnderRow(y, face.height))));

    // Outside the picture counts as transparent, so a face drawn right up to the edge still has
    // rim pixels there.
    auto alphaAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= face.width || y >= face.height) return uint8_t(0);
        return face.rgba[(size_t(y) * face.width + x) * 4 + 3];
    };
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            // Integer scaling to the grid: in a picture 100 wide, x = 50 lands in column 20. A
            // picture smaller than the grid leaves cells with a total of 0, and these stay
            // uncovered.
            const size_t cell = size_t(y * n / face.height) * n + size_t(x * n / face.width);
            ++total[cell];
            if (alphaAt(x, y) < kOpaque) continue;
            ++covered[cell];
            const Lab lab = labOf(&face.rgba[(size_t(y) * face.width + x) * 4]);
            colours.push_back(lab);
            const bool rim = alphaAt(x - 1, y) < kOpaque || alphaAt(x + 1, y) < kOpaque ||
                             alphaAt(x, y - 1) < kOpaque || alphaAt(x, y + 1) < kOpaque;
            if (rim) {
                signature.rim.push_back(lab);
                signature.rimPlate.push_back(plateRow[size_t(y)]);
            }
        }
    }
    for (size_t i = 0; i < covered.size(); ++i)
        signature.mask[i] = total[i] > 0 && 2 * covered[i] >= total[i];

    // The small picture: each cell the alpha-weighted mean of its pixels, laid over the plate.
    const int m = FaceSignature::kLookSize;
    signature.look.assign(size_t(m) * m, {});
    signature.lookCovered.assign(size_t(m) * m, false);
    const auto& linear = LinearTable();
    for (int cy = 0; cy < m; ++cy) {
        const Rgb seenPlate = Simulate(vision, plate.UnderRow(cy, m));
        for (int cx = 0; cx < m; ++cx) {
            double r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            // Neighbouring cells share their bounds, so the blocks leave no gap and do not
            // overlap. On a side shorter than 20 some blocks are empty and keep the default
            // colour.
            for (int y = cy * face.height / m; y < (cy + 1) * face.height / m; ++y)
                for (int x = cx * face.width / m; x < (cx + 1) * face.width / m; ++x, ++count) {
                    const uint8_t* p = &face.rgba[(size_t(y) * face.width + x) * 4];
                    const double w = p[3] / 255.0;
                    r += w * linear[p[0]], g += w * linear[p[1]], b += w * linear[p[2]];
                    a += w;
                }
            const size_t cell = size_t(cy) * m + cx;
            if (count == 0) continue;
            Rgb mean = seenPlate;
            // Dividing by a undoes the alpha weighting and recovers the face's own colour; a /
            // count is then its opacity over the plate. A fully transparent cell has no colour to
            // recover and stays plain plate.
            if (a > 0) {
                const Rgb own = Simulate(
                    vision, {ToEncoded(float(r / a)), ToEncoded(float(g / a)), ToEncoded(float(b / a))});
                mean = Over(own, float(a / count), seenPlate);
            }
            signature.look[cell] = ToLab(mean);
            signature.lookCovered[cell] = a / count >= 0.25;
        }
    }
    if (colours.empty()) return signature;

    // Two-means in CIELAB, started from the darkest and the lightest pixel; a few rounds settle it.
    auto [darkest, lightest] = std::minmax_element(colours.begin(), colours.end(),
                                                   [](const Lab& p, const Lab& q) { return p.L < q.L; });
    Lab centre[2] = {*darkest, *lightest};
    size_t count[2] = {0, 0};
    for (int round = 0; round < 12; ++round) {
        double sum[2][3] = {{0, 0, 0}, {0, 0, 0}};
        count[0] = count[1] = 0;
        for (const Lab& c : colours) {
            const int k = Distance2(c, centre[0]) <= Distance2(c, centre[1]) ? 0 : 1;
            sum[k][0] += c.L;
            sum[k][1] += c.a;
            sum[k][2] += c.b;
            ++count[k];
        }
        for (int k = 0; k < 2; ++k)
            if (count[k] > 0)
                centre[k] = {float(sum[k][0] / count[k]), float(sum[k][1] / count[k]),
                             float(sum[k][2] / count[k])};
    }
    for (int k = 0; k < 2; ++k) {
        // In a face of one colour every pixel ties and goes to cluster 0; the empty cluster then
        // repeats that colour at weight 0.
        signature.main[k] = count[k] > 0 ? centre[k] : centre[1 - k];
        signature.weight[k] = float(count[k]) / float(colours.size());
    }
    return signature;
}

float AppearanceDifference(const FaceSignature& p, const FaceSignature& q) {
    double sum = 0;
    size_t cells = 0;
    for (size_t i = 0; i < p.look.size() && i < q.look.size(); ++i) {
        // Where neither face covers the cell, both show plate, which would dilute the mean: a sum
        // of 700 over 100 covered cells gives 7, but over all 400 it would give 1.75.
        if (!p.lookCovered[i] && !q.lookCovered[i]) continue;
        sum += DeltaE2000(p.look[i], q.look[i]);
        ++cells;
    }
    return cells == 0 ? 0.0f : float(sum / double(cells));
}

float SilhouetteOverlap(const FaceSignature& first, const FaceSignature& second) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < first.mask.size() && i < second.mask.size(); ++i) {
        both += first.mask[i] && second.mask[i];
        either += first.mask[i] || second.mask[i];
    }
    // Two empty masks count as the same outline, which also avoids dividing by zero.
    return either == 0 ? 1.0f : float(both) / float(either);
}

float ColourDifference(const FaceSignature& p, const FaceSignature& q) {
    // Similar colours can sit in opposite clusters of the two faces, so both pairings are tried.
    // Area shares of 0.6 and 0.8 weigh their pair by 0.7.
    auto matched = [&](int k0, int k1) {
        const float w0 = (p.weight[0] + q.weight[k0]) / 2, w1 = (p.weight[1] + q.weight[k1]) / 2;
        return w0 * DeltaE2000(p.main[0], q.main[k0]) + w1 * DeltaE2000(p.main[1], q.main[k1]);
    };
    return std::min(matched(0, 1), matched(1, 0));
}

float RimDifference(const FaceSignature& face) {
    if (face.rim.empty()) return 0.0f;
    std::vector<float> differences;
    differences.reserve(face.rim.size());
    for (size_t i = 0; i < face.rim.size(); ++i)
        differences.push_back(DeltaE2000(face.rim[i], face.rimPlate[i]));
    // An even count takes the upper of the two middle values, index 2 of 4. Only that position has
    // to be right, so a full sort is not needed.
    const size_t middle = differences.size() / 2;
    std::nth_element(differences.begin(), differences.begin() + middle, differences.end());
    return differences[middle];
}

}  // namespace tp::colour
