// What the label and contrast scenarios share: the game's font and every language's terms, to lay texts out
// as the renderer does (render/TextFit.h).
#pragma once

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "scenes/SceneAssets.h"
#include "screens/GameTexts.h"
#include "support/GameFixture.h"

namespace tp::render {

// The game's font from the start archive, else Debian's copy of the same family.
inline std::string GameFont() {
    if (testing::GameFixture::HasAssets()) {
        SceneAssets::Open(testing::GameFixture::AssetPath());
        if (auto bytes = SceneAssets::FontBytes()) return *bytes;
    }
    std::ifstream in("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Table = std::map<std::string, std::string>;  // term -> text

// Every built-in language's terms.
inline std::map<std::string, Table> Tables() {
    std::map<std::string, Table> tables;
    for (const auto& [language, json] : GameTexts::BuiltInTables()) {
        const nlohmann::json document = nlohmann::json::parse(json);
        for (const auto& [key, value] : document.items())
            if (value.is_string()) tables[language][key] = value.get<std::string>();
    }
    return tables;
}

}  // namespace tp::render
