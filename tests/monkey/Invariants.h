// What must hold after every step of the monkey, whatever it tapped: the board's tiles agree with each other
// and with what is on screen, at most one panel of a level is open, a finished level does not run on, and the
// stored record can always be read and is never older than the last level completed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tp {

class Headless;
class BoardController;

class GameInvariants {
public:
    explicit GameInvariants(Headless& headless) : headless_(headless) {}

    // Checks everything once; the broken rules, each as one line (empty when all hold).
    std::vector<std::string> Check();

    // Levels completed so far in each mode (the highest number seen reaching its level complete panel).
    int32_t lastCompletedLink() const { return lastCompleted_[0]; }
    int32_t lastCompletedClassic() const { return lastCompleted_[1]; }
    uint64_t levelsCompleted() const { return levelsCompleted_; }

private:
    void CheckBoard(BoardController& board, std::vector<std::string>& broken);
    void CheckPanels(std::vector<std::string>& broken);
    void CheckFinishedLevel(BoardController* board, std::vector<std::string>& broken);
    void CheckRecord(std::vector<std::string>& broken);

    Headless& headless_;
    int32_t lastCompleted_[2] = {0, 0};  // Link, Classic
    uint64_t levelsCompleted_ = 0;
    bool completePanelWasShown_ = false;
    size_t crashReportsSeen_ = 0;
};

}  // namespace tp
