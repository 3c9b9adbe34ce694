/*
 * Holds the constant table of props and the small functions through which other code reads it.
 * Each row carries pointers to members rather than to objects, so one table works with whichever
 * board, record or panel the caller supplies. PropOf finds a row by its type, and PropCount and
 * AddPropCount then apply that row's accessors to a given record. Nothing here writes the record
 * to storage; that is left to the caller.
 */
#include "board/Props.h"

#include <algorithm>
#include <limits>

#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "game_data/PlayerData.h"
#include "popups/Panels.h"
#include "scenes/Palette.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

// The record's accessors are overloaded (read and write); these pick each one.
constexpr Prop::CountRead Reads(Prop::CountRead read) {
    return read;
}
constexpr Prop::CountWrite Writes(Prop::CountWrite write) {
    return write;
}

// The order of the rows matters twice: Props() hands them out as they stand, and the first one is
// what PropOf falls back to. The initialisers must follow the field order of Prop, and a pointer
// left out of a row becomes null.
constexpr Prop kProps[] = {
    {.type = RewardType::shuffle,
     .operation = BoardOp::ShuffleBtnClick,
     .click = &BoardController::ShuffleBtnClick,
     .count = Reads(&PlayerData::shuffle),
     .setCount = Writes(&PlayerData::shuffle),
     .term = "SHUFFLE",
     .howToTerm = "HOW_SHUFFLE",
     .icon = "iconShuffle",
     .buttonSprite = "buttonGreen",
     .colour = Palette::kGreen,
     .hudName = "ShuffleBtn",
     .offerName = "ShuffleContent",
     .button = &GameUI::shuffleBtnObj,
     .countTx = &GameUI::shufflePropTx,
     .offer = &GetPropRewardPanel::shuffleContent,
     .summaryTx = &LevelCompletePanel::shuffleTx},
    {.type = RewardType::hint,
     .operation = BoardOp::HintBtnClick,
     .click = &BoardController::HintBtnClick,
     .count = Reads(&PlayerData::hint),
     .setCount = Writes(&PlayerData::hint),
     .term = "HINT",
     .howToTerm = "HOW_HINT",
     .icon = "iconHint",
     .buttonSprite = "buttonOrange",
     .colour = Palette::kOrange,
     .hudName = "HintBtn",
     .offerName = "HintContent",
     .button = &GameUI::hintBtnObj,
     .countTx = &GameUI::hintPropTx,
     .offer = &GetPropRewardPanel::hintContent,
     .summaryTx = &LevelCompletePanel::hintTx},
    {.type = RewardType::switchSet,
     .operation = BoardOp::SwitchSetBtnClick,
     .click = &BoardController::SwitchSetBtnClick,
     .count = Reads(&PlayerData::switchSet),
     .setCount = Writes(&PlayerData::switchSet),
     .term = "SWITCH_SET",
     .howToTerm = "HOW_SWITCH",
     .icon = "iconSwitchSet",
     .buttonSprite = "buttonBlue",
     .colour = Palette::kBlue,
     .hudName = "SwitchBtn",
     .offerName = "SwitchContent",
     .button = &GameUI::switchBtnObj,
     .countTx = &GameUI::switchPropTx,
     .offer = &GetPropRewardPanel::switchContent,
     .summaryTx = &LevelCompletePanel::switchTx},
};

}  // namespace

std::span<const Prop> Props() {
    return kProps;
}

const Prop& PropOf(RewardType type) {
    for (const Prop& prop : kProps)
        if (prop.type == type) return prop;
    return kProps[0];
}

int32_t PropCount(const Prop& prop, const PlayerData& record) {
    return (record.*prop.count)();
}

// The sum is formed in 64 bits because a 32-bit addition could overflow before the clamp saw it.
// With 2147483647 stored and 1 added, 2147483648 is clamped back to 2147483647. Zero is no lower
// limit: a count of 0 with -1 added becomes -1.
void AddPropCount(const Prop& prop, PlayerData& record, int32_t pieces) {
    // A stored count at the end of the range stays there instead of wrapping.
    const int64_t sum = static_cast<int64_t>(PropCount(prop, record)) + pieces;
    (record.*prop.setCount)(static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

}  // namespace tp
