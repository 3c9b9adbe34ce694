// The advertising manager and the consent component of the "Game" scene. They start independently: the
// advertising SDK does not wait for the consent form.
#include "game_data/GameData.h"
#include "platform/Engine.h"
#include "scenes/Scenes.h"
#include "services/AdManager.h"
#include "services/ConsentManager.h"

namespace tp {

void BuildServices(SceneContext& ctx) {
    GameObject* o = ctx.engine.CreateObject("AdManager");
    AdManager* ads = o->AddComponent<AdManager>();
    o->AddComponent<ConsentManager>();
    if (ctx.gameData) ctx.gameData->adManager = ads;
}

}  // namespace tp
