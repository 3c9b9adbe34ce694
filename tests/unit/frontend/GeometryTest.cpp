// The renderer's geometry: filled images cover the asked share of their rectangle, nine-slices keep their
// corners, polylines and quads land where the camera's fit puts them.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Geometry.h"

namespace tp::render {
namespace {

// Sum of the triangles' areas in pixels.
double Area(const Mesh& mesh) {
    double area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const SDL_FPoint& a = mesh.vertices[mesh.indices[i]].position;
        const SDL_FPoint& b = mesh.vertices[mesh.indices[i + 1]].position;
        const SDL_FPoint& c = mesh.vertices[mesh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return area;
}

// One pixel per unit, the camera at the origin of a 400 × 400 target.
ScreenMap UnitMap() {
    return {1.0f, 0, 0, 400, 400};
}

const UvRect kSquare{-50, -50, 50, 50, 0, 1, 1, 0};
const SDL_Color kWhite{255, 255, 255, 255};

struct FillCase {
    FillKind kind;
    float amount;
};

class FilledArea : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledArea, CoversTheAskedShareOfTheRectangle) {
    Mesh mesh;
    AppendFilled(mesh, UnitMap(), Affine{}, kSquare, GetParam().kind, GetParam().amount, kWhite);
    float expected = std::clamp(GetParam().amount, 0.0f, 1.0f) * 100 * 100;
    EXPECT_NEAR(Area(mesh), expected, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FilledArea,
    ::testing::Values(FillCase{FillKind::Horizontal, 0.3f}, FillCase{FillKind::Vertical, 0.7f},
                      // Radial fills by angle: on a square, eighths are also eighths of the area.
                      FillCase{FillKind::Radial360, 0.125f}, FillCase{FillKind::Radial360, 0.375f},
                      FillCase{FillKind::Radial360, 0.5f}, FillCase{FillKind::Radial360, 0.875f},
                      FillCase{FillKind::Radial360, 1.0f}, FillCase{FillKind::Radial360, 0.0f},
                      FillCase{FillKind::Horizontal, 1.5f}, FillCase{FillKind::Vertical, -0.2f}));

TEST(Filled, HorizontalGrowsFromTheLeftAndVerticalFromTheBottom) {
    Mesh h;
    AppendFilled(h, UnitMap(), Affine{}, kSquare, FillKind::Horizontal, 0.25f, kWhite);
    float maxX = -1e9f;
    for (auto& v : h.vertices) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 200 - 50 + 25);  // left edge at pixel 150, a quarter of 100 wide
    Mesh v;
    AppendFilled(v, UnitMap(), Affine{}, kSquare, FillKind::Vertical, 0.25f, kWhite);
    float minY = 1e9f;
    for (auto& p : v.vertices) minY = std::min(minY, p.position.y);
    EXPECT_FLOAT_EQ(minY, 200 + 50 - 25);  // pixels run down: the bottom edge is at 250
}

TEST(Filled, RadialStartsStraightUpAndTurnsClockwise) {
    Mesh mesh;
    AppendFilled(mesh, UnitMap(), Affine{}, kSquare, FillKind::Radial360, 0.25f, kWhite);
    // A quarter turn clockwise from the top covers the upper right quarter only: x >= centre, y <= centre.
    for (auto& v : mesh.vertices) {
        EXPECT_GE(v.position.x, 200 - 1e-3f);
        EXPECT_LE(v.position.y, 200 + 1e-3f);
    }
}

TEST(Filled, RadialEndsOnTheRayOfItsAngle) {
    for (float amount : {0.1f, 0.3f, 0.65f, 0.99f}) {
        Mesh mesh;
        AppendFilled(mesh, UnitMap(), Affine{}, kSquare, FillKind::Radial360, amount, kWhite);
        ASSERT_FALSE(mesh.vertices.empty());
        const SDL_FPoint& end = mesh.vertices.back().position;
        // Clockwise from straight up, in pixels where y runs down.
        float angle = std::atan2(end.x - 200, 200 - end.y);
        if (angle < 0) angle += 2 * 3.14159265f;
        EXPECT_NEAR(angle / (2 * 3.14159265f), amount, 1e-4) << amount;
    }
}

TEST(Sliced, CornersKeepTheirSizeWhileTheCentreStretches) {
    Mesh mesh;
    const float border[4] = {10, 10, 10, 10};
    AppendSliced(mesh, UnitMap(), Affine{}, {-100, -50, 200, 100}, {0, 0, 40, 40}, 40, 40, border, 1, kWhite);
    EXPECT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-3);
    // The first quad is the lower-left corner: 10 × 10 pixels whatever the rectangle's size.
    const SDL_Vertex* v = &mesh.vertices[0];
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 10);
    EXPECT_FLOAT_EQ(v[0].position.y - v[3].position.y, 10);
    EXPECT_FLOAT_EQ(v[0].tex_coord.x, 0);
    EXPECT_FLOAT_EQ(v[1].tex_coord.x, 10.0f / 40);
}

TEST(Sliced, BordersWiderThanTheRectangleShrinkInProportion) {
    Mesh mesh;
    const float border[4] = {30, 0, 10, 0};
    AppendSliced(mesh, UnitMap(), Affine{}, {0, 0, 20, 10}, {0, 0, 40, 40}, 40, 40, border, 1, kWhite);
    EXPECT_NEAR(Area(mesh), 20 * 10, 1e-3);
    // Left : right stays 3 : 1 and the centre column vanishes.
    EXPECT_EQ(mesh.indices.size(), 2u * 6u);
}

TEST(Polyline, SegmentsAndJoinsCoverTheLine) {
    Mesh mesh;
    const SDL_FPoint points[] = {{0, 0}, {100, 0}, {100, 100}};
    AppendPolyline(mesh, points, 3, 10, kWhite);
    // Two 100 × 10 segments plus a disc at the corner that overlaps both.
    double area = Area(mesh);
    EXPECT_GT(area, 2 * 100 * 10);
    EXPECT_LT(area, 2 * 100 * 10 + 3.15 * 25 + 1);
    Mesh none;
    AppendPolyline(none, points, 1, 10, kWhite);
    EXPECT_TRUE(none.Empty());
}

TEST(ScreenMapping, WorldUpIsPixelsDownAndTheCameraFits) {
    // A 540 × 960 window shows the 1080 × 1920 canvas at two units per pixel.
    ScreenMap map{2.0f, 0, 0, 540, 960};
    SDL_FPoint centre = map.ToPixels({0, 0, 0});
    EXPECT_FLOAT_EQ(centre.x, 270);
    EXPECT_FLOAT_EQ(centre.y, 480);
    SDL_FPoint topRight = map.ToPixels({540, 960, 0});
    EXPECT_FLOAT_EQ(topRight.x, 540);
    EXPECT_FLOAT_EQ(topRight.y, 0);
}

TEST(Quad, RotationAndScaleComeFromTheAffine) {
    Mesh mesh;
    Affine world;  // 90 degrees counter-clockwise, scale 2
    world.a = 0;
    world.b = -2;
    world.c = 2;
    world.d = 0;
    AppendQuad(mesh, UnitMap(), world, {0, 0, 10, 5, 0, 1, 1, 0}, kWhite);
    // The local x axis now points up the screen (pixels decrease).
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 200);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.y, 200 - 20);
    EXPECT_NEAR(Area(mesh), 10 * 5 * 4, 1e-3);
}

}  // namespace
}  // namespace tp::render
