/*
 * Assembles the objects the boards use as pieces: a tile tree, a line and a star, each created
 * under the given parent, which must not be null, and returned by its root. Tile() stores the
 * children it makes in GameTile's pointers, so whoever changes the tree must keep those links. On
 * the board layer, sorting orders put the glow above the tiles and the bomb above the glow.
 */
#include "scenes/BoardTemplates.h"

#include "board/BoardFit.h"
#include "board/BombEffect.h"
#include "board/GameTile.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "scenes/SceneAssets.h"

namespace tp::BoardTemplates {

namespace {
constexpr const char* kBoardLayer = "Board";
// Above every tile of the largest board (orders of tiles are cell indices, below 200).
constexpr int kSelectOrder = 1000;
// The bomb icon uses 1100 and its bar canvas 1101, both over the glow at 1000.
constexpr int kBombOrder = 1100;

SpriteRenderer* AddSprite(GameObject* o, const char* sprite, Vec2 size, int order = 0) {
    auto* r = o->AddComponent<SpriteRenderer>();
    // A null name leaves the sprite unset, as for the tile's face.
    if (sprite) r->sprite = SceneAssets::Sprite(sprite);
    r->sortingLayer = kBoardLayer;
    r->sortingOrder = order;
    r->size = size;
    return r;
}
}  // namespace

GameObject* Tile(GameObject* parent) {
    Engine& e = parent->engine();
    GameObject* root = e.CreateObject("Tile", parent);
    auto* tile = root->AddComponent<GameTile>();

    GameObject* frame = e.CreateObject("Frame", root);
    tile->tileFrame = AddSprite(frame, "tilePlate", {120, 120});
    tile->tileRim = AddSprite(e.CreateObject("Rim", frame), "tileFrame", {120, 120});
    GameObject* face = e.CreateObject("Face", frame);
    face->transform().localPosition = {0, 3, 0};               // the rim's lower lip is deeper
    tile->tileSprite = AddSprite(face, nullptr, {92, 92}, 1);  // the face comes from the tile set

    GameObject* select = e.CreateObject("Select", root);
    select->SetActive(false);
    AddSprite(select, "tileSelect", {140, 140}, kSelectOrder);
    auto* anim = select->AddComponent<TileSelectAnim>();
    anim->target = &select->transform();
    // Disabled in its own right: making the glow active does not enable the animation.
    anim->SetEnabled(false);
    tile->selectedEffect = select;
    tile->selectAnim = anim;

    GameObject* bomb = e.CreateObject("Bomb", root);
    // Deactivated before its children and BombEffect are added, so that they do not wake until the
    // bomb is shown.
    bomb->SetActive(false);
    GameObject* icon = e.CreateObject("Icon", bomb);
    icon->transform().localPosition = {34, 34, 0};
    AddSprite(icon, "bomb", {56, 56}, kBombOrder);
    GameObject* canvasObj = e.CreateObject("BombCanvas", bomb);
    canvasObj->transform().localPosition = {0, -46, 0};
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvas->sortingLayer = kBoardLayer;
    canvas->sortingOrder = kBombOrder + 1;
    GameObject* back = e.CreateObject("BarBack", canvasObj);
    back->transform().size = {96, 22};
    auto* backImg = back->AddComponent<Image>();
    backImg->sprite = SceneAssets::Sprite("bombBarBack");
    backImg->type = Image::Type::Sliced;
    // Neither bar image takes taps, which would otherwise be kept from the tile beneath.
    backImg->raycastTarget = false;
    GameObject* fill = e.CreateObject("BarFill", canvasObj);
    // Leaves a margin of 5 at each end and 4 above and below inside the 96 x 22 back.
    fill->transform().size = {86, 14};
    auto* fillImg = fill->AddComponent<Image>();
    fillImg->sprite = SceneAssets::Sprite("bombBarFill");
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->fillAmount = 0;
    fillImg->raycastTarget = false;
    auto* effect = bomb->AddComponent<BombEffect>();
    effect->barImg = fillImg;
    tile->bombObj = bomb;
    tile->bombEffect = effect;
    tile->bombCanvas = canvas;
    return root;
}

GameObject* Line(GameObject* parent) {
    GameObject* root = parent->engine().CreateObject("Line", parent);
    auto* line = root->AddComponent<LineRenderer>();
    // Points are taken as world positions, so the root's own place does not shift the path.
    line->useWorldSpace = true;
    line->width = 14;
    line->color = {1.0f, 0.76f, 0.18f, 1};
    line->sortingLayer = "Lines";
    return root;
}

GameObject* Star(GameObject* parent) {
    GameObject* root = parent->engine().CreateObject("Star", parent);
    root->transform().localScale = {0.8f, 0.8f, 1};
    auto* r = root->AddComponent<SpriteRenderer>();
    r->sprite = SceneAssets::Sprite("star");
    r->sortingLayer = "Stars";
    // Dividing by 0.8 cancels the root's scale: a radius of 40 gives a size of 100, drawn 80
    // across.
    r->size = {2 * STAR_RADIUS / 0.8f, 2 * STAR_RADIUS / 0.8f};  // drawn STAR_RADIUS * 2 across at full scale
    return root;
}

}  // namespace tp::BoardTemplates
