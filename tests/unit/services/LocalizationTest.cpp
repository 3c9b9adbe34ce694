/*
 * Checks that a term is looked up in the chosen language, then in English, and then falls back to
 * its own key, and that a system language code is mapped to a loaded table. The fixture loads
 * English and a German table without App_Name before each test, so a test may replace or switch
 * tables freely. A separate table of addresses pins down what IsOpenableUrl accepts.
 */
#include <gtest/gtest.h>

#include "platform/services/Localization.h"
#include "platform/services/UrlOpener.h"

namespace tp {
namespace {

class TableLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loc.LoadTable("en", R"({"App_Name": "Tilepath", "GET": "Get", "LEVEL": "Level"})"));
        ASSERT_TRUE(loc.LoadTable("de", R"({"GET": "Holen", "LEVEL": "Stufe"})"));
    }
    TableLocalization loc;
};

TEST_F(TableLocalizationTest, LooksUpTheCurrentLanguageThenEnglishThenTheKey) {
    EXPECT_EQ(loc.CurrentLanguage(), "en");
    EXPECT_EQ(loc.Term("GET"), "Get");
    EXPECT_EQ(loc.SetLanguage("de"), "de");
    EXPECT_EQ(loc.Term("GET"), "Holen");
    EXPECT_EQ(loc.Term("App_Name"), "Tilepath");  // missing in German
    EXPECT_EQ(loc.Term("NoSuchTerm"), "NoSuchTerm");
}

TEST_F(TableLocalizationTest, ChoosesATableForASystemLanguage) {
    struct Case {
        const char* system;
        const char* chosen;
    };
    // The part after either separator and the letter case are ignored, so de-AT, de_CH and DE all
    // choose de. A language with no table, such as fr-FR, and a blank code choose en.
    for (const Case& c : {Case{"de", "de"}, Case{"de-AT", "de"}, Case{"de_CH", "de"}, Case{"DE", "de"},
                          Case{"fr-FR", "en"}, Case{"", "en"}, Case{"-", "en"}}) {
        EXPECT_EQ(loc.SetLanguage(c.system), c.chosen) << c.system;
        EXPECT_EQ(loc.CurrentLanguage(), c.chosen) << c.system;
    }
}

TEST_F(TableLocalizationTest, ABadTableIsRefusedAndTheOldOneKept) {
    // The refused texts are malformed JSON, valid JSON that is not an object, objects with a value
    // that is not a string, and a complete object followed by extra text.
    for (const char* bad :
         {"", "{", "[1,2]", "\"text\"", R"({"GET": 5})", R"({"GET": {"x": "y"}})", "{\"GET\": \"a\"} x"}) {
        EXPECT_FALSE(loc.LoadTable("de", bad)) << bad;
    }
    loc.SetLanguage("de");
    EXPECT_EQ(loc.Term("GET"), "Holen");
    // The table itself is valid here; the empty language name is what gets it refused.
    EXPECT_FALSE(loc.LoadTable("", "{}"));
}

TEST_F(TableLocalizationTest, ReloadingReplacesTheWholeTable) {
    // The j delimiter is needed because the text contains a closing parenthesis followed by a
    // quote, which would end a plain raw string early.
    ASSERT_TRUE(loc.LoadTable("de", R"j({"LEVEL": "Level (de)"})j"));
    loc.SetLanguage("de");
    EXPECT_EQ(loc.Term("LEVEL"), "Level (de)");
    EXPECT_EQ(loc.Term("GET"), "Get");  // gone from German, so English
}

TEST(UrlOpener, OnlyPlainWebAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c :
         {Case{"https://example.com/tilepath", true}, Case{"http://example.com", true},
          Case{"HTTPS://example.com/a?b=c#d", true}, Case{"https://", false}, Case{"https:///path", false},
          Case{"ftp://example.com", false}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"example.com", false}, Case{"", false},
          Case{"https://a.com/ b", false}, Case{"https://a.com/\"; rm -rf ~", false},
          Case{"https://a.com/`id`", false}, Case{"https://a.com/\n", false},
          Case{"https://a.com/'x'", false}, Case{"https://a.com/\\x", false},
          Case{"https://bücher.de", false}, Case{"-https://a.com", false}}) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
    }
}

}  // namespace
}  // namespace tp
