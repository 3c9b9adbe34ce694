// One tile of a board: its face number, its cell, and the renderers and decorations that show it.
// Made from the board's tile template as a child of the board. The frame's transform carries the plate and
// the face, so the pulse effects that scale the frame scale the whole picture.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace tp {

class BombEffect;
class Canvas;
class GameObject;
class SpriteRenderer;

class GameTile : public Component {
public:
    int32_t tileType = 0;  // face number: index into the current tile set's tileSpArr
    int32_t column = 0;    // current cell
    int32_t row = 0;
    int32_t tileIndex = 0;  // cell index at the deal; fixes the draw order
    Vec3 tileOriginScale{1, 1, 1};
    SpriteRenderer* tileSprite = nullptr;  // the face; draw order tileIndex + 1
    BombEffect* bombEffect = nullptr;
    GameObject* bombObj = nullptr;         // the bomb decoration, hidden unless the tile carries a bomb
    SpriteRenderer* tileFrame = nullptr;   // the plate; draw order tileIndex; the pulses scale its transform
    bool isCleaning = false;               // its removal has started
    GameObject* selectedEffect = nullptr;  // shown while selected
    Canvas* bombCanvas = nullptr;          // layer of the bomb countdown display

    // Parts of the template beyond the named ones.
    SpriteRenderer* tileRim = nullptr;  // the rim drawn over the plate, same order as the plate
    Component* selectAnim = nullptr;    // animation of the selection glow, enabled while selected

    void SetTileType(int32_t typeVal) { tileType = typeVal; }
    int32_t GetTileType() const { return tileType; }
    // Shows entry tileType of the current tile set (nothing when the set or the entry is missing).
    void UpdateTileSprite();
    // Draw orders for a tile dealt into cell index `index`.
    void SetDrawOrder(int32_t index);

    bool IsSelected() const { return isSelected; }
    void IsSelected(bool value);

    void PlayClearEffect() { isCleaning = true; }
    // The hint's pulses of the frame, each with the "hint" sound: down to HINT_PULSE_SCALE and back, each way
    // in HINT_PULSE_STEP seconds.
    static constexpr int32_t HINT_PULSES = 3;
    static constexpr float HINT_PULSE_STEP = 0.2f;
    static constexpr float HINT_PULSE_SCALE = 0.7f;
    static constexpr float HINT_EFFECT_TIME = HINT_PULSES * 2 * HINT_PULSE_STEP;
    void ShowHintEffect();

    void SetUpBomb(float time);
    float GetBombTime() const;
    void RemoveBomb();
    void StopBombCountDown();
    void ResumeBombCountDown();

private:
    bool isSelected = false;
};

// The selection glow's slow breathing, running while the component is enabled.
class TileSelectAnim : public Component {
public:
    // The glow moves a few pixels over 0.8 s: a frame every 1/15 s shows it as smoothly as more would, at
    // half the loop rate's cost while a tile is selected.
    static constexpr double kGlowFrameRate = 15;
    Transform* target = nullptr;
    void OnEnable() override;
    void Update() override;

private:
    double startTime_ = 0;
};

}  // namespace tp
