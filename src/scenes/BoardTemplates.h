// The templates the boards make their pieces from: a tile (drawn for a 120-unit cell), a connection line
// and a flying star.
#pragma once

namespace tp {

class GameObject;

namespace BoardTemplates {
// Tile: GameTile on the root; Frame (plate, order tileIndex) carrying Rim (same order) and Face (order
// tileIndex + 1), so a pulse of the frame moves the whole picture; a selection glow above every tile; the
// bomb with its fill bar, hidden.
GameObject* Tile(GameObject* parent);
// A world-space polyline on layer "Lines".
GameObject* Line(GameObject* parent);
// A star on layer "Stars"; its root's scale is the star's full scale.
GameObject* Star(GameObject* parent);
}  // namespace BoardTemplates

}  // namespace tp
