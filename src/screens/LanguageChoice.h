// The player's choice of language. The game speaks the system's (or the browser's) language until the player
// picks one with the language button of the menu's settings; the pick is kept in the preferences store under
// its own key, "language" (a language code of the game's tables), not in the player record, so the record
// stays exactly what every build reads and writes.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace tp {

class Engine;
class Preferences;
class Text;

// The term a label shows: after a prefix without letters ("+1 "), the term's text, in capitals or not.
class TermText : public Component {
public:
    std::string term;
    std::string prefix;
    bool upper = false;
};

namespace LanguageChoice {
inline constexpr const char* kKey = "language";

// The language to start in: the stored choice when it is one of the game's, else `systemLanguage`.
std::string StartLanguage(Preferences* store, const std::string& systemLanguage);
// The game's languages, in the order the language button steps through them.
std::vector<std::string> Languages();
// The language after `current` in that order, wrapping round.
std::string Next(const std::string& current);
// The player picks `language`: it is stored (when the engine has a store), the texts switch to it, and every
// text of the scene that shows a term takes the term's text in it.
void Choose(Engine& engine, const std::string& language);
// Marks `label` with the term looked up last (GameTexts::LastTerm) when its text shows that term.
void TagTerm(Text& label);
}  // namespace LanguageChoice

}  // namespace tp
