/*
 * Takes a snapshot of the board and lists the sets of equal tiles that the path rules connect.
 * SeeBoard copies the faces into a flat grid, row after row, with a negative value for an empty
 * cell; FindSets then works on that copy alone, searching for triples in Link mode and for pairs
 * otherwise. Both searches try each combination of equal faces once, ask the path finders whether
 * it connects, and record the turns and cells of the route. The snapshot does not follow the
 * board, so a changed board needs a new one.
 */
#include "BoardSight.h"

#include <algorithm>
#include <set>

#include "board/BoardController.h"
#include "board/BombEffect.h"
#include "board/GameTile.h"
#include "board/PathFinding.h"
#include "board/PathFindingClassic.h"
#include "board/PathQueries.h"
#include "game_data/GameData.h"
#include "platform/render/Renderers.h"

namespace tp::lab {

namespace {

bool Contains(const std::vector<int2>& cells, int2 cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The sight as the path questions read it, with `selected` as the selection.
BoardPathView View(const BoardSight& sight, const std::vector<int2>& selected) {
    // The lambda holds references to the sight and the selection, so both must outlive the view;
    // callers therefore keep the selection in a named local. Index 19 on a grid 8 wide is cell (3,
    // 2).
    return BoardPathView{sight.gridSize, [&sight, &selected](int32_t index) {
                             const int32_t face = sight.faceAt[static_cast<size_t>(index)];
                             if (face < 0) return PathCell{};
                             const int2 cell{index % sight.gridSize.x, index / sight.gridSize.x};
                             return PathCell{true, face, false, Contains(selected, cell)};
                         }};
}

// Lists the occupied cells row by row; the searches inherit this order, and with it the order of
// their results.
std::vector<int2> Tiles(const BoardSight& sight) {
    std::vector<int2> out;
    const int32_t count = sight.gridSize.x * sight.gridSize.y;
    for (int32_t index = 0; index < count; ++index)
        if (sight.faceAt[static_cast<size_t>(index)] >= 0)
            out.push_back({index % sight.gridSize.x, index / sight.gridSize.x});
    return out;
}

// Compares each step with the one before: (0,0), (1,0), (2,0), (2,1) has one turn. Step length
// counts too, so the cells must be evenly spaced. Fewer than three cells give 0.
int32_t Turns(const std::vector<int2>& path) {
    int32_t turns = 0;
    for (size_t i = 2; i < path.size(); ++i) {
        const int2 a{path[i - 1].x - path[i - 2].x, path[i - 1].y - path[i - 2].y};
        const int2 b{path[i].x - path[i - 1].x, path[i].y - path[i - 1].y};
        if (a != b) ++turns;
    }
    return turns;
}

// The Link second-tap test: the first tile reaches the second through empty cells and through tiles of its
// face that it reaches itself.
bool LinkSecondTapPasses(const BoardSight& sight, const std::vector<int2>& tiles, PathFinding& pathFinding,
                         int2 first, int2 second) {
    const std::vector<int2> selected{first};
    const BoardPathView view = View(sight, selected);
    std::vector<int2> obstacles;
    for (const int2 tile : tiles) {
        if (tile == first) continue;
        // The cheap face comparison comes first and spares the path query for tiles of other
        // faces. A tile of the right face that the first cannot reach blocks like any other.
        if (sight.Face(tile) != sight.Face(first) ||
            CheckIsTwoTileConectable(view, pathFinding, first, tile).empty())
            obstacles.push_back(tile);
    }
    std::vector<int2> path;
    pathFinding.FindPath(first, second, path, obstacles, sight.gridSize);
    return !path.empty();
}

void FindLinkSets(const BoardSight& sight, std::vector<FoundSet>& out) {
    const std::vector<int2> tiles = Tiles(sight);
    PathFinding pathFinding;
    std::set<int32_t> faces;
    for (const int2 tile : tiles) faces.insert(sight.Face(tile));
    for (const int32_t face : faces) {
        std::vector<int2> same;
        for (const int2 tile : tiles)
            if (sight.Face(tile) == face) same.push_back(tile);
        // Rising indices visit each triple once: four tiles of a face give four triples.
        for (size_t i = 0; i < same.size(); ++i)
            for (size_t j = i + 1; j < same.size(); ++j)
                for (size_t k = j + 1; k < same.size(); ++k) {
                    const std::vector<int2> three{same[i], same[j], same[k]};
                    const BoardPathView view = View(sight, three);
                    std::vector<std::vector<int2>> paths{
                        CheckIsTwoTileConectable(view, pathFinding, three[0], three[1]),
                        CheckIsTwoTileConectable(view, pathFinding, three[0], three[2]),
                        CheckIsTwoTileConectable(view, pathFinding, three[1], three[2])};
                    if (std::any_of(paths.begin(), paths.end(), [](auto& p) { return p.empty(); })) continue;
                    // Any tile may come last; the first two must pass the second-tap test.
                    static constexpr int kOrders[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
                    // Each order puts a different tile last. The first order that passes is
                    // recorded, and the break keeps the triple from being listed again.
                    for (const auto& order : kOrders) {
                        const int2 a = three[order[0]], b = three[order[1]], c = three[order[2]];
                        if (!LinkSecondTapPasses(sight, tiles, pathFinding, a, b)) continue;
                        // Two links are enough to join three tiles, so the two shortest count: of
                        // paths with 3, 5 and 6 cells, those with 3 and 5. The orders index tiles,
                        // not paths, so sorting does not disturb them.
                        std::stable_sort(paths.begin(), paths.end(),
                                         [](auto& p, auto& q) { return p.size() < q.size(); });
                        FoundSet set{{a, b, c}, Turns(paths[0]) + Turns(paths[1]), 0, false};
                        // A cell on both paths counts once: 3 and 4 cells with one in common make
                        // 6.
                        std::set<std::pair<int32_t, int32_t>> cells;
                        for (size_t p = 0; p < 2; ++p)
                            for (const int2 cell : paths[p]) cells.insert({cell.x, cell.y});
                        set.pathCells = static_cast<int32_t>(cells.size());
                        set.hasBomb = sight.hasBomb && Contains(three, sight.bombCell);
                        out.push_back(std::move(set));
                        break;
                    }
                }
    }
}

void FindClassicPairs(const BoardSight& sight, std::vector<FoundSet>& out) {
    const std::vector<int2> tiles = Tiles(sight);
    PathFindingClassic pathFinding;
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            const int2 first = tiles[i], second = tiles[j];
            if (sight.Face(first) != sight.Face(second)) continue;
            // As the pair test: every tile but the selected first one blocks.
            std::vector<int2> obstacles;
            for (const int2 tile : tiles)
                if (tile != first) obstacles.push_back(tile);
            std::vector<int2> path;
            if (!pathFinding.FindPath(first, second, path, obstacles, sight.gridSize)) continue;
            // Each corner closes one segment and opens the next, so it is listed twice.
            std::set<std::pair<int32_t, int32_t>> cells;
            int32_t corners = 0;
            // A failed insert therefore marks a corner: the path A, B, B, C gives one corner and
            // three cells.
            for (const int2 cell : path)
                if (!cells.insert({cell.x, cell.y}).second) ++corners;
            FoundSet set{{first, second}, corners, static_cast<int32_t>(cells.size()), false};
            set.hasBomb = sight.hasBomb && (first == sight.bombCell || second == sight.bombCell);
            out.push_back(std::move(set));
        }
}

}  // namespace

int32_t BoardSight::TileCount() const {
    return static_cast<int32_t>(
        std::count_if(faceAt.begin(), faceAt.end(), [](int32_t f) { return f >= 0; }));
}

int32_t BoardSight::DistinctFaces() const {
    std::set<int32_t> faces;
    for (const int32_t face : faceAt)
        if (face >= 0) faces.insert(face);
    return static_cast<int32_t>(faces.size());
}

BoardSight SeeBoard(const BoardController& board) {
    BoardSight sight;
    sight.gridSize = {board.maxColumn, board.maxRow};
    sight.link = board.IsLink();
    // Every cell starts empty, so one without a tile, or whose tile is being cleaned, stays at -1.
    sight.faceAt.assign(static_cast<size_t>(std::max(0, board.maxColumn * board.maxRow)), -1);
    for (int32_t row = 0; row < board.maxRow; ++row)
        for (int32_t column = 0; column < board.maxColumn; ++column) {
            const GameTile* tile = board.TileAt(column, row);
            if (tile && !tile->isCleaning)
                sight.faceAt[static_cast<size_t>(column + row * board.maxColumn)] = tile->tileType;
        }
    // Only the first bomb tile that is not being cleaned is reported.
    for (const GameTile* tile : board.bombTileList) {
        if (!tile || tile->isCleaning) continue;
        sight.hasBomb = true;
        sight.bombCell = {tile->column, tile->row};
        const GameData* gd = GameData::instance;
        // The bar's own fill is preferred; without a bar the share comes from the effect's time,
        // so 15 of 60 gives 25. The limit must be positive to divide by, and the cast drops any
        // fraction. With neither source the field keeps its default.
        if (tile->bombEffect && tile->bombEffect->barImg)
            sight.bombFillPercent = static_cast<int32_t>(tile->bombEffect->barImg->fillAmount * 100.0f);
        else if (tile->bombEffect && gd && gd->currentLvBombTime > 0)
            sight.bombFillPercent = static_cast<int32_t>(tile->bombEffect->time * 100.0f /
                                                         static_cast<float>(gd->currentLvBombTime));
        break;
    }
    return sight;
}

std::vector<FoundSet> FindSets(const BoardSight& sight) {
    std::vector<FoundSet> out;
    // A grid without cells gives an empty list before either search starts.
    if (sight.gridSize.x < 1 || sight.gridSize.y < 1) return out;
    if (sight.link)
        FindLinkSets(sight, out);
    else
        FindClassicPairs(sight, out);
    return out;
}

}  // namespace tp::lab
