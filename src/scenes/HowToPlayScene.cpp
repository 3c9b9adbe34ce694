// The "How to play" panel of the main menu: tabs for the two modes, on each page the rule, a drawn example
// of a joined and a refused path on a small board, the props and the bomb, and the calm-motion switch.
#include <string>

#include "board/Props.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/HowToPlayPanel.h"
#include "popups/MainControl.h"
#include "popups/WayBack.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"
#include "screens/GameTexts.h"

namespace tp {
namespace {
using namespace UiKit;

constexpr float kWidth = 920;
constexpr float kHeight = 1560;
constexpr float kCell = 78;  // a cell of the example boards
constexpr float kLine = 14;  // width of a drawn path
constexpr int kColumns = 5;
constexpr int kRows = 3;
constexpr float kBoardX = 215;  // the joined example left, the refused one right, side by side
// Text sizes: the rule reads at least as large as the lines under it; every size wraps in its box before it
// would shrink, and stays above 12 CSS px on a 390 px wide phone (33.2 units).
constexpr float kRuleSize = 42;
constexpr float kLineSize = 36;
constexpr float kFirstPropLineY = -195;  // the props' lines and the bomb's, from the top down
constexpr float kPropLineStep = 100;

const Color kJoined{0.13f, 0.55f, 0.20f, 1};
const Color kRefused{0.75f, 0.15f, 0.15f, 1};

std::string T(SceneContext& ctx, const char* term) {
    return GameTexts::Term(ctx.engine, term);
}

// Columns run from 0 to 4 and rows from 0 to 2.
struct Cell {
    int column, row;  // row 0 at the top
};

// A path through cell centres, drawn segment by segment; a refused one ends at a cross.
struct Path {
    std::vector<Cell> points;
    bool refused = false;
};

// One example board: plates where tiles stand, the set's tiles with the star face, and its paths in drawing
// order.
struct Board {
    std::vector<Cell> tiles;
    std::vector<Cell> stars;
    std::vector<Path> paths;
};

// Centres the grid on its node and turns rows, which count downwards, into y, which grows upwards:
// cell {4, 0} lies at x = (4 - 2) * 84 = 168, y = (1 - 0) * 84 = 84.
Vec3 CentreOf(Cell c) {
    return {(static_cast<float>(c.column) - (kColumns - 1) / 2.0f) * kCell,
            ((kRows - 1) / 2.0f - static_cast<float>(c.row)) * kCell, 0};
}

void Plate(Engine& e, GameObject* parent, Cell c, bool star) {
    GameObject* plate = Node(e, star ? "StarTile" : "Tile", parent, CentreOf(c), {kCell - 6, kCell - 6});
    AddImage(plate, "tilePlate", Color::White(), Palette::kPanel)->raycastTarget = false;
    ImageNode(e, "Rim", plate, {0, 0, 0}, {kCell - 6, kCell - 6}, "tileFrame", Color::White(),
              {0.89f, 0.66f, 0.40f, 1})
        ->raycastTarget = false;
    if (star) IconNode(e, plate, {0, 0, 0}, kCell * 0.62f, "star", Color::White());
}

// Draws the board and returns its path segments in drawing order; `cross` gets the refused path's cross.
std::vector<Image*> DrawBoard(SceneContext& ctx, GameObject* parent, const char* name, float x, float y,
                              const Board& b, GameObject** cross) {
    Engine& e = ctx.engine;
    GameObject* grid = Node(e, name, parent, {x, y, 0}, {kColumns * kCell, kRows * kCell});
    ImageNode(e, "Back", grid, {0, 0, 0}, {kColumns * kCell + 16, kRows * kCell + 16}, "white",
              {0.98f, 0.93f, 0.83f, 1}, {0.98f, 0.93f, 0.83f, 1})
        ->raycastTarget = false;
    for (Cell c : b.tiles) Plate(e, grid, c, false);
    for (Cell c : b.stars) Plate(e, grid, c, true);
    std::vector<Image*> segments;
    for (const Path& path : b.paths) {
        const Color colour = path.refused ? kRefused : kJoined;
        for (size_t i = 1; i < path.points.size(); ++i) {
            const Vec3 p = CentreOf(path.points[i - 1]), q = CentreOf(path.points[i]);
            const bool across = p.y == q.y;
            const Vec3 mid{(p.x + q.x) / 2, (p.y + q.y) / 2, 0};
            const Vec2 size =
                across ? Vec2{std::abs(q.x - p.x) + kLine, kLine} : Vec2{kLine, std::abs(q.y - p.y) + kLine};
            Image* s =
                ImageNode(e, path.refused ? "RefusedPath" : "Path", grid, mid, size, "white", colour, colour);
            s->raycastTarget = false;
            s->type = Image::Type::Filled;
            s->fillMethod = across ? Image::FillMethod::Horizontal : Image::FillMethod::Vertical;
            s->fillAmount = 1;
            segments.push_back(s);
        }
        if (path.refused && !path.points.empty()) {
            GameObject* mark = Node(e, "Refused", grid, CentreOf(path.points.back()), {64, 64});
            IconNode(e, mark, {0, 0, 0}, 64, "iconClose", kRefused);
            *cross = mark;
        }
    }
    return segments;
}

// A prop or the bomb: its icon on a chip of its button's colour, and what it does.
void PropLine(SceneContext& ctx, GameObject* parent, float y, const char* icon, const char* chip,
              Color fallback, const char* term) {
    Engine& e = ctx.engine;
    Image* back = ImageNode(e, "Chip", parent, {-kWidth / 2 + 100, y, 0}, {76, 76}, chip ? chip : "",
                            Color::White(), fallback);
    back->raycastTarget = false;
    IconNode(e, back->gameObject(), {0, 0, 0}, chip ? 52 : 70, icon, chip ? Palette::kCream : Color::White());
    TextNode(e, "Text", parent, {70, y, 0}, {kWidth - 260, 96}, T(ctx, term), kLineSize, Palette::kInk, false)
        ->alignment = Text::Align::Left;
}

// Link: any shape joins, and the set is three, each two joined (the two shortest paths are drawn); a tile
// wall that shuts the third away refuses. Classic: a pair joins with at most two turns; the third turn
// refuses.
void Examples(bool link, Board& joined, Board& refused) {
    if (link) {
        joined = {{{1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}},
                  {{0, 0}, {2, 2}, {4, 0}},
                  {{{{0, 0}, {0, 2}, {2, 2}}}, {{{2, 2}, {4, 2}, {4, 0}}}}};
        refused = {{{1, 1}, {3, 0}, {3, 1}, {3, 2}},
                   {{0, 1}, {2, 0}, {4, 1}},
                   {{{{0, 1}, {0, 0}, {2, 0}}}, {{{2, 0}, {2, 1}}, true}}};
    } else {
        joined = {{{2, 0}, {3, 0}, {2, 1}, {3, 1}}, {{0, 0}, {4, 2}}, {{{{0, 0}, {1, 0}, {1, 2}, {4, 2}}}}};
        refused = {
            {{1, 0}, {2, 0}, {3, 0}, {2, 1}}, {{0, 1}, {4, 1}}, {{{{0, 1}, {1, 1}, {1, 2}, {3, 2}}, true}}};
    }
}

void Page(SceneContext& ctx, HowToPlayPanel& panel, int index, GameObject* root) {
    Engine& e = ctx.engine;
    const bool link = index == 0;
    GameObject* page = Node(e, link ? "LinkPage" : "ClassicPage", root, {0, 0, 0}, {kWidth, kHeight});
    TextNode(e, "Rule", page, {0, 385, 0}, {kWidth - 80, 190}, T(ctx, link ? "RULE_LINK" : "RULE_CLASSIC"),
             kRuleSize, Palette::kInk);

    Board joined, refused;
    Examples(link, joined, refused);
    HowToPlayPanel::Example& example = panel.examples[size_t(index)];
    example.joined = DrawBoard(ctx, page, "Joined", -kBoardX, 150, joined, &example.refusedMark);
    example.refused = DrawBoard(ctx, page, "Refused", kBoardX, 150, refused, &example.refusedMark);
    TextNode(e, "JoinedText", page, {-kBoardX, -62, 0}, {kColumns * kCell + 20, 140}, T(ctx, "HOW_LEGAL"),
             kLineSize, Palette::kInk, false);
    TextNode(e, "RefusedText", page, {kBoardX, -62, 0}, {kColumns * kCell + 20, 140},
             T(ctx, link ? "HOW_ILLEGAL_LINK" : "HOW_ILLEGAL_CLASSIC"), kLineSize, Palette::kInk, false);

    // A line per prop, then the bomb's.
    float y = kFirstPropLineY;
    for (const Prop& prop : Props()) {
        PropLine(ctx, page, y, prop.icon, prop.buttonSprite, prop.colour, prop.howToTerm);
        y -= kPropLineStep;
    }
    PropLine(ctx, page, y, "bomb", nullptr, Color::Clear(), "HOW_BOMB");
    panel.pages[size_t(index)] = page;
}

}  // namespace

HowToPlayPanel* BuildHowToPlayPanel(SceneContext& ctx, GameObject* popupCanvas) {
    Engine& e = ctx.engine;
    GameObject* root = Node(e, "HowToPlayPanel", popupCanvas, {0, 0, 0}, {kWidth, kHeight});
    root->SetActive(false);
    auto* panel = root->AddComponent<HowToPlayPanel>();
    ImageNode(e, "Body", root, {0, 0, 0}, {kWidth, kHeight}, "panel", Color::White(), Palette::kPanel)
        ->raycastTarget = true;
    Image* header = ImageNode(e, "Header", root, {0, kHeight / 2 - 10, 0}, {620, 150}, "panelHeader",
                              Color::White(), Palette::kHeader);
    header->raycastTarget = false;
    TextNode(e, "Title", header->gameObject(), {0, 4, 0}, {580, 120}, T(ctx, "HOW_TO_PLAY"), 60,
             Palette::kCream)
        ->outlineColor = {0.55f, 0.25f, 0.05f, 0.6f};

    // The tabs carry the menu's names of the two modes; the one shown is orange and underlined.
    const char* tabTerms[HowToPlayPanel::kPageCount] = {"PLAY", "CLASSIC"};
    for (int i = 0; i < HowToPlayPanel::kPageCount; ++i) {
        Button* tab =
            ButtonNode(e, i == 0 ? "LinkTab" : "ClassicTab", root, {i == 0 ? -200.0f : 200.0f, 545, 0},
                       {370, 124}, "buttonBlue", Palette::kBlue);
        GameObject* selected = ImageNode(e, "Selected", tab->gameObject(), {0, 0, 0}, {370, 124},
                                         "buttonOrange", Color::White(), Palette::kOrange)
                                   ->gameObject();
        selected->GetComponent<Image>()->raycastTarget = false;
        ImageNode(e, "Underline", selected, {0, -40, 0}, {220, 10}, "white", Palette::kCream, Palette::kCream)
            ->raycastTarget = false;
        TextNode(e, "Label", tab->gameObject(), {0, 6, 0}, {340, 84}, GameTexts::ToUpper(T(ctx, tabTerms[i])),
                 50, Palette::kCream);
        tab->AddListener([panel, i] { panel->ShowPage(i); });
        panel->tabs[size_t(i)] = tab;
        panel->tabSelectedMarks[size_t(i)] = selected;
        Page(ctx, *panel, i, root);
    }

    Button* calm =
        ButtonNode(e, "CalmMotionBtn", root, {0, -705, 0}, {620, 124}, "buttonBlue", Palette::kBlue);
    IconNode(e, calm->gameObject(), {-250, 0, 0}, 64, "iconBoxOff", Palette::kCream);
    Image* tick = IconNode(e, calm->gameObject(), {-250, 0, 0}, 64, "iconBoxOn", Palette::kCream);
    TextNode(e, "Label", calm->gameObject(), {40, 2, 0}, {480, 80}, T(ctx, "CALM_MOTION"), 44,
             Palette::kCream);
    panel->calmMotionMark = tick->gameObject();
    calm->AddListener([panel] { panel->CalmMotionBtnClick(); });

    Button* close = ButtonNode(e, "CloseBtn", root, {kWidth / 2 - 70, kHeight / 2 - 70, 0}, {132, 132},
                               "buttonRed", Palette::kRed);
    IconNode(e, close->gameObject(), {0, 0, 0}, 64, "iconClose", Palette::kCream);
    close->gameObject()->AddComponent<MainControl>();  // a page to read: its default action is done
    close->gameObject()->AddComponent<WayBack>();
    close->AddListener([panel] { panel->Close(); });
    return panel;
}

}  // namespace tp
