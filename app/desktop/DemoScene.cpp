/*
 * Builds a small scene wholly from code. Two textures are painted pixel by pixel, turned into
 * sprites and shared by the objects that show them. The builder first names the sorting layers,
 * then fills two trees: sprites and a line under a board object, interface elements under a
 * canvas. The one piece of behaviour is the button's listener, which changes its label and colour.
 * The engine receives the builder under the name "Demo".
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace tp {

namespace {
// A white disc with a soft edge, for tinted sprites.
SpritePtr DiscSprite() {
    Texture t;
    t.name = "demo-disc";
    t.width = t.height = 64;
    t.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Measured from the pixel's centre to the texture's centre at (32, 32), so the disc is
            // symmetric: pixels 31 and 32 lie at -0.5 and +0.5.
            float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 1 to 0 between the radii 30.5 and 31.5: a distance of 31 gives 0.5,
            // stored as 127. The outermost pixels are at least 31.5 away, so the texture's border
            // is fully transparent and the disc is not cut off.
            float a = std::clamp(31.5f - d, 0.0f, 1.0f);
            uint8_t* p = &t.rgba[(y * 64 + x) * 4];
            // White even where alpha is 0, so mixing neighbouring pixels when the sprite is scaled
            // does not darken the rim.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return MakeSprite(MakeTexture(std::move(t)));
}

// A rounded panel with a dark 12-pixel frame, for nine-slicing.
SpritePtr PanelSprite() {
    Texture t;
    t.name = "demo-panel";
    t.width = t.height = 48;
    t.rgba.resize(48 * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Distance to the nearest edge, 0 at the border and 23 in the middle, so one
            // calculation serves all four sides and corners.
            int ex = std::min(x, 47 - x), ey = std::min(y, 47 - y);
            // The dark band is the outer 6 pixels of each side.
            bool frame = ex < 6 || ey < 6;
            // How far the pixel's centre reaches into a 12-pixel corner square, seen from the
            // centre of the corner's arc; 0 outside the square, which leaves the straight edges
            // whole. Pixel (3, 3) gives 8.5 twice, 144.5 in squares, and is cut; pixel (4, 4)
            // gives 7.5 twice, 112.5, and stays.
            float cx = std::max(0.0f, 12.0f - (ex + 0.5f)), cy = std::max(0.0f, 12.0f - (ey + 0.5f));
            bool outside = cx * cx + cy * cy > 144.0f;
            uint8_t* p = &t.rgba[(y * 48 + x) * 4];
            p[0] = frame ? 90 : 255;
            p[1] = frame ? 60 : 250;
            p[2] = frame ? 40 : 240;
            p[3] = outside ? 0 : 255;
        }
    }
    Sprite s;
    s.name = "demo-panel";
    s.texture = MakeTexture(std::move(t));
    s.rect = {0, 0, 48, 48};
    // A border of 16 holds the whole 12-pixel rounding and the 6-pixel band in the corner slices.
    // The 16 pixels left in the middle are plain, so stretching them does not distort the shape.
    for (float& b : s.border) b = 16;
    return std::make_shared<const Sprite>(std::move(s));
}

// The position is relative to the parent, so moving a panel takes its children along. The caller
// adds the component.
GameObject* UiObject(Engine& e, const char* name, GameObject* parent, Vec3 pos, Vec2 size) {
    GameObject* o = e.CreateObject(name, parent);
    o->transform().localPosition = pos;
    o->transform().size = size;
    return o;
}

void BuildDemo(Engine& e) {
    // Set before anything else, because the renderers and the canvas below refer to these layers
    // by name.
    e.sortingLayers() = {"Default", "Board", "UI"};
    e.CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = {0.93f, 0.9f, 0.82f, 1};
    SpritePtr disc = DiscSprite();
    SpritePtr panel = PanelSprite();

    // Sprites: a row of discs on the board layer, one rotated and scaled above the others.
    GameObject* board = e.CreateObject("Board");
    const Color colors[] = {
        {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.7f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1}, {0.95f, 0.75f, 0.2f, 1}};
    for (int i = 0; i < 4; ++i) {
        GameObject* o = e.CreateObject("Disc" + std::to_string(i), board);
        // Centres at -360, -120, 120 and 360; with discs 180 wide this leaves gaps of 60.
        o->transform().localPosition = {-360.0f + i * 240.0f, 500, 0};
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = disc;
        s->size = {180, 180};
        s->color = colors[i];
        s->sortingLayer = "Board";
        s->sortingOrder = i;
    }
    GameObject* spinner = e.CreateObject("Spinner", board);
    spinner->transform().localPosition = {0, 200, 0};
    // Stretches the 150 by 150 sprite to 300 by 150 along its own axes.
    spinner->transform().localScale = {2, 1, 1};
    spinner->transform().localRotationZ = 30;
    auto* ss = spinner->AddComponent<SpriteRenderer>();
    ss->sprite = panel;
    ss->size = {150, 150};
    ss->sortingLayer = "Board";

    // The polyline, on the board layer above the discs.
    GameObject* lineObj = e.CreateObject("Line", board);
    auto* line = lineObj->AddComponent<LineRenderer>();
    // The vertical stretch at x = -120 passes through the middle of the second disc at y = 500,
    // where both the sorting order and the line's partial transparency can be seen.
    line->SetPositions({{-420, 380, 0}, {-120, 380, 0}, {-120, 620, 0}, {420, 620, 0}});
    line->width = 20;
    line->color = {0.2f, 0.2f, 0.25f, 0.85f};
    line->sortingLayer = "Board";
    line->sortingOrder = 10;

    // The interface canvas: a sliced panel, filled images, texts and the button.
    GameObject* canvasObj = e.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>()->sortingLayer = "UI";
    GameObject* title = UiObject(e, "Title", canvasObj, {0, 820, 0}, {1000, 120});
    auto* titleText = title->AddComponent<Text>();
    titleText->text = "Tilepath renderer";
    titleText->fontSize = 84;
    titleText->color = {0.25f, 0.15f, 0.1f, 1};
    titleText->outlineColor = {1, 1, 1, 1};
    titleText->bold = true;

    GameObject* panelObj = UiObject(e, "Panel", canvasObj, {0, -250, 0}, {900, 700});
    auto* panelImage = panelObj->AddComponent<Image>();
    panelImage->sprite = panel;
    panelImage->type = Image::Type::Sliced;

    const char* fillNames[] = {"FillHorizontal", "FillVertical", "FillRadial"};
    const Image::FillMethod methods[] = {Image::FillMethod::Horizontal, Image::FillMethod::Vertical,
                                         Image::FillMethod::Radial360};
    for (int i = 0; i < 3; ++i) {
        // Positions count from the panel, not the canvas: -270, 0 and 270, with gaps of 70 between
        // images 200 wide.
        GameObject* f = UiObject(e, fillNames[i], panelObj, {-270.0f + i * 270.0f, 150, 0}, {200, 200});
        auto* img = f->AddComponent<Image>();
        // Only the radial image gets the disc; the other two have no sprite and are told apart by
        // colour and fill direction.
        img->sprite = i == 2 ? disc : nullptr;
        img->type = Image::Type::Filled;
        img->fillMethod = methods[i];
        img->fillAmount = 0.65f;
        img->color = colors[i];
        img->raycastTarget = false;
    }

    GameObject* info = UiObject(e, "Info", panelObj, {0, -50, 0}, {800, 120});
    auto* infoText = info->AddComponent<Text>();
    infoText->text = "Sliced panel, filled images,\nsprites, a line and a button";
    infoText->fontSize = 44;
    infoText->color = {0.3f, 0.3f, 0.3f, 1};

    GameObject* buttonObj = UiObject(e, "Button", panelObj, {0, -230, 0}, {420, 130});
    auto* buttonImage = buttonObj->AddComponent<Image>();
    buttonImage->color = {0.2f, 0.55f, 0.35f, 1};
    auto* button = buttonObj->AddComponent<Button>();
    GameObject* label = UiObject(e, "Label", buttonObj, {0, 0, 0}, {420, 130});
    auto* labelText = label->AddComponent<Text>();
    labelText->text = kDemoButtonText;
    labelText->fontSize = 56;
    labelText->bold = true;
    // The listener keeps Refs instead of raw pointers and tests each one before use, so a click
    // after the label or the image is gone skips that part. Repeated clicks set the same values
    // again.
    Ref<Text> labelRef = labelText->RefTo(labelText);
    Ref<Image> imageRef = buttonImage->RefTo(buttonImage);
    button->AddListener([labelRef, imageRef] {
        if (labelRef) labelRef->text = kDemoClickedText;
        if (imageRef) imageRef->color = {0.85f, 0.35f, 0.2f, 1};
    });

    // Measured about their positions, the two boxes span -500 to 100 and -100 to 500, so the left
    // text starts and the right text ends at the title's edges. They overlap in x, hence the
    // different heights.
    GameObject* left = UiObject(e, "Left", canvasObj, {-200, -750, 0}, {600, 80});
    auto* leftText = left->AddComponent<Text>();
    leftText->text = "Left aligned";
    leftText->alignment = Text::Align::Left;
    leftText->fontSize = 40;
    leftText->color = {0.1f, 0.1f, 0.4f, 1};
    GameObject* right = UiObject(e, "Right", canvasObj, {200, -850, 0}, {600, 80});
    auto* rightText = right->AddComponent<Text>();
    rightText->text = "Right aligned, small";
    rightText->alignment = Text::Align::Right;
    rightText->fontSize = 24;
    rightText->color = {0.4f, 0.1f, 0.1f, 1};
}
}  // namespace

// The name must match the one the start-up code passes for the demo flag.
void RegisterDemoScene(Engine& engine) {
    engine.RegisterScene("Demo", BuildDemo);
}

}  // namespace tp
