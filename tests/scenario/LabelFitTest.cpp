// Every label box of the game's scenes, with the text of its term in every language: drawn with the game's
// font and the renderer's fitting (wrap first, then shrink to a floor), no text runs out of its box, and none
// is drawn smaller than a phone reads: 12 CSS px on a 390 x 844 phone, where the 1080-unit canvas fits the
// 390 px width.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/Headless.h"
#include "platform/render/Renderers.h"
#include "render/FontAtlas.h"
#include "render/TextFit.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameTexts.h"
#include "support/GameFixture.h"

namespace tp::render {
namespace {

// The game's font from the start archive, else Debian's copy of the same family.
std::string GameFont() {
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

// 12 CSS px in design units on a 390 px wide phone.
constexpr float kMinReadableSize = 12.0f * 1080.0f / 390.0f;

std::map<std::string, Table> Tables() {
    std::map<std::string, Table> tables;
    for (const auto& [language, json] : GameTexts::BuiltInTables()) {
        const nlohmann::json document = nlohmann::json::parse(json);
        for (const auto& [key, value] : document.items())
            if (value.is_string()) tables[language][key] = value.get<std::string>();
    }
    return tables;
}

struct Box {
    std::string path;
    float width, height, fontSize;
    bool upper;  // the label shows its term in capitals
    std::string term;
    bool designerTool;  // the level editor: not a player's screen, not held to the phone's reading size
};

bool InLevelEditor(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->name == "LevelEditor") return true;
    return false;
}

void CollectTexts(const GameObject* o, std::vector<const Text*>& out) {
    if (auto* t = o->GetComponent<Text>()) out.push_back(t);
    for (const auto& c : o->children()) CollectTexts(c.get(), out);
}

TEST(LabelFit, EveryTermFitsEveryLabelBoxItAppearsInInEveryLanguage) {
    FontAtlas font;
    ASSERT_TRUE(font.Load(GameFont()));
    const std::map<std::string, Table> tables = Tables();
    ASSERT_TRUE(tables.count("en"));
    ASSERT_GE(tables.size(), 4u);

    // The label boxes of the scenes as built in English, each with the term it shows.
    Headless h;
    GameTexts::Install(*h.services().localization, "en");
    RegisterScenes(h.engine());
    h.LoadScene("Game");
    h.StepFrame();
    std::vector<const Text*> texts;
    for (const auto& root : h.engine().roots()) CollectTexts(root.get(), texts);
    std::vector<Box> boxes;
    for (const Text* t : texts) {
        for (const auto& [key, english] : tables.at("en")) {
            const bool plain = t->text == english, upper = t->text == GameTexts::ToUpper(english);
            if (!plain && !upper) continue;
            const Vec2 size = t->transform().size;
            boxes.push_back({t->gameObject()->Path(), size.x, size.y, t->fontSize, upper && !plain, key,
                             InLevelEditor(t->gameObject())});
        }
    }
    ASSERT_GE(boxes.size(), 10u) << "the scenes show their terms";
    // Texts that are no term (numbers, a level, a count) are set at a size a phone reads too.
    for (const Text* t : texts) {
        if (InLevelEditor(t->gameObject())) continue;
        EXPECT_GE(t->fontSize, kMinReadableSize) << t->gameObject()->Path() << " \"" << t->text << "\"";
    }

    std::set<std::string> termsSeen;
    int checked = 0;
    for (const Box& box : boxes) {
        termsSeen.insert(box.term);
        for (const auto& [language, table] : tables) {
            const auto found = table.find(box.term);
            if (found == table.end()) continue;
            const std::string text = box.upper ? GameTexts::ToUpper(found->second) : found->second;
            const FittedText fitted = FitText(font, text, box.fontSize, box.width, box.height);
            ++checked;
            EXPECT_FALSE(Overflows(font, fitted, box.width, box.height))
                << language << " \"" << text << "\" in " << box.path << " (" << box.width << " x "
                << box.height << ", size " << box.fontSize << ")";
            EXPECT_GE(fitted.size, box.fontSize * kMinFontScale - 1e-3f);
            if (!box.designerTool) {
                EXPECT_GE(fitted.size, kMinReadableSize)
                    << language << " \"" << text << "\" in " << box.path << " is drawn at " << fitted.size;
            }
        }
    }
    std::cout << checked << " term boxes checked, " << termsSeen.size() << " terms\n";
}

// How to play: on each page, in every language, the rule is drawn at least as large as every line under it.
TEST(LabelFit, TheRuleOfHowToPlayReadsAtLeastAsLargeAsTheLinesUnderIt) {
    FontAtlas font;
    ASSERT_TRUE(font.Load(GameFont()));
    auto drawnSize = [&](const Text& t) {
        const Vec2 size = t.transform().size;
        return FitText(font, t.text, t.fontSize, size.x, size.y).size;
    };
    for (const auto& [language, json] : GameTexts::BuiltInTables()) {
        Headless h;
        GameTexts::Install(*h.services().localization, language);
        RegisterScenes(h.engine());
        h.LoadScene("Game");
        h.StepFrame();
        GameObject* panel = h.engine().FindObject("MainMenu")->Find("MenuPopupCanvas/HowToPlayPanel");
        ASSERT_NE(panel, nullptr);
        for (const char* page : {"LinkPage", "ClassicPage"}) {
            GameObject* pageObj = panel->Find(page);
            ASSERT_NE(pageObj, nullptr);
            const Text* rule = pageObj->Find("Rule")->GetComponent<Text>();
            std::vector<const Text*> texts;
            CollectTexts(pageObj, texts);
            ASSERT_GE(texts.size(), 7u);
            for (const Text* t : texts)
                EXPECT_GE(drawnSize(*rule), drawnSize(*t) - 1e-3f)
                    << language << " " << page << ": \"" << t->text << "\" is drawn larger than the rule";
        }
    }
}

TEST(LabelFit, ALongSentenceWrapsFirstAndShrinksOnlyWhenTheWrappedLinesDoNotFit) {
    FontAtlas font;
    ASSERT_TRUE(font.Load(GameFont()));
    const float size = 58;
    const float wordWidth = font.Width("Recommencer", size);
    // A box 80 % as wide: the word shrinks, on one line.
    FittedText shrunk = FitText(font, "Recommencer", size, wordWidth * 0.8f, 120);
    EXPECT_LT(shrunk.size, size);
    EXPECT_GE(shrunk.size, size * kMinFontScale);
    EXPECT_EQ(shrunk.lines.size(), 1u);
    EXPECT_FALSE(Overflows(font, shrunk, wordWidth * 0.8f, 120));
    // A text that fits stays as it is.
    FittedText same = FitText(font, "Go", size, 400, 120);
    EXPECT_EQ(same.size, size);
    // Too long for one line: wrapped at spaces at its own size while the box is tall enough for the lines.
    const std::string sentence = "Watch a short video to get one more piece";
    FittedText wrapped = FitText(font, sentence, size, wordWidth, 600);
    EXPECT_FLOAT_EQ(wrapped.size, size);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_FALSE(Overflows(font, wrapped, wordWidth, 600));
    // A box too low for the wrapped lines: smaller, wrapped again, as large as fits.
    const float low = BlockHeight(font, 2, size);
    FittedText smaller = FitText(font, sentence, size, wordWidth * 1.5f, low);
    EXPECT_LT(smaller.size, size);
    EXPECT_GE(smaller.size, size * kMinFontScale);
    EXPECT_FALSE(Overflows(font, smaller, wordWidth * 1.5f, low));
    EXPECT_TRUE(Overflows(font, FitText(font, sentence, smaller.size * 1.02f, wordWidth * 1.5f, 0), wordWidth * 1.5f, low))
        << "a little larger would not fit";
    // Far too long even at the floor: drawn at the floor, wrapped, and reported as running out.
    FittedText floor = FitText(font, sentence, size, wordWidth, BlockHeight(font, 1, size));
    EXPECT_FLOAT_EQ(floor.size, size * kMinFontScale);
    EXPECT_TRUE(Overflows(font, floor, wordWidth, BlockHeight(font, 1, size)));
}

}  // namespace
}  // namespace tp::render
