// Localized texts: the text of a term by key in the current language.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tp {

class Localization {
public:
    virtual ~Localization() = default;
    // Text of `key` in the current language, else in the default language, else the key itself.
    virtual std::string Term(const std::string& key) const = 0;
    // Language code of the texts returned now (for example "en").
    virtual std::string CurrentLanguage() const = 0;
};

// Localization from one table of terms per language, each loaded from JSON text {"term": "text", ...}.
class TableLocalization final : public Localization {
public:
    static constexpr const char* kDefaultLanguage = "en";

    // Adds or replaces the table of `language`; false (table unchanged, error logged) unless the text is
    // one JSON object whose values are all strings.
    bool LoadTable(const std::string& language, std::string_view jsonText);
    // Picks the table for a system or browser language ("de-AT" and "de_AT" fall back to "de"), else the
    // default language; returns the language chosen.
    std::string SetLanguage(const std::string& language);
    // Whether a table for exactly `language` is loaded.
    bool HasLanguage(const std::string& language) const;

    std::string Term(const std::string& key) const override;
    std::string CurrentLanguage() const override;

private:
    std::map<std::string, std::map<std::string, std::string>> tables_;
    std::string current_ = kDefaultLanguage;
};

}  // namespace tp
