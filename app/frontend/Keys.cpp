#include "Keys.h"

#include "FrontEnd.h"
#include "screens/BackKey.h"
#include "screens/LevelEditorKey.h"

namespace tp {

void WireKeys(Engine& engine, FrontEnd& frontEnd) {
    frontEnd.onEscape = [&engine] { PressBackKey(engine); };
    frontEnd.onLevelEditorKey = [&engine] { PressLevelEditorKey(engine); };
}

}  // namespace tp
