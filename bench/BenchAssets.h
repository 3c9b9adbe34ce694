// Where the benchmarks find the built archives: TILEPATH_ASSET_DIR, else the asset folder beside the
// benchmark's build folder; empty when there is none (the game then runs without pictures).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tp::bench {

inline std::string AssetPath() {
    if (const char* env = std::getenv("TILEPATH_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return {};
    auto dir = exe.parent_path().parent_path() / "assets";
    return std::filesystem::exists(dir / "sets" / "set1", ec) ? dir.string() : std::string{};
}

}  // namespace tp::bench
