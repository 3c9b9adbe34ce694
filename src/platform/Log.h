// Development log. Lines go to the installed sink (stderr by default; the harness records them).
// The game may switch output off; the harness still sees every line. Safe from any thread: lines never
// interleave, and once SetSink returns the old sink is not called again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tp {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
// Output to stderr on or off (the recording sink is not affected).
void SetEnabled(bool enabled);
bool Enabled();
// A sink that receives every line whether or not output is enabled; empty to remove.
void SetSink(std::function<void(LogLevel, std::string_view)> sink);
}  // namespace Log

}  // namespace tp
