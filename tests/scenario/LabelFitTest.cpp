// Every label box of the game's scenes, with the text of its term in every language: drawn with the game's
// font and the renderer's fitting (wrap first, then shrink to a floor), no text runs out of its box, none
// comes near an icon beside it, and none is drawn smaller than a phone reads: 12 CSS px on a 390 x 844 phone,
// where the 1080-unit canvas fits the 390 px width.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TextFitSupport.h"
#include "platform/render/Renderers.h"
#include "render/FontAtlas.h"
#include "render/TextFit.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameTexts.h"
#include "support/GameFixture.h"
#include "testing/Headless.h"

namespace tp::render {
namespace {

// 12 CSS px in design units on a 390 px wide phone.
constexpr float kMinReadableSize = 12.0f * 1080.0f / 390.0f;
// The least gap between a label as drawn and an icon beside it: 4 CSS px on that phone.
constexpr float kIconClearance = 4.0f * 1080.0f / 390.0f;

struct Area {
    float left, bottom, right, top;
    bool Meets(const Area& o, float margin) const {
        return left < o.right + margin && o.left < right + margin && bottom < o.top + margin &&
               o.bottom < top + margin;
    }
};

Area AreaOf(Vec3 centre, Vec2 size) {
    return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}

struct Box {
    std::string path;
    float width, height, fontSize;
    bool upper;  // the label shows its term in capitals
    std::string term;
    bool designerTool;  // the level editor: not a player's screen, not held to the phone's reading size
    Vec3 at;            // the box's centre in its parent
    Text::Align align;
    std::vector<Area> icons;  // the icons beside the label (its parent's other children), in its parent
};

// The icons a label sits beside: its siblings that draw an icon or carry one (a prop's chip).
std::vector<Area> IconsBeside(const Text& t) {
    std::vector<Area> icons;
    const GameObject* parent = t.gameObject()->parent();
    if (!parent) return icons;
    for (const auto& sibling : parent->children())
        if (sibling.get() != t.gameObject() && (sibling->name == "Icon" || sibling->name == "Chip") &&
            sibling->GetComponent<Image>())
            icons.push_back(AreaOf(sibling->transform().localPosition, sibling->transform().size));
    return icons;
}

// Where the fitted text is drawn in its parent: its widest line across, its lines' height, placed in the box
// as the renderer places it (across by the alignment, centred up and down).
Area DrawnArea(const FontAtlas& font, const FittedText& fitted, const Box& box) {
    float widest = 0;
    for (std::string_view line : fitted.lines) widest = std::max(widest, font.Width(line, fitted.size));
    const float height = BlockHeight(font, fitted.lines.size(), fitted.size);
    float x = box.at.x;
    if (box.align == Text::Align::Left) x = box.at.x - box.width / 2 + widest / 2;
    if (box.align == Text::Align::Right) x = box.at.x + box.width / 2 - widest / 2;
    return AreaOf({x, box.at.y, 0}, {widest, height});
}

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
                             InLevelEditor(t->gameObject()), t->transform().localPosition, t->alignment,
                             IconsBeside(*t)});
        }
    }
    ASSERT_GE(boxes.size(), 10u) << "the scenes show their terms";
    // Labels that are empty as built and get a term's text in play.
    struct Filled {
        const char* path;
        const char* term;
    } filled[] = {{"GameUI/GameScreen/HudCanvas/BottomUI/RuleCaption/Text", "RULE_LINK"},
                  {"GameUI/GameScreen/HudCanvas/BottomUI/RuleCaption/Text", "RULE_CLASSIC"}};
    for (const Filled& later : filled) {
        const Text* t = nullptr;
        for (const Text* candidate : texts)
            if (candidate->gameObject()->Path() == later.path) t = candidate;
        ASSERT_NE(t, nullptr) << later.path;
        boxes.push_back({later.path, t->transform().size.x, t->transform().size.y, t->fontSize, false,
                         later.term, false, t->transform().localPosition, t->alignment, IconsBeside(*t)});
    }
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
            const Area drawn = DrawnArea(font, fitted, box);
            for (const Area& icon : box.icons)
                EXPECT_FALSE(drawn.Meets(icon, kIconClearance))
                    << language << " \"" << text << "\" in " << box.path << " comes within " << kIconClearance
                    << " of its icon";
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
    EXPECT_TRUE(Overflows(font, FitText(font, sentence, smaller.size * 1.02f, wordWidth * 1.5f, 0),
                          wordWidth * 1.5f, low))
        << "a little larger would not fit";
    // Far too long even at the floor: drawn at the floor, wrapped, and reported as running out.
    FittedText floor = FitText(font, sentence, size, wordWidth, BlockHeight(font, 1, size));
    EXPECT_FLOAT_EQ(floor.size, size * kMinFontScale);
    EXPECT_TRUE(Overflows(font, floor, wordWidth, BlockHeight(font, 1, size)));
}

}  // namespace
}  // namespace tp::render
