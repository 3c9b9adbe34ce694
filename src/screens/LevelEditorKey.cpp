/*
 * Looks the editor up by object name on every call and keeps no pointer between calls. A scene
 * without it gives nullptr from the lookups, and then a key press or a show request does nothing.
 */
#include "screens/LevelEditorKey.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "screens/LevelEditor.h"

namespace tp {

LevelEditor* FindLevelEditor(Engine& engine) {
    GameObject* root = engine.FindObject("LevelEditor");
    return root ? root->GetComponent<LevelEditor>() : nullptr;
}

Button* LevelEditorKeyControl(Engine& engine) {
    LevelEditor* editor = FindLevelEditor(engine);
    if (!editor) return nullptr;
    return editor->IsOpen() ? editor->closeBtn : editor->openBtn;
}

void PressLevelEditorKey(Engine& engine) {
    if (Button* control = LevelEditorKeyControl(engine))
        engine.input().QueueButtonPress(control->RefTo(control));
}

void ShowLevelEditorButton(Engine& engine, bool shown) {
    LevelEditor* editor = FindLevelEditor(engine);
    if (editor && editor->openBtn) editor->openBtn->gameObject()->SetActive(shown);
}

}  // namespace tp
