// The props, one row each: everything that lists the props (the HUD's buttons and counts, the board's
// operations and their cool-down, the prop reward panel's offers, the level complete panel's rewards, How to
// play, the monkey) loops over Props(). A new prop is a row in Props.cpp plus its rule on the board (the
// operation its button asks for), the fields its row points at, its record accessor and its texts.
#pragma once

#include <cstdint>
#include <span>

#include "game_data/GameTypes.h"
#include "platform/Math.h"

namespace tp {

class BoardController;
class GameObject;
class GameUI;
class GetPropRewardPanel;
class LevelCompletePanel;
class Text;
class PlayerData;

struct Prop {
    using CountRead = int32_t (PlayerData::*)() const;
    using CountWrite = void (PlayerData::*)(int32_t);

    RewardType type;
    // The board operation its HUD button asks for (BoardOperations.h), and the member that runs it.
    const char* operation;
    void (BoardController::*click)();
    // The player record's count of it ("shuffle", "hint", "switchSet").
    CountRead count;
    CountWrite setCount;
    // Its look: name and How to play line (localization terms), icon, button sprite, and the button's
    // colour where that sprite is missing.
    const char* term;
    const char* howToTerm;
    const char* icon;
    const char* buttonSprite;
    Color colour;
    // Its HUD button and count text, and the object names the scene gives them and its reward offer.
    const char* hudName;
    const char* offerName;
    GameObject* GameUI::*button;
    Text* GameUI::*countTx;
    // Its offer in the prop reward panel, and its counter in the level complete panel's summary (null for a
    // prop that no node of the progress bar grants, LevelCompletePanel::NODE_REWARDS).
    GameObject* GetPropRewardPanel::*offer;
    Text* LevelCompletePanel::*summaryTx;
};

// Every prop, in the order of the HUD's buttons from left to right.
std::span<const Prop> Props();
// The row of a prop; the first row for a value that names no prop.
const Prop& PropOf(RewardType type);
// The player's pieces of a prop, and a change of them (a grant or a use).
int32_t PropCount(const Prop& prop, const PlayerData& record);
void AddPropCount(const Prop& prop, PlayerData& record, int32_t pieces);

}  // namespace tp
