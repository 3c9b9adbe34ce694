// What makes one tile face recognisable at a glance, reduced to numbers that can be compared under
// each kind of colour vision: its silhouette, its two main colours and the colours of its rim (what
// meets the tile plate).
#pragma once

#include <cstdint>
#include <vector>

#include "ColourScience.h"

namespace tp::colour {

// A face picture: width * height RGBA pixels, straight alpha, rows from the top.
struct FacePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The tile plate under a face: a vertical gradient, and where the face's top and bottom rows fall on it
// (0 = the gradient's top, 1 = its bottom).
struct Plate {
    Rgb top, bottom;
    float faceTop = 0, faceBottom = 1;
    Rgb At(float t) const;                  // t from 0 to 1 down the gradient
    Rgb UnderRow(int row, int rows) const;  // under row `row` of a face `rows` pixels high
};

struct FaceSignature {
    static constexpr int kMaskSize = 40;  // silhouettes are compared on a 40 x 40 grid
    std::vector<bool> mask;               // kMaskSize * kMaskSize, true where the face covers the cell
    Lab main[2];                          // the two clusters of its colours ...
    float weight[2] = {0, 0};             // ... and the share of its area each covers
    std::vector<Lab> rim;                 // colours of the opaque pixels that touch transparency ...
    std::vector<Lab> rimPlate;            // ... and of the plate beside each of them
    static constexpr int kLookSize = 20;  // the face as a small picture over the plate ...
    std::vector<Lab> look;                // ... kLookSize * kLookSize colours
    std::vector<bool> lookCovered;        // cells that the face covers at least a quarter of
};

// Seen with `vision`: the colours (the plate's too) are simulated before anything is measured.
FaceSignature Signature(const FacePixels& face, Vision vision, const Plate& plate);

// Intersection over union of two silhouettes: 1 for the same outline, 0 for outlines that never meet.
float SilhouetteOverlap(const FaceSignature& first, const FaceSignature& second);

// Difference of the two-colour summaries: CIEDE2000 of the clusters matched up the cheaper way,
// weighted by the area they cover.
float ColourDifference(const FaceSignature& first, const FaceSignature& second);

// How different two faces look at tile size: the mean CIEDE2000 of their small pictures, cell by
// cell, over the cells that either face covers. Outline, inner features and colour all count, as
// they do for a player scanning the board.
float AppearanceDifference(const FaceSignature& first, const FaceSignature& second);

// How well the face's rim stands out from the plate beside it: the median CIEDE2000 between each rim
// pixel and the plate there. A face whose outline is mostly plate-coloured has no edge on the board.
float RimDifference(const FaceSignature& face);

}  // namespace tp::colour
