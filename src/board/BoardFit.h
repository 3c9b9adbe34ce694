// How big a board may be drawn. The tile-size rule (tileSizeFactor / maxColumn) gives the cell size in the
// board's local units, which are design units of the 1080 x 1920 canvas while the board area has scale 1.
// What must stay in view is more than the tiles: the ring path runs a quarter cell outside the outer tiles
// and a star pops on every point of it. The board area is scaled down, never up, until all of that fits the
// free area between the HUD's bars.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace tp {

// The cell-size factor of Classic boards: Link's, whichever mode was played first since start-up, so a level
// looks the same every time and ten-column boards keep tiles at least 44 CSS px wide on a 390 px phone.
inline constexpr int32_t CLASSIC_TILE_SIZE_FACTOR = 1250;
// Half the star drawn on a path point (the star template's size times its scale), in board units.
inline constexpr float STAR_RADIUS = 20.0f;
// A path point on the border ring is pulled this fraction of a cell toward the tiles.
inline constexpr float RING_LINE_INSET = 0.25f;

// Width and height, in board units, of the tiles, the ring path's line and the stars on it.
inline Vec2 BoardVisibleExtent(int32_t maxColumn, int32_t maxRow, int32_t tileSize) {
    // The tiles fill columns 1 .. maxColumn - 2; the line lies (0.5 - inset) of a cell beyond their edge.
    const float ring = 2 * (0.5f - RING_LINE_INSET);
    const float size = static_cast<float>(tileSize);
    return {(static_cast<float>(maxColumn - 2) + ring) * size + 2 * STAR_RADIUS,
            (static_cast<float>(maxRow - 2) + ring) * size + 2 * STAR_RADIUS};
}

// The board area's scale that fits `extent` into `freeArea`: at most 1, so the tile-size rule is the upper
// bound.
inline float BoardAreaScale(Vec2 freeArea, Vec2 extent) {
    float scale = 1;
    if (extent.x > 0 && freeArea.x < extent.x * scale) scale = freeArea.x / extent.x;
    if (extent.y > 0 && freeArea.y < extent.y * scale) scale = freeArea.y / extent.y;
    return scale > 0 ? scale : 0;
}

}  // namespace tp
