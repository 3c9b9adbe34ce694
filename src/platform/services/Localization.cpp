/*
 * Keeps one table of terms per language code and looks texts up in them. Codes are normalised on
 * the way in, so loading, choosing and asking agree on spelling. SetLanguage chooses among the
 * tables loaded at that moment, so a better match loaded later needs another call.
 */
#include "platform/services/Localization.h"

#include <cctype>

#include "platform/JsonText.h"
#include "platform/Log.h"

namespace tp {

namespace {
std::string Normalize(const std::string& language) {
    std::string out;
    for (char c : language)
        out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

bool TableLocalization::LoadTable(const std::string& language, std::string_view jsonText) {
    const std::string code = Normalize(language);
    if (code.empty()) {
        Log::Warning("localization: a table needs a language code");
        return false;
    }
    const std::optional<Json> doc = ParseJson(jsonText);
    if (!doc || !doc->is_object()) {
        Log::Warning("localization: the table for '" + code + "' is not a JSON object");
        return false;
    }
    // Filled apart from tables_ and moved in only once every value has passed, so a bad last term
    // leaves an earlier table whole. An empty object is accepted as a table without terms.
    std::map<std::string, std::string> table;
    for (const auto& [key, value] : doc->items()) {
        if (!value.is_string()) {
            Log::Warning("localization: term '" + key + "' of '" + code + "' is not a text");
            return false;
        }
        table[key] = value.get<std::string>();
    }
    tables_[code] = std::move(table);
    return true;
}

// With only "de" loaded, "de_AT" becomes "de-at", misses, and is cut at the first dash to "de".
// "zh-Hant-TW" likewise goes straight to "zh" without trying "zh-hant".
std::string TableLocalization::SetLanguage(const std::string& language) {
    const std::string code = Normalize(language);
    if (tables_.count(code)) {
        current_ = code;
    } else if (auto dash = code.find('-'); dash != std::string::npos && tables_.count(code.substr(0, dash))) {
        current_ = code.substr(0, dash);
    } else {
        current_ = kDefaultLanguage;
    }
    return current_;
}

bool TableLocalization::HasLanguage(const std::string& language) const {
    return tables_.count(Normalize(language)) > 0;
}

std::string TableLocalization::Term(const std::string& key) const {
    for (const std::string& code : {current_, std::string(kDefaultLanguage)}) {
        auto table = tables_.find(code);
        if (table == tables_.end()) continue;
        auto term = table->second.find(key);
        if (term != table->second.end()) return term->second;
    }
    return key;
}

std::string TableLocalization::CurrentLanguage() const {
    return current_;
}

}  // namespace tp
