/*
 * Sends the game's parameterless events to up to three analytics services and runs the share flow.
 * ShareGame builds the text, marks the player record, opens the sheet and logs the click; the
 * sheet's answer comes back through ShareResultCallback, which logs the result. Both log through
 * LogCustomEvent. Services and game data are looked up at each use, and a missing one skips only
 * its own step.
 */
#include "services/GameEvents.h"

#include <nlohmann/json.hpp>

#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/Services.h"
#include "screens/GameTexts.h"
#include "screens/GameUI.h"
#include "tilepath/BuildSettings.h"

namespace tp {

namespace {
using settings::kAndroidStoreLink;
using settings::kIosStoreLink;
constexpr const char* kLineBreak = "\n";

// Null when no engine is current, so callers test the result before use.
Services* CurrentServices() {
    Engine* engine = Engine::Current();
    return engine ? engine->services() : nullptr;
}
}  // namespace

namespace GameEvents {

std::string ShareText(const std::string& appName) {
    std::string text = appName;
    // Two breaks in a row leave one empty line between the name and the first link.
    text += kLineBreak;
    text += kLineBreak;
    text += "Play Store: ";
    text += kAndroidStoreLink;
    text += kLineBreak;
    text += kLineBreak;
    text += "App Store: ";
    text += kIosStoreLink;
    return text;
}

}  // namespace GameEvents

namespace Helper {

void LogCustomEvent(const std::string& evt) {
    Services* services = CurrentServices();
    if (!services) return;
    try {
        if (services->analytics) services->analytics->LogEvent(evt, nlohmann::ordered_json::object());
        if (services->engineAnalytics)
            services->engineAnalytics->CustomEvent(evt, nlohmann::ordered_json::object());
        // An event logged before this SDK is initialised is not queued here; the other two
        // services still get it.
        if (services->appEvents && services->appEvents->IsInitialized())
            services->appEvents->LogAppEvent(evt);
    } catch (...) {
        // Dropped: the steps after a failing one are skipped and the caller goes on.
    }
}

void ShareGame() {
    const std::string text = GameEvents::ShareText(GameTexts::Term("App_Name"));
    if (GameData::instance) GameData::instance->currentPlayerData.isShareClick = true;
    if (Services* services = CurrentServices(); services && services->shareSheet) {
        ShareRequest request;
        request.title = GameTexts::Term("App_Name");
        request.subject = GameTexts::Term("App_Name");
        request.text = text;
        try {
            // The lambda captures nothing, so it stays valid if the answer comes after ShareGame
            // has returned.
            services->shareSheet->Share(request, [](ShareResult result, const std::string& target) {
                ShareResultCallback(result, target);
            });
        } catch (const std::exception& e) {
            Log::Error(std::string("share sheet: ") + e.what());
        }
    }
    // Reached without a share sheet too, and after a std::exception from Share, so the event
    // counts clicks, not opened sheets.
    LogCustomEvent(GameEvents::kShareClick);
}

void ShareResultCallback(ShareResult result, const std::string& shareTarget) {
    // No share sheet here: the text went to the clipboard, and the player is told to paste it.
    if (shareTarget == "clipboard" && GameData::instance && GameData::instance->gameUI)
        GameData::instance->gameUI->ShowCopiedNotice();
    LogCustomEvent(std::string(GameEvents::kSharedResult) + ShareResultName(result));
}

}  // namespace Helper

}  // namespace tp
