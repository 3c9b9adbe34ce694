#include "platform/Log.h"

#include <cstdio>

namespace tp::Log {
namespace {
bool gEnabled = true;
std::function<void(LogLevel, std::string_view)>& Sink() {
    static std::function<void(LogLevel, std::string_view)> sink;
    return sink;
}
void Write(LogLevel level, std::string_view message) {
    if (Sink()) Sink()(level, message);
    if (!gEnabled) return;
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}
}  // namespace
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
void SetEnabled(bool enabled) { gEnabled = enabled; }
bool Enabled() { return gEnabled; }
void SetSink(std::function<void(LogLevel, std::string_view)> sink) { Sink() = std::move(sink); }
}  // namespace tp::Log
