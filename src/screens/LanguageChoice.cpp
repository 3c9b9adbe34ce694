/*
 * Changes the game's language while its scene is on screen. Choose notes the old language,
 * installs and stores the new one, then turns the old language's table inside out, from text to
 * term, and walks the scene tree replacing the texts it recognises. TagTerm makes that walk surer:
 * it leaves a TermText mark on a label, so that the label is found by its term and not by a
 * search. StartLanguage reads back what Choose stored, and both accept only codes that Languages
 * lists.
 */
#include "screens/LanguageChoice.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "screens/GameTexts.h"

namespace tp::LanguageChoice {

namespace {
using Terms = std::map<std::string, std::string>;  // text -> term

// Every text of `language`'s table, plain and in capitals (as the menu's labels show them), to its term;
// `texts` gets the table itself.
Terms TermsOf(const std::string& language, std::map<std::string, bool>& upper,
              std::map<std::string, std::string>& texts) {
    Terms terms;
    for (const auto& [code, json] : GameTexts::BuiltInTables()) {
        if (code != language) continue;
        // With exceptions turned off, a table that does not parse gives a value that is no object,
        // so both maps stay empty and no text is matched.
        const nlohmann::json table = nlohmann::json::parse(json, nullptr, false);
        if (!table.is_object()) return terms;
        for (const auto& [key, value] : table.items()) {
            if (!value.is_string()) continue;
            const std::string text = value.get<std::string>(), capitals = GameTexts::ToUpper(text);
            texts[key] = text;
            // emplace keeps the entry already there, so when two terms share a text, the first one
            // met stands for both.
            terms.emplace(text, key);
            // Only a capitals form that is new gets the flag. A text such as "OK" equals its own
            // capitals and went in on the line before, so its translation is not forced into
            // capitals.
            if (terms.emplace(capitals, key).second) upper[capitals] = true;
        }
    }
    return terms;
}

bool HasLetter(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters. The casts
        // matter because isalpha is undefined for negative values.
        return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    });
}

// The start of `text` before `termText` (or its capitals), when that start holds no letter.
std::optional<std::pair<std::string, bool>> PrefixBefore(const std::string& text,
                                                         const std::string& termText) {
    // The plain form is tried first. For "+1 HINT" and the term text "Hint" it fails, then "HINT"
    // matches the last four of seven bytes, giving the prefix "+1 " and upper = true.
    for (bool upper : {false, true}) {
        const std::string shown = upper ? GameTexts::ToUpper(termText) : termText;
        // An empty text would match the end of anything, and the size test keeps the unsigned
        // subtraction from wrapping.
        if (shown.empty() || text.size() < shown.size() ||
            text.compare(text.size() - shown.size(), shown.size(), shown) != 0)
            continue;
        const std::string prefix = text.substr(0, text.size() - shown.size());
        if (!HasLetter(prefix)) return std::make_pair(prefix, upper);
    }
    return std::nullopt;
}

// A text showing a term of `from` takes its text in the current language: by its mark while the text is
// still the marked term's (a label whose text code changed later is matched afresh), else by its text.
void Retranslate(Engine& engine, GameObject* o, const Terms& terms, const std::map<std::string, bool>& upper,
                 const std::map<std::string, std::string>& fromTexts) {
    Text* t = o->GetComponent<Text>();
    TermText* mark = o->GetComponent<TermText>();
    if (t && !t->text.empty()) {
        // No mark and a mark with an unknown term both give end(), so `mark` is only dereferenced
        // below once `was` is known to be found.
        const auto was = mark ? fromTexts.find(mark->term) : fromTexts.end();
        const std::string shown =
            was == fromTexts.end() ? "" : (mark->upper ? GameTexts::ToUpper(was->second) : was->second);
        if (was != fromTexts.end() && t->text == mark->prefix + shown) {
            const std::string now = GameTexts::Term(engine, mark->term);
            t->text = mark->prefix + (mark->upper ? GameTexts::ToUpper(now) : now);
        } else {
            // Tries ever shorter tails until the part cut off holds a letter. "+1 Hint" is looked
            // up whole, then as "1 Hint", " Hint" and "Hint", and the last one matches with "+1 "
            // kept in front.
            for (size_t start = 0; start < t->text.size() && !HasLetter(t->text.substr(0, start)); ++start) {
                const auto found = terms.find(t->text.substr(start));
                if (found == terms.end()) continue;
                const std::string now = GameTexts::Term(engine, found->second);
                t->text =
                    t->text.substr(0, start) + (upper.count(found->first) ? GameTexts::ToUpper(now) : now);
                break;
            }
        }
    }
    for (const auto& child : o->children()) Retranslate(engine, child.get(), terms, upper, fromTexts);
}

bool IsGameLanguage(const std::string& code) {
    const std::vector<std::string> all = Languages();
    return std::find(all.begin(), all.end(), code) != all.end();
}
}  // namespace

std::string StartLanguage(Preferences* store, const std::string& systemLanguage) {
    if (store)
        if (std::optional<std::string> stored = store->GetString(kKey)) {
            // A code that is not among the tables falls through to `systemLanguage`, which is
            // returned as given.
            if (IsGameLanguage(*stored)) return *stored;
            Log::Warning("language: the stored choice '" + *stored + "' is no language of the game; ignored");
        }
    return systemLanguage;
}

std::vector<std::string> Languages() {
    std::vector<std::string> codes;
    for (const auto& [code, json] : GameTexts::BuiltInTables()) codes.push_back(code);
    return codes;
}

std::string Next(const std::string& current) {
    const std::vector<std::string> all = Languages();
    if (all.empty()) return current;
    const auto at = std::find(all.begin(), all.end(), current);
    // An unknown code starts again at the first language, and a lone language is followed by
    // itself.
    return at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
}

void Choose(Engine& engine, const std::string& language) {
    Services* services = engine.services();
    if (!services || !services->localization || !IsGameLanguage(language)) return;
    // Must be read before Install: the texts on screen are still in this language and are matched
    // against its table.
    const std::string from = services->localization->CurrentLanguage();
    GameTexts::Install(*services->localization, language);
    // This comes before the test for an unchanged language, so picking the one already spoken
    // still stores it, and StartLanguage then prefers it to the system's.
    if (Preferences* store = engine.preferences(); store && !store->SetString(kKey, language))
        Log::Error("language: the choice could not be stored; it holds until the game closes");
    if (from == language) return;
    std::map<std::string, bool> upper;
    std::map<std::string, std::string> fromTexts;  // term -> text in `from`
    const Terms terms = TermsOf(from, upper, fromTexts);
    for (const auto& root : engine.roots()) Retranslate(engine, root.get(), terms, upper, fromTexts);
}

void TagTerm(Text& label) {
    // Call this straight after filling the label, as another lookup in between would replace the
    // last term.
    const auto& [term, text] = GameTexts::LastTerm();
    if (term.empty()) return;
    // A label that does not end in the term's text gets no mark, and Retranslate then falls back
    // on searching by text.
    if (const auto prefix = PrefixBefore(label.text, text)) {
        auto* mark = label.gameObject()->AddComponent<TermText>();
        mark->term = term;
        mark->prefix = prefix->first;
        mark->upper = prefix->second;
    }
}

}  // namespace tp::LanguageChoice
