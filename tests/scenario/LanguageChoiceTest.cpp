// The language button of the menu's settings: each press picks the next of the game's languages, every text
// on screen takes it at once (the menu, its panels, the game screen's), and the choice is kept in the
// preferences store apart from the player record; a game started again speaks the chosen language whatever
// the system's is.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/services/Localization.h"
#include "popups/HowToPlayPanel.h"
#include "screens/GameTexts.h"
#include "screens/LanguageChoice.h"
#include "screens/MainSceneUI.h"

namespace tp::testing {
namespace {
using namespace popup;

MainSceneUI& MenuUi(GameFixture& f) {
    return *f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
}

std::string TextAt(GameObject* root, const std::string& path) {
    GameObject* o = root->Find(path);
    EXPECT_NE(o, nullptr) << path;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

std::string Current(GameFixture& f) {
    return f.headless().services().localization->CurrentLanguage();
}

// What the screens show, against the terms of the language spoken now.
void ExpectTextsIn(GameFixture& f, const std::string& language) {
    SCOPED_TRACE(language);
    Engine& e = f.engine();
    ASSERT_EQ(Current(f), language);
    GameObject* menu = MenuUi(f).gameObject();
    EXPECT_EQ(TextAt(menu, "PlayBtn/Label"), GameTexts::ToUpper(GameTexts::Term(e, "PLAY")));
    EXPECT_EQ(TextAt(menu, "PlayBtn/LevelText").rfind(GameTexts::Term(e, "LEVEL") + ": ", 0), 0u);
    EXPECT_EQ(MenuUi(f).languageTx->text, GameTexts::ToUpper(language));
    GameObject* howTo = MenuUi(f).howToPlayPanel->gameObject();
    EXPECT_EQ(TextAt(howTo, "LinkPage/Rule"), GameTexts::Term(e, "RULE_LINK"));
    EXPECT_EQ(TextAt(howTo, "ClassicTab/Label"), GameTexts::ToUpper(GameTexts::Term(e, "CLASSIC")));
    GameObject* pause = Ui(f).gamePausePanel->gameObject();
    EXPECT_EQ(TextAt(pause, "ResumeBtn/Label"), GameTexts::Term(e, "RESUME"));
    GameObject* offer = Ui(f).getPropRewardPanel->gameObject();
    EXPECT_EQ(TextAt(offer, "HintContent/Name"), "+1 " + GameTexts::Term(e, "HINT"));
}

TEST(LanguageChoice, EachPressSpeaksTheNextLanguageEverywhereAndKeepsItApartFromTheRecord) {
    GameFixture f;
    ASSERT_EQ(Current(f), "en");
    ExpectTextsIn(f, "en");
    TapObject(f, MenuUi(f).gameObject()->Find("SettingBtn"));
    f.Step(0.6f);
    const std::vector<std::string> languages = LanguageChoice::Languages();
    ASSERT_GE(languages.size(), 4u);
    ASSERT_EQ(languages.front(), "en");
    for (size_t press = 1; press <= languages.size(); ++press) {
        TapObject(f, MenuUi(f).gameObject()->Find("SettingBtns/LanguageBtn"));
        f.Step(1.1f);
        const std::string& expected = languages[press % languages.size()];
        ExpectTextsIn(f, expected);
        EXPECT_EQ(f.headless().preferences().GetString(LanguageChoice::kKey), expected);
    }
    EXPECT_FALSE(f.headless().preferences().HasKey(PlayerRecordStore::kPreferencesKey)) << "no record save";
}

TEST(LanguageChoice, TheStoredChoiceOutranksTheSystemsLanguageUntilItIsNoLanguageOfTheGame) {
    MemoryPreferences store;
    EXPECT_EQ(LanguageChoice::StartLanguage(&store, "de-AT"), "de-AT") << "no choice yet: the system's";
    store.SetString(LanguageChoice::kKey, "fr");
    EXPECT_EQ(LanguageChoice::StartLanguage(&store, "de-AT"), "fr");
    store.SetString(LanguageChoice::kKey, "xx\x01");
    EXPECT_EQ(LanguageChoice::StartLanguage(&store, "es"), "es") << "a stored code the game lacks";
    EXPECT_EQ(LanguageChoice::StartLanguage(nullptr, "es"), "es");
}

TEST(LanguageChoice, NextWrapsRoundAndStartsOverFromAnUnknownLanguage) {
    const std::vector<std::string> languages = LanguageChoice::Languages();
    for (size_t i = 0; i < languages.size(); ++i)
        EXPECT_EQ(LanguageChoice::Next(languages[i]), languages[(i + 1) % languages.size()]);
    EXPECT_EQ(LanguageChoice::Next("pt-BR"), languages.front());
}

}  // namespace
}  // namespace tp::testing
