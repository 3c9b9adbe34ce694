// What the desktop game's exit status says. Every way out of main() returns one of these; --help (and the
// manual page made from it) lists them from this table, and docs/DESKTOP.md explains each.
#pragma once

namespace tp::desktop {

enum class ExitStatus : int {
    Closed = 0,          // the window was closed, or --help printed
    CannotStart = 1,     // no display, a data folder that cannot be made, or a window that will not open
    BadCommandLine = 2,  // an unknown option, a value not allowed, an option without its value
    Failed = 3,          // an unexpected error stopped the game
};

struct ExitStatusMeaning {
    ExitStatus status;
    const char* meaning;
};

inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {ExitStatus::Closed, "the game was closed, or --help printed this text"},
    {ExitStatus::CannotStart,
     "the game could not start: no display, a data folder it cannot create, or a window that will not "
     "open (one line says which)"},
    {ExitStatus::BadCommandLine,
     "the command line was wrong: an unknown option, a value not allowed or out of range, or an option "
     "without its value"},
    {ExitStatus::Failed, "an unexpected error stopped the game (one line names it)"},
};

inline int Code(ExitStatus status) {
    return static_cast<int>(status);
}

}  // namespace tp::desktop
