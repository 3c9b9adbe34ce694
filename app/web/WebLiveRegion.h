// What a screen reader hears of the game: the page's live region (the element #game-said, which names the
// canvas's content) says the screen shown, and on a board the level, time and props as the HUD shows them, in
// the game's language. It is rewritten when any of that but the time changes, and for the time alone at most
// every kTimeSaidEverySeconds, so that the clock's every second is not read out.
#pragma once

#include <string>

namespace tp {
class Engine;
}

namespace tp::web {

class WebLiveRegion {
public:
    static constexpr double kTimeSaidEverySeconds = 30;

    // The page's lang, which a screen reader picks its voice by: the game's language (`code`, "de"), as the
    // game chose it; the cover guessed the same before the code ran.
    static void SetPageLanguage(const std::string& code);
    // What the region says now, from the game's texts; empty before the game's scenes exist.
    static std::string Compose(Engine& engine, std::string* withoutTime = nullptr);
    // Rewrites the region when what it says changed (see above); `now` in seconds.
    void Update(Engine& engine, double now);

private:
    std::string saidWithoutTime_;
    double timeSaidAt_ = -1e9;
};

}  // namespace tp::web
