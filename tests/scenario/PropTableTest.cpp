// The prop table against the built game screen: each row's HUD button, count text, board operation and reward
// offer belong to that prop and to no other, so a row pointing at another prop's field shows up here.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "PopupSupport.h"
#include "board/BoardController.h"
#include "board/BoardOperations.h"
#include "board/Props.h"
#include "popups/LevelCompletePanel.h"

namespace tp::testing {
namespace {
using namespace popup;

TEST(PropTable, EveryRowIsFoundByItsOwnTypeAndNamesItsOwnFields) {
    std::set<RewardType> types;
    std::set<std::string> operations, terms;
    for (const Prop& prop : Props()) {
        EXPECT_EQ(&PropOf(prop.type), &prop) << prop.term;
        types.insert(prop.type);
        operations.insert(prop.operation);
        terms.insert(prop.term);
        bool named = false;
        for (const char* op : BoardOp::kAll) named = named || std::string(op) == prop.operation;
        EXPECT_TRUE(named) << prop.operation << " is not one of the board's operations";
    }
    EXPECT_EQ(types.size(), Props().size());
    EXPECT_EQ(operations.size(), Props().size());
    EXPECT_EQ(terms.size(), Props().size());
}

TEST(PropTable, EachHudButtonShowsItsOwnCountAndOpensItsOwnOffer) {
    for (const Prop& prop : Props()) {
        SCOPED_TRACE(prop.term);
        GameFixture f;
        f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
        f.Enter(GameMode::Link, kPlayLevel);
        GameUI& ui = Ui(f);
        PlayerData& record = f.gd().currentPlayerData;
        // Every prop a different count, this one none.
        int32_t count = 7;
        for (const Prop& other : Props()) {
            (record.*other.setCount)(&other == &prop ? 0 : count++);
            ui.UpdatePropTx(other);
        }
        GameObject* button = ui.*prop.button;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->name, prop.hudName);
        for (const Prop& other : Props()) {
            if (&other == &prop) continue;
            EXPECT_EQ((ui.*other.countTx)->text, std::to_string(PropCount(other, record))) << other.term;
        }
        EXPECT_NE((ui.*prop.countTx)->text, "0");  // the "GET" text, not a count

        TapObject(f, button);
        f.Step(kPopIn);
        auto* reward = dynamic_cast<GetPropRewardPanel*>(ui.getPropRewardPanel);
        ASSERT_TRUE(Shown(reward));
        EXPECT_EQ(reward->rewardType, prop.type);
        for (const Prop& other : Props())
            EXPECT_EQ(Shown(reward->*other.offer), &other == &prop) << other.term;
        EXPECT_EQ((reward->*prop.offer)->name, prop.offerName);
    }
}

TEST(PropTable, AGrantToACountAtTheEndOfTheRangeKeepsItThere) {
    // A hand-edited record may hold the largest count; a reward then must not wrap it to a negative one.
    for (const Prop& prop : Props()) {
        PlayerData record;
        (record.*prop.setCount)(std::numeric_limits<int32_t>::max());
        AddPropCount(prop, record, 1);
        EXPECT_EQ(PropCount(prop, record), std::numeric_limits<int32_t>::max()) << prop.term;
        AddPropCount(prop, record, -1);
        EXPECT_EQ(PropCount(prop, record), std::numeric_limits<int32_t>::max() - 1) << prop.term;
    }
}

TEST(PropTable, TheLevelCompleteNodesEachHaveTheCounterOfTheirProp) {
    GameFixture f;
    LevelCompletePanel* panel = Ui(f).levelCompletePanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::size(LevelCompletePanel::NODE_REWARDS), panel->progressBarNodeArr.size());
    std::set<Text*> counters;
    for (RewardType type : LevelCompletePanel::NODE_REWARDS) {
        Text* counter = panel->*PropOf(type).summaryTx;
        EXPECT_NE(counter, nullptr);
        counters.insert(counter);
    }
    EXPECT_EQ(counters.size(), std::size(LevelCompletePanel::NODE_REWARDS));
}

}  // namespace
}  // namespace tp::testing
