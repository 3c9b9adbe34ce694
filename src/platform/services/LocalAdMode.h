// The failing modes of the local ad network, chosen by a desktop option or a web page parameter so the game's
// ad failure paths can be seen end to end.
#pragma once

#include <optional>
#include <string_view>

namespace tp {

// How the local ad network behaves: as a real one on a good day, or failing in one way.
enum class LocalAdMode {
    Normal,
    NoFill,        // every load ends with no ad to show
    LoadFailures,  // the first two loads fail with a network error, the third succeeds
    ShowFailures,  // every show fails (the game counts it as a close)
    SlowLoads,     // loads take slowLoadSeconds
    Offline,       // the device starts offline and comes back after a while (set up by the services)
};
// "normal", "nofill", "loadfail", "showfail", "slow", "offline"; nullopt for anything else.
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view name);
const char* LocalAdModeName(LocalAdMode mode);

}  // namespace tp
