#include "WebLiveRegion.h"

#include <emscripten.h>

#include <string>

#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "popups/LevelCompletePanel.h"
#include "popups/PopUp.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"

namespace tp::web {

namespace {

// clang-format off: the formatter would break the JavaScript inside EM_JS.
EM_JS(void, tp_js_say, (const char* text), {
    var region = document.getElementById("game-said");
    if (region) region.textContent = UTF8ToString(text);
});
EM_JS(void, tp_js_page_language, (const char* code), { document.documentElement.lang = UTF8ToString(code); });
// clang-format on

bool Shown(const Component* c) {
    return c && c->gameObject() && c->gameObject()->activeInHierarchy();
}

// The panels over the board, with the title the panel shows, first the one on top.
struct PanelTitle {
    const Component* (*panel)(const GameUI&);
    const char* term;
};
const PanelTitle kPanels[] = {
    {[](const GameUI& ui) -> const Component* { return ui.levelCompletePanel; }, "LEVEL_COMPLETE"},
    {[](const GameUI& ui) -> const Component* { return ui.getPropRewardPanel; }, "GET_PROP_TITLE"},
    {[](const GameUI& ui) -> const Component* { return ui.timeUpPanel; }, "TIME_UP"},
    {[](const GameUI& ui) -> const Component* { return ui.bombExplodePanel; }, "BOMB_EXPLODED"},
    {[](const GameUI& ui) -> const Component* { return ui.gamePausePanel; }, "PAUSED"},
};

std::string TextOf(const Text* t) {
    return t ? t->text : std::string();
}

}  // namespace

std::string WebLiveRegion::Compose(Engine& engine, std::string* withoutTime) {
    GameData* data = GameData::instance;
    GameUI* ui = data ? data->gameUI : nullptr;
    if (withoutTime) withoutTime->clear();
    if (!ui) return {};
    // A term the tables lack comes back as its key: better unsaid than read out as "GET_PROP_TITLE".
    auto term = [&](const char* key) {
        std::string text = GameTexts::Term(engine, key);
        return text == key ? std::string() : text;
    };
    bool onBoard = ui->gameSceneObj && ui->gameSceneObj->activeInHierarchy();
    if (!onBoard) {
        std::string said = term("App_Name");
        if (withoutTime) *withoutTime = said;
        return said;
    }
    // The board's screen: an open panel's title, else the mode where the menu names it (its Classic button;
    // Link is the menu's Play and says nothing of a mode).
    std::string screen = data->gameMode == GameMode::Classic ? term("CLASSIC") : std::string();
    for (const PanelTitle& p : kPanels)
        if (Shown(p.panel(*ui))) {
            screen = term(p.term);
            break;
        }
    if (!screen.empty()) screen += ". ";
    std::string level = term("LEVEL") + " " + std::to_string(data->currentLvIndex) + ". ";
    std::string props = term("SHUFFLE") + " " + TextOf(ui->shufflePropTx) + ", " + term("HINT") + " " +
                        TextOf(ui->hintPropTx) + ", " + term("SWITCH_SET") + " " + TextOf(ui->switchPropTx) +
                        ".";
    std::string time = term("TIME") + " " + TextOf(ui->timeTx) + ". ";
    if (withoutTime) *withoutTime = screen + level + props;
    return screen + level + time + props;
}

void WebLiveRegion::Update(Engine& engine, double now) {
    if (Services* services = engine.services(); services && services->localization) {
        std::string language = services->localization->CurrentLanguage();
        if (!language.empty() && language != pageLanguage_)
            tp_js_page_language((pageLanguage_ = language).c_str());
    }
    std::string withoutTime;
    std::string said = Compose(engine, &withoutTime);
    if (said.empty()) return;
    if (withoutTime == saidWithoutTime_ && now - timeSaidAt_ < kTimeSaidEverySeconds) return;
    saidWithoutTime_ = withoutTime;
    timeSaidAt_ = now;
    tp_js_say(said.c_str());
}

}  // namespace tp::web
