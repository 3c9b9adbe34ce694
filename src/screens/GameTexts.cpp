/*
 * Looks up texts by key in the engine's localization service and loads the built-in tables on
 * first need. Install and Term both go through EnsureTables, so either may come first. Each lookup
 * that reaches the service also leaves its key and text in a per-thread slot, which LastTerm
 * exposes until the next lookup overwrites it.
 */
#include "screens/GameTexts.h"

#include "platform/Engine.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"

namespace tp {

// Generated at build time from assets/localization/*.json.
namespace GeneratedLocalization {
const std::vector<std::pair<std::string, std::string_view>>& Tables();
}

namespace GameTexts {

const std::vector<std::pair<std::string, std::string_view>>& BuiltInTables() {
    return GeneratedLocalization::Tables();
}

namespace {
// Loads the tables into a table localization that lacks them; true when it has them afterwards.
bool EnsureTables(Localization& localization) {
    auto* tables = dynamic_cast<TableLocalization*>(&localization);
    if (!tables) return false;
    // The default language stands for the whole set: once it is present, no table is loaded again.
    if (tables->HasLanguage(TableLocalization::kDefaultLanguage)) return true;
    // Loading ends on the language that was current before; Install then makes its own choice on
    // top.
    const std::string keep = tables->CurrentLanguage();
    for (const auto& [language, json] : BuiltInTables()) tables->LoadTable(language, json);
    tables->SetLanguage(keep);
    return true;
}
}  // namespace

std::string Install(Localization& localization, const std::string& systemLanguage) {
    if (!EnsureTables(localization)) return localization.CurrentLanguage();
    // The cast holds because EnsureTables returns true only after its dynamic_cast has succeeded.
    return static_cast<TableLocalization&>(localization).SetLanguage(systemLanguage);
}

namespace {
std::pair<std::string, std::string>& Last() {
    thread_local std::pair<std::string, std::string> last;  // each engine builds on its own thread
    return last;
}
}  // namespace

const std::pair<std::string, std::string>& LastTerm() {
    return Last();
}

std::string Term(Engine& engine, const std::string& key) {
    Services* services = engine.services();
    // Without a service the key is returned and the last term stays as it was.
    if (!services || !services->localization) return key;
    EnsureTables(*services->localization);
    std::string text = services->localization->Term(key);
    Last() = {key, text};
    return text;
}

std::string Term(const std::string& key) {
    Engine* engine = Engine::Current();
    return engine ? Term(*engine, key) : key;
}

std::string ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < text.size()) {
            // Two-byte letters: U+00E0..U+00FE (not U+00F7) map down by 0x20; in U+0100..U+017F the
            // lower case letter is mostly the odd neighbour of its capital.
            const auto d = static_cast<unsigned char>(text[i + 1]);
            // Joins the payload bits of both bytes: C3 A9 gives U+00E9, which becomes U+00C9 and
            // is written back as C3 89.
            unsigned code = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
            if (code >= 0xE0 && code <= 0xFE && code != 0xF7) {
                code -= 0x20;
            } else if (code >= 0x100 && code <= 0x137 && (code & 1u)) {
                // Odd to even, as U+0101 to U+0100.
                code -= 1;
            } else if (code >= 0x139 && code <= 0x148 && !(code & 1u)) {
                // The pairing is shifted in this range, so the even code is the lower case one:
                // U+0142 becomes U+0141.
                code -= 1;
            } else if (code >= 0x14A && code <= 0x177 && (code & 1u)) {
                code -= 1;
            } else if (code == 0x17A || code == 0x17C || code == 0x17E) {
                code -= 1;
            }
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
            // The second byte is already written, so the loop must step over it.
            ++i;
        } else {
            // Other bytes pass unchanged, including a lead byte that ends the text.
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace GameTexts
}  // namespace tp
