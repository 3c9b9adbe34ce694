// A seeded monkey over the whole game, headless: from the main menu it taps buttons, tiles and anywhere on
// the screen, presses the back key, waits, sends the app to the background and back and answers the
// rewarded-ad service, at random from its seed, and checks the game's invariants (Invariants.h) after every
// action. It is no player: about half of its tile taps go where the tutorial's hand points or to the tiles a
// hint would show, so levels end and the panels after them are reached; the rest fall anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tp {

namespace testing {
class GameFixture;
}
class GameInvariants;

struct MonkeyReport {
    uint64_t actions = 0;
    uint64_t frames = 0;
    double gameSeconds = 0;
    uint64_t levelsCompleted = 0;
    std::map<std::string, uint64_t> screens;  // screen or panel -> actions that ended on it
    std::map<std::string, uint64_t> kinds;    // action kind -> count
    std::vector<std::string> failures;        // "action N (kind): rule", the first few
    uint64_t failedActions = 0;
};

class Monkey {
public:
    explicit Monkey(uint64_t seed);
    ~Monkey();

    // Runs `actions` actions (stops early after a broken invariant unless `keepGoing`).
    MonkeyReport Run(uint64_t actions, bool keepGoing = false);

private:
    std::string Act();  // one random action; returns its kind
    void TapButton();
    // A hinted tap: where the tutorial's hand points when a tutorial runs, else the next tile of the set a
    // hint would show.
    void TapTile(bool hinted);
    bool TapWhereTheHandPoints();
    void TapAnywhere();
    void AnswerAds();
    void Wait(float seconds, float dt);
    std::vector<std::string> ScreensNow();
    float Uniform(float lo, float hi);
    size_t Pick(size_t n);

    std::mt19937_64 random_;
    std::unique_ptr<testing::GameFixture> game_;
    std::unique_ptr<GameInvariants> invariants_;
};

}  // namespace tp
