// A picture of every tile set as a player with the given colour vision sees it: one row per set on
// the plate's colour, the pair of each set that looks most alike framed in black.
#pragma once

#include <string>
#include <vector>

#include "ColourScience.h"
#include "FaceSignature.h"

namespace tp::colour {

struct ContactRow {
    std::string label;
    std::vector<const FacePixels*> faces;
    int framed[2] = {-1, -1};
};

bool WriteContactSheet(const std::string& path, const std::vector<ContactRow>& rows, Vision vision,
                       const Plate& plate);

}  // namespace tp::colour
