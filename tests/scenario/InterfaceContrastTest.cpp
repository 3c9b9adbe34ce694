// Every text of the interface against what lies under it: at least 4.5 : 1, or 3 : 1 for large text,
// as the web's accessibility guidelines ask. The background is found as the renderer would draw it:
// the images on the way from the scene root down to the text, and those of earlier siblings, that
// cover the text's centre, each sampled from its sprite under the text and laid over the one before. A text
// counts as large only at the size it is drawn at in every language (a label that shrinks to fit its box is
// held to the ratio of the size it shrinks to).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "ColourScience.h"
#include "TextFitSupport.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "render/FontAtlas.h"
#include "render/TextFit.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using colour::Rgb;

// The canvas is 1080 design units wide for about 360 points on a phone, three units a point: large
// text is 24 points (72 units), or 18.66 points (56 units) when bold.
constexpr float kLargeText = 72.0f, kLargeBoldText = 56.0f;

// Where an object's rectangle lies, in design units, without the scales: hidden panels sit at scale 0
// until they pop in, and their layout is what they show once open.
struct LayoutBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const {
        return px >= x - width / 2 && px <= x + width / 2 && py >= y - height / 2 && py <= y + height / 2;
    }
};

LayoutBox BoxOf(const GameObject* o) {
    float x = 0, y = 0;
    for (const GameObject* p = o; p; p = p->parent()) {
        x += p->transform().localPosition.x;
        y += p->transform().localPosition.y;
    }
    const Transform& t = o->transform();
    x += (0.5f - t.pivot.x) * t.size.x;
    y += (0.5f - t.pivot.y) * t.size.y;
    return {x, y, t.size.x, t.size.y};
}

struct Layer {
    Rgb colour;
    float alpha;
};

// The image's colour under `area` (the text's box): its sprite's pixels there, alpha-weighted, tinted.
Layer Sample(const Image& image, const LayoutBox& box, const LayoutBox& area) {
    Layer layer{{image.color.r, image.color.g, image.color.b}, image.color.a};
    if (!image.sprite || !image.sprite->texture) return layer;
    const Texture& texture = *image.sprite->texture;
    const Rect& r = image.sprite->rect;
    auto toU = [&](float x) { return std::clamp((x - (box.x - box.width / 2)) / box.width, 0.0f, 1.0f); };
    auto toV = [&](float y) { return std::clamp(((box.y + box.height / 2) - y) / box.height, 0.0f, 1.0f); };
    const int x0 = int(r.x + toU(area.x - area.width / 2) * r.width),
              x1 = int(r.x + toU(area.x + area.width / 2) * r.width);
    const int y0 = int(r.y + toV(area.y + area.height / 2) * r.height),
              y1 = int(r.y + toV(area.y - area.height / 2) * r.height);
    double sr = 0, sg = 0, sb = 0, sa = 0;
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(texture.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(texture.width - 1, x1); ++x, ++n) {
            const uint8_t* p = &texture.rgba[(size_t(y) * texture.width + x) * 4];
            const double w = p[3] / 255.0;
            sr += p[0] / 255.0 * w, sg += p[1] / 255.0 * w, sb += p[2] / 255.0 * w, sa += w;
        }
    if (n == 0 || sa <= 0) return {layer.colour, 0};
    layer.colour = {float(sr / sa) * image.color.r, float(sg / sa) * image.color.g,
                    float(sb / sa) * image.color.b};
    layer.alpha = float(sa / n) * image.color.a;
    return layer;
}

bool Shown(const GameObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

void CollectImages(const GameObject* o, std::vector<const Image*>& out) {
    if (!o->activeSelf()) return;
    if (const auto* image = o->GetComponent<Image>(); image && image->enabled()) out.push_back(image);
    for (const auto& child : o->children()) CollectImages(child.get(), out);
}

// The images drawn before `text` in tree order: each ancestor's own, then its earlier children's.
std::vector<const Image*> ImagesBelow(const Engine& engine, const GameObject* text) {
    std::vector<const GameObject*> path;
    for (const GameObject* p = text; p; p = p->parent()) path.insert(path.begin(), p);
    std::vector<const Image*> images;
    const std::vector<std::unique_ptr<GameObject>>* level = &engine.roots();
    for (const GameObject* step : path) {
        for (const auto& sibling : *level) {
            if (sibling.get() == step) break;
            CollectImages(sibling.get(), images);
        }
        if (step == text) break;
        if (const auto* image = step->GetComponent<Image>(); image && image->enabled())
            images.push_back(image);
        level = &step->children();
    }
    return images;
}

struct Finding {
    std::string path;
    std::string text;
    float ratio, needed;
};

std::string PathOf(const GameObject* o) {
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

void CollectTexts(const GameObject* o, std::vector<const Text*>& out) {
    if (const auto* text = o->GetComponent<Text>()) out.push_back(text);
    for (const auto& child : o->children()) CollectTexts(child.get(), out);
}

// The smallest size `text` is drawn at in its box: its own text, and for a term's label the term's text in
// every language.
float SmallestDrawnSize(const render::FontAtlas& font, const std::map<std::string, render::Table>& tables,
                        const Text& text) {
    const Vec2 box = text.transform().size;
    float smallest = render::FitText(font, text.text, text.fontSize, box.x, box.y).size;
    const render::Table& english = tables.at("en");
    for (const auto& [term, shown] : english) {
        const bool upper = text.text == GameTexts::ToUpper(shown) && text.text != shown;
        if (text.text != shown && !upper) continue;
        for (const auto& [language, table] : tables)
            if (auto found = table.find(term); found != table.end()) {
                const std::string t = upper ? GameTexts::ToUpper(found->second) : found->second;
                smallest = std::min(smallest, render::FitText(font, t, text.fontSize, box.x, box.y).size);
            }
    }
    return smallest;
}

std::vector<Finding> CheckAllTexts(const Engine& engine) {
    render::FontAtlas font;
    EXPECT_TRUE(font.Load(render::GameFont()));
    const std::map<std::string, render::Table> tables = render::Tables();
    std::vector<const Text*> texts;
    for (const auto& root : engine.roots()) CollectTexts(root.get(), texts);
    std::vector<Finding> findings;
    for (const Text* text : texts) {
        const GameObject* o = text->gameObject();
        const LayoutBox area = BoxOf(o);
        Rgb below{1, 1, 1};  // an empty window clears to white
        for (const Image* image : ImagesBelow(engine, o)) {
            const LayoutBox box = BoxOf(image->gameObject());
            if (!box.Contains(area.x, area.y)) continue;
            const Layer layer = Sample(*image, box, area);
            below = colour::Over(layer.colour, layer.alpha, below);
        }
        const Rgb ink = colour::Over({text->color.r, text->color.g, text->color.b}, text->color.a, below);
        float ratio = colour::ContrastRatio(ink, below);
        if (text->outlineColor.a > 0) {
            const Rgb outline =
                colour::Over({text->outlineColor.r, text->outlineColor.g, text->outlineColor.b},
                             text->outlineColor.a, below);
            ratio = std::max(ratio, colour::ContrastRatio(outline, below));
        }
        float scale = 1;
        for (const GameObject* p = o; p; p = p->parent())
            scale *= p->transform().localScale.y != 0 ? std::abs(p->transform().localScale.y) : 1;
        const float size = SmallestDrawnSize(font, tables, *text) * scale;
        const bool large = size >= kLargeText || (text->bold && size >= kLargeBoldText);
        const float needed = large ? 3.0f : 4.5f;
        findings.push_back({PathOf(o) + (Shown(o) ? "" : " (hidden now)"), text->text, ratio, needed});
    }
    return findings;
}

TEST(InterfaceContrast, EveryTextStandsOutFromWhatLiesUnderIt) {
    if (!testing::GameFixture::HasAssets()) GTEST_SKIP() << "needs the built interface art";
    testing::GameFixture game;
    // The main menu, then the game screen with its HUD and panels (hidden ones are checked as laid out).
    std::vector<Finding> all = CheckAllTexts(game.engine());
    game.Enter(GameMode::Link, 1);
    for (Finding& f : CheckAllTexts(game.engine())) all.push_back(std::move(f));
    std::ostringstream failures;
    size_t checked = 0;
    for (const Finding& f : all) {
        ++checked;
        if (f.ratio + 1e-3f < f.needed)
            failures << "  " << f.path << " \"" << f.text << "\": " << f.ratio << " : 1, needs " << f.needed
                     << "\n";
    }
    EXPECT_GT(checked, 20u) << "the scene should hold the menu's, the HUD's and the panels' texts";
    EXPECT_TRUE(failures.str().empty()) << "texts with too little contrast:\n" << failures.str();
}

}  // namespace
}  // namespace tp
