// The renderer against SDL's software renderer: what it draws lands where the camera puts it, an unchanged
// scene keeps its fingerprint, and once warm a frame allocates nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/services/LocalRewardedAds.h"
#include "render/Renderer.h"

// Counts heap allocations while armed (the whole test binary shares these operators). GCC cannot see that
// these operator new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers (stable sorts) come through the nothrow form.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tp::render {
namespace {

SpritePtr WhiteSprite() {
    Texture t;
    t.name = "white";
    t.width = t.height = 8;
    t.rgba.assign(8 * 8 * 4, 255);
    Sprite s;
    s.texture = MakeTexture(std::move(t));
    s.rect = {0, 0, 8, 8};
    for (float& b : s.border) b = 2;
    return std::make_shared<const Sprite>(std::move(s));
}

std::string FontBytes() {
    std::ifstream in("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.screen().width = 108;
        engine.screen().height = 192;
        surface = SDL_CreateRGBSurfaceWithFormat(0, 108, 192, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<Renderer>(sdl);
        renderer->LoadFont(FontBytes());
        camera = engine.CreateObject("Camera")->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        SpritePtr white = WhiteSprite();
        // A red sprite in the lower left quarter of the design canvas.
        GameObject* s = engine.CreateObject("Sprite");
        s->transform().localPosition = {-270, -480, 0};
        sprite = s->AddComponent<SpriteRenderer>();
        sprite->sprite = white;
        sprite->size = {200, 200};
        sprite->color = {1, 0, 0, 1};
        // A canvas with a sliced image, a half-filled image, a text and a line.
        GameObject* c = engine.CreateObject("Canvas");
        c->AddComponent<Canvas>();
        GameObject* i = engine.CreateObject("Panel", c);
        i->transform().localPosition = {270, 480, 0};
        i->transform().size = {300, 300};
        panel = i->AddComponent<Image>();
        panel->sprite = white;
        panel->type = Image::Type::Sliced;
        panel->color = {0, 0, 1, 1};
        GameObject* f = engine.CreateObject("Fill", c);
        f->transform().size = {200, 200};
        fill = f->AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Radial360;
        fill->fillAmount = 0.5f;
        GameObject* t = engine.CreateObject("Text", c);
        t->transform().localPosition = {0, 700, 0};
        t->transform().size = {1000, 100};
        text = t->AddComponent<Text>();
        text->text = "Level 12: a text wide enough to wrap onto a second line";
        GameObject* l = engine.CreateObject("Line");
        line = l->AddComponent<LineRenderer>();
        line->SetPositions({{-400, 0, 0}, {0, 300, 0}, {400, 0, 0}});
        engine.Frame(1.0f / 60);
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Color PixelAt(int x, int y) {
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    Engine engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    SpriteRenderer* sprite = nullptr;
    Image* panel = nullptr;
    Image* fill = nullptr;
    Text* text = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(RendererTest, DrawsWhereTheCameraFitsTheDesignCanvas) {
    renderer->Draw(engine);
    // 1080 x 1920 design units on 108 x 192 pixels: the sprite's centre (-270, -480) is pixel (27, 144).
    SDL_Color red = PixelAt(27, 144);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 50);
    SDL_Color blue = PixelAt(81, 48);  // the panel at (270, 480)
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 50);
    // The radial fill covers its right half only (clockwise from the top, half way round).
    EXPECT_GT(PixelAt(60, 96).g, 200);
    EXPECT_LT(PixelAt(48, 96).g, 50);
    EXPECT_GT(renderer->stats().items, 4u);
}

TEST_F(RendererTest, APivotIsAFractionFromTheLowerLeftCorner) {
    // Pivot (0, 1): the object's position is the picture's upper-left corner, so it hangs down and right.
    Sprite s = *sprite->sprite;
    s.pivot = {0, 1};
    sprite->sprite = std::make_shared<const Sprite>(s);
    renderer->Draw(engine);
    EXPECT_GT(PixelAt(27 + 5, 144 + 5).r, 200);  // below right of the position
    EXPECT_LT(PixelAt(27 - 5, 144 - 5).r, 50);   // above left stays clear
}

TEST_F(RendererTest, FingerprintFollowsWhatIsShown) {
    uint64_t a = renderer->Fingerprint(engine);
    EXPECT_EQ(renderer->Fingerprint(engine), a);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Every field of every drawable that shows, and where an item is drawn.
    const Change changes[] = {
        {"sprite's picture", [&] { sprite->sprite = WhiteSprite(); }},
        {"sprite's colour", [&] { sprite->color.a = 0.5f; }},
        {"sprite's size", [&] { sprite->size.y += 1; }},
        {"image's picture", [&] { panel->sprite = WhiteSprite(); }},
        {"image's colour", [&] { panel->color.g = 0.5f; }},
        {"image's type", [&] { panel->type = Image::Type::Simple; }},
        {"fill method", [&] { fill->fillMethod = Image::FillMethod::Vertical; }},
        {"fill", [&] { fill->fillAmount = 0.6f; }},
        {"aspect", [&] { panel->preserveAspect = true; }},
        {"text", [&] { text->text = "Level 13"; }},
        {"text's colour", [&] { text->color.r = 0.5f; }},
        {"font size", [&] { text->fontSize += 2; }},
        {"alignment", [&] { text->alignment = Text::Align::Left; }},
        {"bold", [&] { text->bold = true; }},
        {"outline", [&] { text->outlineColor = Color::Black(); }},
        {"line's points", [&] { line->positions[1].y += 1; }},
        {"line in local space", [&] { line->useWorldSpace = false; }},
        {"line's width", [&] { line->width += 1; }},
        {"line's colour", [&] { line->color.b = 0.5f; }},
        {"rectangle", [&] { text->transform().size.x -= 10; }},
        {"pivot", [&] { text->transform().pivot.x = 0; }},
        {"move", [&] { sprite->transform().localPosition.x += 1; }},
        {"hide", [&] { sprite->gameObject()->SetActive(false); }},
    };
    for (const Change& c : changes) {
        uint64_t before = renderer->Fingerprint(engine);
        c.apply();
        EXPECT_NE(renderer->Fingerprint(engine), before) << c.what;
    }
}

TEST_F(RendererTest, TheAdCardCoversTheGameAndShowsItsCloseButtonOnlyAtTheEnd) {
    AdCardLayout layout = LayoutAdCard(108, 192);
    EXPECT_GE(layout.closeButton.x, layout.panel.x);
    EXPECT_LE(layout.closeButton.y + layout.closeButton.h, layout.panel.y + layout.panel.h);
    AdCardState counting{true, 3.2, false};
    renderer->Draw(engine, &counting);
    SDL_Color panel = PixelAt(static_cast<int>(layout.panel.x + 2), static_cast<int>(layout.panel.y + 2));
    EXPECT_GT(panel.r, 240);               // the white card
    SDL_Color outside = PixelAt(27, 144);  // the red sprite, dimmed behind the card
    EXPECT_LT(outside.r, 60);
    // The button's lower left corner: on this small target the body's text reaches down over its top.
    int bx = static_cast<int>(layout.closeButton.x + 1),
        by = static_cast<int>(layout.closeButton.y + layout.closeButton.h - 2);
    EXPECT_GT(PixelAt(bx, by).r, 240);  // no button yet
    AdCardState done{true, 0, true};
    renderer->Draw(engine, &done);
    SDL_Color button = PixelAt(bx, by);
    EXPECT_LT(button.r, 100);
    EXPECT_GT(button.g, 120);
}

TEST_F(RendererTest, AnOpaqueCoverOfTheWholeTargetHidesWhatLiesUnderIt) {
    // A last picture over everything: only when it is opaque, upright and reaches every edge is what lies
    // under it left undrawn.
    struct Case {
        const char* what;
        Vec2 size;
        float alpha;
        float turn;  // degrees
        bool hides;
    };
    const Case cases[] = {
        {"opaque over the whole canvas", {1300, 2100}, 1, 0, true},
        {"translucent", {1300, 2100}, 0.7f, 0, false},
        {"turned", {3000, 3000}, 1, 10, false},
        {"short of the top edge", {1300, 1800}, 1, 0, false},
    };
    GameObject* c = engine.CreateObject("CoverCanvas");
    auto* canvas = c->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 1000;
    GameObject* o = engine.CreateObject("Cover", c);
    auto* cover = o->AddComponent<Image>();
    cover->sprite = sprite->sprite;
    for (const Case& k : cases) {
        o->transform().size = k.size;
        o->transform().localPosition = {0, k.size.y < 2000 ? -200.0f : 0.0f, 0};
        o->transform().localRotationZ = k.turn;
        cover->color = {0, 1, 0, k.alpha};
        engine.Frame(1.0f / 60);
        renderer->Draw(engine);
        SDL_Color red = PixelAt(27, 144);  // where the red sprite lies under the cover
        if (k.hides) {
            EXPECT_EQ(renderer->stats().hidden, renderer->stats().items - 1) << k.what;
            EXPECT_EQ(red.r, 0) << k.what;
            EXPECT_EQ(red.g, 255) << k.what;
        } else {
            EXPECT_EQ(renderer->stats().hidden, 0u) << k.what;
            if (k.alpha < 1) {
                EXPECT_GT(red.r, 40) << k.what;  // shows through
            }
        }
    }
}

TEST_F(RendererTest, AWarmFrameAllocatesNothing) {
    for (int i = 0; i < 3; ++i) renderer->Draw(engine);
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 10; ++i) {
        renderer->Fingerprint(engine);
        renderer->Build(engine);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
}

// The CPU rasteriser's threads grow with the window's pixels: one for the default window, four at most.
TEST(SoftwareRasteriserThreads, NoneUpToTheDefaultWindowThenOnePerWindowOfPixelsUpToFour) {
    struct Case {
        const char* what;
        int width, height, threads;
    } cases[] = {
        {"the default window: drawn on the drawing thread", 540, 960, 0},
        {"a smaller one", 270, 480, 0},
        {"no size", 0, 0, 0},
        {"one pixel row more than the default", 540, 961, 2},
        {"the default window at a pixel ratio of two", 1080, 1920, 4},
        {"a 4K screen", 3840, 2160, 4},
        {"a size whose pixels overflow an int", 100000, 100000, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareRasteriserThreadsFor(c.width, c.height), c.threads) << c.what;
}

}  // namespace
}  // namespace tp::render
