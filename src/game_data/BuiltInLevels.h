// The texts built into the game from assets/levels/ at build time: the two catalogues enciphered with
// the build's key, and the generator tables as plain JSON.
#pragma once

#include <string_view>

namespace tp::BuiltInLevels {
std::string_view LinkCatalogueText();     // levelTextAsset
std::string_view ClassicCatalogueText();  // levelTextAssetClassic
std::string_view GeneratorTablesText();
}  // namespace tp::BuiltInLevels
