// The game's texts in the player's language. The term tables (assets/localization/<language>.json) are
// built into the game; they are loaded into the engine's localization service the first time a text is
// asked for, or by Install with the language of the system or browser.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp {

class Engine;
class Localization;

namespace GameTexts {
// The built-in tables: (language code, JSON text), English first.
const std::vector<std::pair<std::string, std::string_view>>& BuiltInTables();
// Loads every built-in table into `localization` (when it takes tables) and picks `systemLanguage`
// ("de-AT" falls back to "de", an unknown language to English). Returns the language chosen.
std::string Install(Localization& localization, const std::string& systemLanguage);
// The text of `key` in the current language of `engine`'s localization service (loading the tables first
// when they are not yet there); the key itself without a service.
std::string Term(Engine& engine, const std::string& key);
// The same through the current engine.
std::string Term(const std::string& key);
// The term looked up last and its text: a label made right after from that text knows its term (scenes'
// TextNode tags it), so it can take the term's text in another language even where a language gives two
// terms the same text (German "Weiter" for Resume, Next and Continue).
const std::pair<std::string, std::string>& LastTerm();
// Upper case of a UTF-8 text: ASCII letters and the Latin-1 and Latin Extended-A letters.
std::string ToUpper(std::string_view text);
}  // namespace GameTexts

}  // namespace tp
