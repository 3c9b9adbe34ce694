// The two boards of the game screen, under the board area, inactive until the HUD shows a level.
#include "board/BoardController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "scenes/BoardTemplates.h"
#include "scenes/Scenes.h"
#include "screens/GameUI.h"

namespace tp {

namespace {
template <class Board>
Board* MakeBoard(SceneContext& ctx, const char* name) {
    GameObject* o = ctx.engine.CreateObject(name, ctx.gameStage);
    o->SetActive(false);  // before the component, so that it first wakes when a level is entered
    auto* board = o->AddComponent<Board>();
    board->tilePrefab = BoardTemplates::Tile;
    board->linePrefab = BoardTemplates::Line;
    board->starPrefab = BoardTemplates::Star;
    board->gameUI = ctx.gameUI;
    return board;
}
}  // namespace

void BuildBoards(SceneContext& ctx) {
    auto* link = MakeBoard<TileContainer>(ctx, "TileContainer");
    auto* classic = MakeBoard<TileContainerClassic>(ctx, "TileContainerClassic");
    if (ctx.gameUI) {
        ctx.gameUI->tileContainer = link;
        ctx.gameUI->tileContainerClassic = classic;
    }
}

}  // namespace tp
