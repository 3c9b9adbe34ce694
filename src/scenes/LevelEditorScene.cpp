// The level editor's panel on the game screen and the HUD's button that opens it. The captions are terms of
// the localization; the choices are the level data's own names.
#include "scenes/LevelEditorScene.h"

#include <string>
#include <vector>

#include "game_data/Movements.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"
#include "screens/LevelEditor.h"

namespace tp {

namespace {
using namespace UiKit;

std::string T(Engine& e, const char* term) {
    return GameTexts::Term(e, term);
}

constexpr float kWidgetWidth = 500;
constexpr float kWidgetHeight = 96;

GameObject* Widget(Engine& e, GameObject* parent, const std::string& name, Vec3 pos,
                   const std::string& caption) {
    GameObject* o = Node(e, name, parent, pos, {kWidgetWidth, kWidgetHeight});
    AddImage(o, "white", Palette::kBar, Palette::kBar)->raycastTarget = true;
    TextNode(e, "Caption", o, {-150, 0, 0}, {190, kWidgetHeight - 10}, caption, 32, Palette::kCream);
    return o;
}

Button* SmallButton(Engine& e, GameObject* parent, const std::string& name, Vec3 pos, float width,
                    const std::string& label, Color color) {
    Button* b = ButtonNode(e, name, parent, pos, {width, 76}, "buttonBlue", color);
    TextNode(e, "Label", b->gameObject(), {0, 2, 0}, {width - 8, 70}, label, 36, Palette::kCream);
    return b;
}

// Caption, a - button, the number, a + button.
EditorNumberField* NumberWidget(Engine& e, GameObject* parent, const std::string& name, Vec3 pos,
                                const std::string& caption) {
    GameObject* o = Widget(e, parent, name, pos, caption);
    auto* field = o->AddComponent<EditorNumberField>();
    field->label = TextNode(e, "Value", o, {110, 0, 0}, {120, kWidgetHeight - 10}, "0", 40, Palette::kCream);
    SmallButton(e, o, "Minus", {10, 0, 0}, 76, "-", Palette::kOrange)->AddListener([field] {
        field->Step(-1);
    });
    SmallButton(e, o, "Plus", {210, 0, 0}, 76, "+", Palette::kGreen)->AddListener([field] {
        field->Step(1);
    });
    return field;
}

// Caption and a button showing the choice; a tap chooses the next one.
EditorDropdown* ChoiceWidget(Engine& e, GameObject* parent, const std::string& name, Vec3 pos,
                             const std::string& caption, std::vector<std::string> options) {
    GameObject* o = Widget(e, parent, name, pos, caption);
    auto* list = o->AddComponent<EditorDropdown>();
    list->options = std::move(options);
    Button* b = SmallButton(e, o, "Choice", {110, 0, 0}, 270, list->options.empty() ? "" : list->options[0],
                            Palette::kBlue);
    list->label = b->gameObject()->Find("Label")->GetComponent<Text>();
    b->AddListener([list] { list->Next(); });
    return list;
}

std::vector<std::string> Numbers(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(std::to_string(i));
    return out;
}
}  // namespace

void BuildLevelEditor(SceneContext& ctx) {
    Engine& e = ctx.engine;
    GameObject* root = e.CreateObject("LevelEditor", ctx.gameSceneObj);
    auto* editor = root->AddComponent<LevelEditor>();
    // The panel draws where the HUD does, which it replaces while it is open.
    GameObject* panel = Node(e, "LevelEditorPanel", root, {0, 0, 0}, {1080, 1920});
    auto* canvas = panel->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayer = "UI";

    // Top: close, level number with previous and next; the layout (Link) or the grid (Classic).
    Button* close = SmallButton(e, panel, "CloseBtn", {-440, 890, 0}, 150, T(e, "CLOSE"), Palette::kRed);
    close->AddListener([editor] { editor->CloseBtnClick(); });
    editor->closeBtn = close;
    GameObject* level = Widget(e, panel, "Level", {60, 890, 0}, T(e, "LEVEL"));
    auto* lv = level->AddComponent<EditorNumberField>();
    lv->label = TextNode(e, "Value", level, {110, 0, 0}, {130, kWidgetHeight - 10}, "1", 40, Palette::kCream);
    SmallButton(e, level, "Previous", {10, 0, 0}, 76, "<", Palette::kOrange)->AddListener([editor] {
        editor->LevelPreviousBtnClick();
    });
    SmallButton(e, level, "Next", {210, 0, 0}, 76, ">", Palette::kGreen)->AddListener([editor] {
        editor->LevelNextBtnClick();
    });
    editor->lvInputField = lv;

    std::vector<std::string> layouts;
    for (int i = 1; i <= 9; ++i) layouts.push_back("LevelType" + std::to_string(i));
    editor->levelTypetDropdown =
        ChoiceWidget(e, panel, "LevelType", {0, 780, 0}, T(e, "EDITOR_LAYOUT"), layouts);
    editor->columnInput = NumberWidget(e, panel, "Column", {-270, 780, 0}, T(e, "EDITOR_COLUMNS"));
    editor->rowInput = NumberWidget(e, panel, "Row", {270, 780, 0}, T(e, "EDITOR_ROWS"));
    for (EditorNumberField* f : {editor->columnInput, editor->rowInput})
        f->gameObject()->transform().size = {kWidgetWidth, kWidgetHeight};

    // Bottom: movement and bombs, face count and tile set.
    std::vector<std::string> movements;
    for (const MovementRow& movement : kMovements) movements.push_back(movement.name);
    editor->movementDropdown =
        ChoiceWidget(e, panel, "Movement", {-270, -760, 0}, T(e, "EDITOR_MOVEMENT"), movements);
    editor->bombCntDropdown =
        ChoiceWidget(e, panel, "BombCnt", {270, -760, 0}, T(e, "EDITOR_BOMBS"), Numbers(11));
    editor->maxSetInputField = NumberWidget(e, panel, "MaxSet", {-270, -880, 0}, T(e, "EDITOR_FACES"));
    editor->assetTypeInputField =
        NumberWidget(e, panel, "AssetType", {270, -880, 0}, T(e, "EDITOR_TILE_SET"));

    // The developer's way in: an Editor button on the HUD, hidden unless the front end shows it
    // (ShowLevelEditorButton). It hides with the HUD while the editor is open.
    if (ctx.hudCanvas) {
        // A full touch target, in a colour its label stands out from.
        Button* open = ButtonNode(e, "LevelEditorBtn", ctx.hudCanvas, {420, 700, 0}, {200, 130},
                                  "buttonGreen", Palette::kGreen);
        TextNode(e, "Label", open->gameObject(), {0, 2, 0}, {190, 120}, T(e, "EDITOR"), 40, Palette::kCream);
        open->AddListener([editor] {
            if (!editor->IsOpen()) editor->CloseBtnClick();
        });
        open->gameObject()->SetActive(false);
        editor->openBtn = open;
    }

    editor->gameUI = ctx.hudCanvas;
    editor->panel = panel;
    editor->tileContainer = ctx.gameUI ? ctx.gameUI->tileContainer : nullptr;
    panel->SetActive(false);
}

}  // namespace tp
