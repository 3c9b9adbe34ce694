#include "Keys.h"

#include <memory>

#include "FrontEnd.h"
#include "screens/BackKey.h"
#include "screens/LevelEditorKey.h"

namespace tp {

void KeyControl::Move(KeyFocus::Direction direction) {
    const bool revealOnly = !keyMode_ && focus_.Current();
    keyMode_ = true;
    if (!revealOnly) focus_.Move(direction);  // from the focused target, or to the first when none is
}

void KeyControl::Act(KeyAction action) {
    switch (action) {
        case KeyAction::None:
            return;
        case KeyAction::MoveLeft:
            Move(KeyFocus::Direction::Left);
            break;
        case KeyAction::MoveRight:
            Move(KeyFocus::Direction::Right);
            break;
        case KeyAction::MoveUp:
            Move(KeyFocus::Direction::Up);
            break;
        case KeyAction::MoveDown:
            Move(KeyFocus::Direction::Down);
            break;
        case KeyAction::Press:
            if (keyMode_ && focus_.Current())
                focus_.Press();
            else
                Move(KeyFocus::Direction::Down);
            break;
        case KeyAction::Back:
            PressBackKey(engine_);
            break;
        case KeyAction::LevelEditor:
            PressLevelEditorKey(engine_);
            break;
        case KeyAction::Pointer:
            keyMode_ = false;
            break;
    }
    BeforeDraw();
}

void KeyControl::BeforeDraw() {
    if (keyMode_)
        ring_.Follow(focus_.Current());
    else
        ring_.Hide();
}

void WireKeys(Engine& engine, FrontEnd& frontEnd) {
    auto keys = std::make_shared<KeyControl>(engine);
    frontEnd.onInput = [keys](const SDL_Event& event) { keys->Handle(event); };
    frontEnd.beforeDraw = [keys] { keys->BeforeDraw(); };
}

}  // namespace tp
