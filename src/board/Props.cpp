#include "board/Props.h"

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

constexpr Prop kProps[] = {
    {RewardType::shuffle, BoardOp::ShuffleBtnClick, &BoardController::ShuffleBtnClick,
     Reads(&PlayerData::shuffle), Writes(&PlayerData::shuffle), "SHUFFLE", "HOW_SHUFFLE", "iconShuffle",
     "buttonGreen", Palette::kGreen, "ShuffleBtn", "ShuffleContent", &GameUI::shuffleBtnObj,
     &GameUI::shufflePropTx, &GetPropRewardPanel::shuffleContent, &LevelCompletePanel::shuffleTx},
    {RewardType::hint, BoardOp::HintBtnClick, &BoardController::HintBtnClick, Reads(&PlayerData::hint),
     Writes(&PlayerData::hint), "HINT", "HOW_HINT", "iconHint", "buttonOrange", Palette::kOrange, "HintBtn",
     "HintContent", &GameUI::hintBtnObj, &GameUI::hintPropTx, &GetPropRewardPanel::hintContent,
     &LevelCompletePanel::hintTx},
    {RewardType::switchSet, BoardOp::SwitchSetBtnClick, &BoardController::SwitchSetBtnClick,
     Reads(&PlayerData::switchSet), Writes(&PlayerData::switchSet), "SWITCH_SET", "HOW_SWITCH",
     "iconSwitchSet", "buttonBlue", Palette::kBlue, "SwitchBtn", "SwitchContent", &GameUI::switchBtnObj,
     &GameUI::switchPropTx, &GetPropRewardPanel::switchContent, &LevelCompletePanel::switchTx},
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

void AddPropCount(const Prop& prop, PlayerData& record, int32_t pieces) {
    (record.*prop.setCount)(PropCount(prop, record) + pieces);
}

}  // namespace tp
