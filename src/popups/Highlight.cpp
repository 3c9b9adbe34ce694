#include "popups/Highlight.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/render/Renderers.h"

namespace tp {

namespace {
// The canvas a highlight puts on an object; told apart from a canvas the layout gave it.
class HighlightCanvas : public Canvas {};
}  // namespace

void SetHighlight(GameObject* object, bool on, const char* layer, int order) {
    if (!object) return;
    auto* canvas = object->GetComponent<HighlightCanvas>();
    if (!on) {
        if (canvas) canvas->SetEnabled(false);
        return;
    }
    if (!canvas) canvas = object->AddComponent<HighlightCanvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayer = layer;
    canvas->sortingOrder = order;
    canvas->SetEnabled(true);
}

bool IsHighlighted(const GameObject* object, const char* layer) {
    if (!object) return false;
    auto* canvas = object->GetComponent<HighlightCanvas>();
    return canvas && canvas->enabled() && canvas->overrideSorting && canvas->sortingLayer == layer;
}

}  // namespace tp
