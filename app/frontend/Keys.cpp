#include "Keys.h"

#include "FrontEnd.h"
#include "screens/BackKey.h"

namespace tp {

void WireKeys(Engine& engine, FrontEnd& frontEnd) {
    frontEnd.onEscape = [&engine] { PressBackKey(engine); };
}

}  // namespace tp
