#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace tp::Log {
namespace {
// Services (the local ad network, for one) log from threads of their own: one lock orders the lines and
// keeps the sink from being replaced, or its owner destroyed, while a line is being written. Recursive, so a
// sink may log.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}
std::atomic<bool> gEnabled{true};
std::function<void(LogLevel, std::string_view)>& Sink() {
    static std::function<void(LogLevel, std::string_view)> sink;
    return sink;
}
void Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(Lock());
    if (Sink()) Sink()(level, message);
    if (!gEnabled) return;
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}
}  // namespace
void Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void SetEnabled(bool enabled) {
    gEnabled = enabled;
}
bool Enabled() {
    return gEnabled;
}
void SetSink(std::function<void(LogLevel, std::string_view)> sink) {
    std::lock_guard lock(Lock());
    Sink() = std::move(sink);
}
}  // namespace tp::Log
