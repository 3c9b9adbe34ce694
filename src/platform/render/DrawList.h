// Orders everything visible back to front, the one order shared by drawing and by tap hit-testing.
// Units sort by (overlay canvas last, sorting layer, sorting order, place in the hierarchy). A sprite or a line
// is one unit; a canvas is one unit holding its images and texts in hierarchy order.
#pragma once

#include <vector>

#include "platform/Transform.h"

namespace tp {

class Component;
class Engine;

struct DrawItem {
    enum class Kind { Sprite, Image, Text, Line };
    Kind kind;
    Component* component;
    Affine world;  // the item's local-to-world map
};

// Reuses `out`'s storage; allocates nothing once it has grown to the scene's size.
void BuildDrawList(Engine& engine, std::vector<DrawItem>& out);

}  // namespace tp
