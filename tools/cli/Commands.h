// tilepath-cli's subcommands. Each one lives in its own file and adds itself to the app; main() only calls
// these. A subcommand reports failure by printing to stderr and throwing CLI::RuntimeError(exitCode).
#pragma once

#include <CLI/CLI.hpp>

namespace tp::cli {

void RegisterPathCommand(CLI::App& app);
void RegisterCipherCommands(CLI::App& app);  // encrypt, decrypt
void RegisterLevelCommands(CLI::App& app);   // level, levels
void RegisterRecordCommand(CLI::App& app);
void RegisterPlayCommand(CLI::App& app);   // the level bot
void RegisterGradeCommand(CLI::App& app);  // the level bot over many levels and seeds
void RegisterRulesCommand(CLI::App& app);  // movements and level thresholds, for the lab's scripts

}  // namespace tp::cli
