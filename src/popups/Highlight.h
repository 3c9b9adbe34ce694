// Lifting an interface object above the dimming cover: the object gets a drawing unit of its own on a
// higher sorting layer (by default "tutorial", which lies above the cover), so it stays visible and takes
// taps there. Used by the popup routing for a prop button; the tutorial lifts its targets the same way.
#pragma once

namespace tp {

class GameObject;

inline constexpr const char* kHighlightLayer = "tutorial";

void SetHighlight(GameObject* object, bool on, const char* layer = kHighlightLayer, int order = 0);
// Whether the object is lifted onto `layer` now.
bool IsHighlighted(const GameObject* object, const char* layer = kHighlightLayer);

}  // namespace tp
