/*
 * Flags its object to survive scene changes before asking for the next scene, which it does even
 * when the archive fails to open, after a logged warning.
 */
#include "screens/Start.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "scenes/SceneAssets.h"

namespace tp {

void Start::Awake() {
    gameObject()->dontDestroyOnLoad = true;
    // "<asset folder>/Videos/tutorialVideo.mp4", zip data from byte 2 on.
    ab = SceneAssets::Open(engine().folders().assetPath);
    if (!ab) Log::Warning("the start archive is missing: the game runs without its pictures and sounds");
    engine().LoadScene(NEXT_SCENE);
}

}  // namespace tp
