/*
 * Reads the live game after a step and returns one line for each rule found broken. Check runs the
 * board, panel, finished level and record checks in turn, and they all append to the same list.
 * The panel check must come before the record check, because it raises the completed level numbers
 * that the stored record is then compared with. Some state lives on between calls: whether the
 * level complete panel was open last time, and how many crash reports were already listed. One
 * object therefore has to follow one game from its start.
 */
#include "Invariants.h"

#include <map>
#include <set>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/GameObject.h"
#include "popups/LevelCompletePanel.h"
#include "popups/PopUp.h"
#include "screens/GameUI.h"
#include "testing/Headless.h"

namespace tp {

namespace {
// A null pointer counts as not shown, and so does an active panel under an inactive parent.
bool Shown(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

std::string At(const GameTile& t) {
    return "(" + std::to_string(t.column) + ", " + std::to_string(t.row) + ")";
}
}  // namespace

std::vector<std::string> GameInvariants::Check() {
    std::vector<std::string> broken;
    GameData* gd = GameData::instance;
    // The checks below dereference GameData::instance, so nothing more can be looked at without
    // it.
    if (!gd) {
        broken.push_back("the game data controller is gone");
        return broken;
    }
    // The cast gives null when the current container is no BoardController; the board rules are
    // then skipped while the other checks still run.
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    if (board && board->isActiveAndEnabled()) CheckBoard(*board, broken);
    CheckPanels(broken);
    CheckFinishedLevel(board && board->isActiveAndEnabled() ? board : nullptr, broken);
    CheckRecord(broken);
    const auto& reports = headless_.crashReports();
    // The index is kept between calls, so each report is listed once: with 2 seen and 3 present,
    // only the third is added.
    for (; crashReportsSeen_ < reports.size(); ++crashReportsSeen_)
        broken.push_back("reported to the crash reporter: " + reports[crashReportsSeen_]);
    return broken;
}

// One pass over the array gathers the counts, the faces and the set of tiles, which the rules
// after it compare. An empty array passes those as long as the game's own tile count is 0 too.
void GameInvariants::CheckBoard(BoardController& board, std::vector<std::string>& broken) {
    GameData& gd = *GameData::instance;
    const int32_t setSize = board.SetSize();
    std::map<int32_t, int32_t> faces;
    std::set<const GameTile*> inArray;
    int32_t count = 0, shown = 0;
    for (size_t i = 0; i < board.tileArr.size(); ++i) {
        GameTile* t = board.tileArr[i];
        if (!t) continue;
        ++count;
        inArray.insert(t);
        faces[t->tileType] += 1;
        if (t->gameObject()->destroyed())
            broken.push_back("a destroyed tile is still in the tile array at " + At(*t));
        if (t->gameObject()->parent() != board.gameObject())
            broken.push_back("a tile of the array is not on the board");
        if (t->gameObject()->activeSelf()) ++shown;
        // A tile's slot must follow from its own column and row, so code that moves a tile has to
        // change both together.
        if (static_cast<int32_t>(i) != BoardController::CalculateIndex(t->column, t->row, board.maxColumn))
            broken.push_back("the tile at " + At(*t) + " sits at index " + std::to_string(i));
        // The outermost ring stays free: with maxColumn 10, columns 1 to 8 are allowed, and 0 and
        // 9 are reported.
        if (t->column < 1 || t->row < 1 || t->column > board.maxColumn - 2 || t->row > board.maxRow - 2)
            broken.push_back("a tile outside the interior at " + At(*t));
    }
    // While a re-deal waits, every old tile is hidden at once; otherwise every tile is shown.
    if (shown != 0 && shown != count)
        broken.push_back(std::to_string(count - shown) + " of " + std::to_string(count) + " tiles hidden");
    // With sets of 2, a face on 4 tiles passes and one on 3 leaves a remainder of 1 and is
    // reported.
    for (const auto& [face, n] : faces)
        if (n % setSize != 0)
            broken.push_back("face " + std::to_string(face) + " is on " + std::to_string(n) +
                             " tiles, not a multiple of " + std::to_string(setSize));
    if (count != gd.currentTileTotalCnt)
        broken.push_back("the tile count says " + std::to_string(gd.currentTileTotalCnt) +
                         " but the array holds " + std::to_string(count));
    // The opposite direction of the loop above: it finds tiles that hang on the board but have no
    // slot in the array.
    for (const auto& child : board.gameObject()->children()) {
        const GameTile* t = child->GetComponent<GameTile>();
        if (t && !child->destroyed() && !inArray.count(t))
            broken.push_back("a tile on the board at " + At(*t) + " is missing from the tile array");
    }
    // Only the pointer is compared, never followed, so a selection that outlived its tile can
    // still be tested here. A null entry is reported too.
    for (const GameTile* t : board.selectList)
        if (!inArray.count(t)) broken.push_back("a selected tile is not on the board");
}

void GameInvariants::CheckPanels(std::vector<std::string>& broken) {
    GameUI* ui = GameData::instance->gameUI;
    if (!ui) return;
    std::vector<std::string> open;
    const std::pair<const PopUp*, const char*> panels[] = {
        {ui->levelCompletePanel, "level complete"},
        {ui->timeUpPanel, "time up"},
        {ui->gamePausePanel, "pause"},
        {ui->bombExplodePanel, "bomb exploded"},
        {ui->getPropRewardPanel, "prop reward"},
    };
    for (const auto& [panel, name] : panels)
        if (Shown(panel)) open.push_back(name);
    if (open.size() > 1) {
        std::string names;
        for (const auto& n : open) names += (names.empty() ? "" : ", ") + n;
        broken.push_back("two panels of one level open at once: " + names);
    }
    // Each opening of the level complete panel ends a level.
    const bool completeShown = Shown(ui->levelCompletePanel);
    // Only the change from hidden to shown counts, so a panel that stays open over ten checks ends
    // one level.
    if (completeShown && !completePanelWasShown_) {
        GameData& gd = *GameData::instance;
        int32_t& last = lastCompleted_[gd.gameMode == GameMode::Classic ? 1 : 0];
        // Keeps the highest number: completing level 5 and then level 3 leaves 5.
        last = std::max(last, gd.currentLvIndex);
        ++levelsCompleted_;
    }
    completePanelWasShown_ = completeShown;
}

// The caller passes null when no board is active, and an unfinished level has nothing to check.
void GameInvariants::CheckFinishedLevel(BoardController* board, std::vector<std::string>& broken) {
    GameData& gd = *GameData::instance;
    if (!board || !board->IsLevelFinished()) return;
    const std::string level = "finished level " + std::to_string(gd.currentLvIndex);
    if (board->timeCountDownHandle.Running()) broken.push_back("the clock of " + level + " runs on");
    if (board->hintCountDownHandle.Running()) broken.push_back("the hint countdown of " + level + " runs on");
    if (gd.currentGameState == GameState::normal) broken.push_back(level + " still takes taps");
    GameUI* ui = gd.gameUI;
    if (ui && (Shown(ui->timeUpPanel) || Shown(ui->bombExplodePanel)))
        broken.push_back(level + " was lost afterwards");
}

void GameInvariants::CheckRecord(std::vector<std::string>& broken) {
    // Loads through a store of its own instead of looking at the record in memory, so it judges
    // what was really saved.
    PlayerRecordStore store(headless_.preferences(), headless_.dataDir(), {},
                            PlayerRecordStore::Access::ReadOnly);
    const PlayerData stored = store.Load();
    const bool saved = headless_.preferences().HasKey(PlayerRecordStore::kPreferencesKey);
    // Before the first save there is no key, and a record from another source is then no failure.
    if (saved && store.lastSource() != PlayerRecordStore::Source::Preferences)
        broken.push_back("the stored record cannot be read");
    // After level 7 is completed, a stored 7 or higher passes and 6 is reported. Until a level is
    // completed the bound is 0.
    if (stored.lv() < lastCompleted_[0])
        broken.push_back("the stored Link level " + std::to_string(stored.lv()) + " is older than level " +
                         std::to_string(lastCompleted_[0]) + ", completed");
    if (stored.lvC() < lastCompleted_[1])
        broken.push_back("the stored Classic level " + std::to_string(stored.lvC()) +
                         " is older than level " + std::to_string(lastCompleted_[1]) + ", completed");
}

}  // namespace tp
