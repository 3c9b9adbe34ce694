// Crash reporting: errors the game catches are sent here; they never reach the player.
#pragma once

#include <exception>
#include <string>

namespace tp {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // Reports an error described by `text`.
    virtual void ReportError(const std::string& text) = 0;
    // Reports a caught exception (its message).
    virtual void ReportException(const std::exception& error) = 0;
};

}  // namespace tp
