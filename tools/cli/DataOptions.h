// Options shared by the game-data subcommands: --data-dir (the persistent data folder, where the
// preferences store lives too) and --seed, and the helpers that act on them.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#ifndef TILEPATH_CLI_NO_SQLITE
#include "SqlitePreferences.h"
#endif
#include "game_data/PlayerRecordStore.h"
#include "platform/Random.h"
#include "platform/storage/Preferences.h"

namespace tp::cli {

struct DataOptions {
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;

    void AddTo(CLI::App& command, bool dataDirRequired = false) {
        auto* opt = command.add_option(
            "--data-dir", dataDir, "Persistent data folder (catalogue files, player record, preferences)");
        if (dataDirRequired) opt->required();
        command.add_option("--seed", seed, "Seed of the random draws (unseeded when absent)")
            ->check([](const std::string& text) {
                return Random::ParseSeed(text) ? std::string()
                                               : "a seed is a whole number from 0 to 2^64 - 1";
            });
    }
};

// Stops the command: message on stderr, non-zero exit.
[[noreturn]] inline void Fail(const std::string& command, const std::string& message, int code = 1) {
    std::cerr << "tilepath-cli " << command << ": " << message << "\n";
    throw CLI::RuntimeError(code);
}

// Seeds the game's random draws when --seed was given and checks the data folder.
inline void Prepare(const std::string& command, const DataOptions& o) {
    if (o.seed) Random::Seed(*o.seed);
    if (!o.dataDir) return;
    std::error_code ec;
    const std::filesystem::path dir(*o.dataDir);
    if (!std::filesystem::is_directory(dir, ec))
        Fail(command, "data folder \"" + *o.dataDir + "\" is not a folder");
    std::filesystem::directory_iterator probe(dir, ec);  // can it be read?
    if (ec) Fail(command, "data folder \"" + *o.dataDir + "\" cannot be read: " + ec.message());
}

// The preferences store of the data folder, opened read-only: the tools never write, create or repair the
// game's store. An empty in-memory store when there is no folder or no store yet.
inline std::unique_ptr<Preferences> OpenPreferences(const DataOptions& o) {
#ifndef TILEPATH_CLI_NO_SQLITE
    if (o.dataDir && std::filesystem::exists(*o.dataDir + SqlitePreferences::kFileName))
        return std::make_unique<SqlitePreferences>(*o.dataDir, SqlitePreferences::Access::ReadOnly);
#else
    // The web toolchain's build has no SQLite: it must not pass over a store it cannot read.
    if (o.dataDir && std::filesystem::exists(*o.dataDir + "/prefs.sqlite"))
        throw std::runtime_error("this build of tilepath-cli cannot read the preferences store in \"" +
                                 *o.dataDir + "\"");
#endif
    return std::make_unique<MemoryPreferences>();
}

// The player record as the game loads it at start-up, without writing anything (unreadable copies stay
// where they are).
inline PlayerData LoadRecordReadOnly(const DataOptions& o) {
    if (!o.dataDir) return PlayerData::Fresh();
    auto preferences = OpenPreferences(o);
    return PlayerRecordStore(*preferences, *o.dataDir, {}, PlayerRecordStore::Access::ReadOnly).Load();
}

// Runs body; any escaping exception becomes a clean error of the command.
template <typename Body>
void Guarded(const std::string& command, Body&& body) {
    try {
        body();
    } catch (const CLI::Error&) {
        throw;
    } catch (const std::exception& e) {
        Fail(command, e.what());
    } catch (...) {
        Fail(command, "unexpected error");
    }
}

}  // namespace tp::cli
