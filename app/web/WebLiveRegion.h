// What a screen reader hears of the game: the page's live region (the element #game-said, which names the
// canvas's content) says the screen shown, and on a board the level, time and props as the HUD shows them, in
// the game's language. It is rewritten when any of that but the time changes, and for the time alone at most
// every kTimeSaidEverySeconds, so that the clock's every second is not read out. The page's lang follows the
// game's language (a screen reader picks its voice by it), also when the player picks another in the
// settings; the cover set it the same way before the code ran.
#pragma once

#include <string>

namespace tp {
class Engine;
}

namespace tp::web {

class WebLiveRegion {
public:
    static constexpr double kTimeSaidEverySeconds = 30;

    // What the region says now, from the game's texts; empty before the game's scenes exist.
    static std::string Compose(Engine& engine, std::string* withoutTime = nullptr);
    // Rewrites the region when what it says changed (see above); `now` in seconds.
    void Update(Engine& engine, double now);

private:
    std::string saidWithoutTime_;
    std::string pageLanguage_;
    double timeSaidAt_ = -1e9;
};

}  // namespace tp::web
