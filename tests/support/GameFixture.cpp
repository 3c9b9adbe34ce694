/*
 * Runs the game without a window and gives tests handles to drive and inspect it. The constructor
 * builds the headless engine, resets process-wide settings, opens the assets if they are found,
 * loads the "Game" scene and steps one frame; later calls rely on the GameData::instance that
 * exists by then. A test then typically stores a record with SetLevel, starts it with Enter, and
 * edits tiles or taps cells. The tile and cell helpers go through board(), so they need a current
 * tile container that is a BoardController. Sounds and vibrations are reported relative to marks
 * that ClearRecords moves forward.
 */
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/StarDisplay.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameUI.h"
#include "testing/RecordingServices.h"

namespace tp::testing {

std::string GameFixture::AssetPath() {
    // A variable that is set but empty counts as unset and falls through to the built folder.
    if (const char* env = std::getenv("TILEPATH_ASSET_DIR"); env && *env) return env;
#ifdef TILEPATH_BUILT_ASSET_DIR
    return TILEPATH_BUILT_ASSET_DIR;
#else
    return {};
#endif
}

bool GameFixture::HasAssets() {
    std::error_code ec;
    const std::string path = AssetPath();
    // The error_code overload keeps a failed lookup from throwing; it just reads as "no assets".
    // The first tile set serves as the probe for the whole folder.
    return !path.empty() && std::filesystem::exists(path + "/sets/set1", ec);
}

namespace {
// A bare stand-in for the HUD texts and the star icon when the HUD is not part of the scene.
void EnsureHudTexts(Engine& engine, GameUI& ui) {
    // Returning here avoids leaving an empty TestHud object behind. Below, each handle is checked
    // on its own, so a partly built HUD keeps the parts it has.
    if (ui.levelTx && ui.timeTx && ui.starDisplay) return;
    GameObject* hud = engine.CreateObject("TestHud", ui.gameSceneObj);
    if (!ui.levelTx) ui.levelTx = engine.CreateObject("LevelText", hud)->AddComponent<Text>();
    if (!ui.timeTx) ui.timeTx = engine.CreateObject("TimeText", hud)->AddComponent<Text>();
    if (!ui.starDisplay) {
        GameObject* o = engine.CreateObject("StarDisplay", hud);
        ui.starDisplay = o->AddComponent<StarDisplay>();
        ui.starDisplay->starTx = engine.CreateObject("StarText", o)->AddComponent<Text>();
        ui.starDisplay->star = engine.CreateObject("Star", o);
        ui.starDisplay->star->transform().localPosition = {-300, 820, 0};
    }
}
}  // namespace

GameFixture::GameFixture(uint64_t seed) {
    HeadlessOptions options;
    options.seed = seed;
    options.assetPath = AssetPath();
    headless_ = std::make_unique<Headless>(options);
    GameData::tileSizeFactor = 1200;  // process-wide: every test starts from the start-up value
    MotionSetting::Reset();
    if (HasAssets()) SceneAssets::Open(options.assetPath);
    RegisterScenes(engine());
    headless_->LoadScene("Game");
    headless_->StepFrame();
    // Read only after the scene has loaded and one frame has run.
    GameData* data = GameData::instance;
    // Both switches are forced on so that tests of sounds and vibrations do not depend on the
    // player data's initial values.
    data->currentPlayerData.isSoundOn = true;
    data->currentPlayerData.isShakeOn = true;
    if (data->gameUI) EnsureHudTexts(engine(), *data->gameUI);
}

GameFixture::~GameFixture() = default;

BoardController& GameFixture::board() {
    return *dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
}

void GameFixture::SetLevel(GameMode mode, int32_t level, const LevelUnitData& record) {
    // Beyond the end of the catalogue the generator grows it first.
    gd().catalogues.Lookup(mode, level, gd().tables, gd().currentPlayerData.randomSetPoolList);
    // ADD_FAILURE is not fatal: the test is marked failed but carries on with whatever record the
    // level had.
    if (!gd().catalogues.Store(mode, level, record))
        ADD_FAILURE() << "level " << level << " cannot be stored";
}

void GameFixture::Enter(GameMode mode, int32_t level, float settle) {
    // The mode goes in before CurrentSaveLv, which is handed only the level number.
    gd().gameMode = mode;
    Helper::CurrentSaveLv(level);
    EnterGameScreen(engine(), mode);
    // The deal comes 0.4 s after entering; tiles pop in within 0.5 s after it.
    if (settle > 0) Step(settle);
    // Done last, even when settle is 0, so that a test sees only what happens after entering.
    ClearRecords();
}

void GameFixture::LeaveBoard() {
    board().gameObject()->SetActive(false);
}

GameTile* GameFixture::Tile(int32_t column, int32_t row) {
    return board().TileAt(column, row);
}

void GameFixture::SetFace(int32_t column, int32_t row, int32_t face) {
    GameTile* tile = Tile(column, row);
    // An empty cell is skipped silently; a test that needs the tile should check Tile() first.
    if (!tile) return;
    tile->SetTileType(face);
    tile->UpdateTileSprite();
}

// Unlike SetFace this leaves the sprites as they are; only the types change. With base 1000 the
// tile at index 9 gets type 1009.
void GameFixture::SetAllFacesDistinct(int32_t base) {
    for (GameTile* tile : board().tileArr)
        if (tile) tile->SetTileType(base + tile->tileIndex);
}

void GameFixture::RemoveTile(int32_t column, int32_t row) {
    BoardController& b = board();
    GameTile* tile = Tile(column, row);
    if (!tile) return;
    // The slot is emptied before the object is destroyed, so the board array keeps no pointer to a
    // dead tile. The tile count must drop with it, or the total would still include this tile.
    b.tileArr[static_cast<size_t>(BoardController::CalculateIndex(column, row, b.maxColumn))] = nullptr;
    gd().currentTileTotalCnt -= 1;
    engine().Destroy(tile->gameObject());
}

Vec3 GameFixture::CellWorld(int32_t column, int32_t row) {
    BoardController& b = board();
    return b.transform().TransformPoint(b.GetLocalPostionByTilePos({column, row}));
}

void GameFixture::TapCell(int32_t column, int32_t row) {
    headless_->TapWorld(CellWorld(column, row));
    headless_->StepFrame();
}

std::vector<GameObject*> GameFixture::BoardChildren(const std::string& name) {
    std::vector<GameObject*> out;
    // Destroyed objects can still be listed among the children, hence the check. The returned
    // pointers are borrowed; the parent keeps ownership.
    for (const auto& child : board().gameObject()->children())
        if (child->name == name && !child->destroyed()) out.push_back(child.get());
    return out;
}

std::vector<std::string> GameFixture::Sounds() const {
    auto all = headless_->SoundNames();
    // With a mark of 3 and five sounds recorded, the last two are returned. The min keeps the
    // start within the list should it ever be shorter than the mark, which then gives an empty
    // result.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(soundMark_, all.size())), all.end()};
}

std::vector<std::string> GameFixture::Vibrations() const {
    auto all = headless_->Vibrations();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(vibrationMark_, all.size())), all.end()};
}

void GameFixture::ClearRecords() {
    soundMark_ = headless_->SoundNames().size();
    vibrationMark_ = headless_->Vibrations().size();
    headless_->calls().Clear();
}

}  // namespace tp::testing
