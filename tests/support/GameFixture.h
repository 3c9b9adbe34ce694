// The whole game headless, entered at a level of one mode: build the "Game" scene, enter a board, step past
// the deal, fix tile faces and tap cells through the real input path (cell -> world -> screen -> camera ->
// board).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "testing/Headless.h"

namespace tp::testing {

class GameFixture {
public:
    // The built archives (faces, sounds) when they exist; without them the game runs without pictures or
    // sounds. TILEPATH_ASSET_DIR in the environment overrides the build's folder.
    static std::string AssetPath();
    static bool HasAssets();

    explicit GameFixture(uint64_t seed = 1);
    ~GameFixture();

    Headless& headless() { return *headless_; }
    Engine& engine() { return headless_->engine(); }
    GameData& gd() { return *GameData::instance; }
    BoardController& board();  // the board of the current mode

    // Replaces a level's record in the in-memory catalogue.
    void SetLevel(GameMode mode, int32_t level, const LevelUnitData& record);
    // Saves `level` as the mode's level, shows the game screen and steps `settle` seconds: by default past
    // the deal (0.4 s) and the pop-in.
    void Enter(GameMode mode, int32_t level, float settle = 1.0f);
    // Takes the board off the screen, as Home does: it clears itself.
    void LeaveBoard();

    GameTile* Tile(int32_t column, int32_t row);
    void SetFace(int32_t column, int32_t row, int32_t face);
    // Gives every tile a face of its own (base + cell index), so that nothing joins unless a test says so.
    void SetAllFacesDistinct(int32_t base = 1000);
    // Takes a tile off the board as if it had never been dealt.
    void RemoveTile(int32_t column, int32_t row);

    Vec3 CellWorld(int32_t column, int32_t row);
    // Taps the middle of a cell and steps one frame, in which the board reads the tap.
    void TapCell(int32_t column, int32_t row);
    void Step(float seconds) { headless_->Step(seconds); }

    // Objects under the board with this name (lines, stars), not yet destroyed.
    std::vector<GameObject*> BoardChildren(const std::string& name);
    // Sounds and vibrations since the last ClearRecords.
    std::vector<std::string> Sounds() const;
    std::vector<std::string> Vibrations() const;
    // Forgets the sounds, vibrations and service calls so far.
    void ClearRecords();

private:
    std::unique_ptr<Headless> headless_;
    size_t soundMark_ = 0;
    size_t vibrationMark_ = 0;
};

}  // namespace tp::testing
