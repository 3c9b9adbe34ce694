// How the game data code hands a failure to the crash reporter without depending on it.
#pragma once

#include <functional>
#include <string>

namespace tp {
// Receives one line describing a failure; empty when nobody listens.
using ErrorReporter = std::function<void(const std::string&)>;
}  // namespace tp
