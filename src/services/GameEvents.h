// The game's analytics events and sharing. Every event the game sends goes through here or is listed here:
//   "shareClick"                       analytics, engine analytics, app events   each ShareGame
//   "sharedResult" + result name       the same three                            the share sheet's answer
//   standard level complete (index)    engine analytics                          the last tiles vanished
//   "<LevelTypeN>:<movement>" {time}   engine analytics                          right after it
//   "<LevelTypeN>:<movement>" {stars}  engine analytics                          then, unless continued
// The board sends the end-of-level events itself (BoardTurn.cpp); the advertising events (revenue,
// purchase, lead, ad shown, retention) are sent by the ad manager.
#pragma once

#include <string>

#include "platform/services/ShareSheet.h"

namespace tp {

namespace GameEvents {
inline constexpr const char* kShareClick = "shareClick";
inline constexpr const char* kSharedResult = "sharedResult";

// The text handed to the share sheet: the game's name, then both store links.
std::string ShareText(const std::string& appName);
}  // namespace GameEvents

namespace Helper {
// Logs `evt` without parameters to the analytics SDK, the engine's analytics and (once it is initialised)
// the app-events SDK. An error ends the call quietly; the caller never sees it.
void LogCustomEvent(const std::string& evt);
// Opens the share sheet with the game's share text, marks the record's isShareClick and logs "shareClick".
void ShareGame();
// Logs "sharedResult" followed by the result's name; the target is not used.
void ShareResultCallback(ShareResult result, const std::string& shareTarget);
}  // namespace Helper

}  // namespace tp
