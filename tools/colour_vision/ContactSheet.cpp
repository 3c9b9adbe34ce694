/*
 * Draws rows of labelled tile faces as a viewer with the chosen vision would see them and writes
 * the sheet as a PNG. WriteContactSheet sizes one RGB canvas from the longest row, then paints
 * back to front: row stripe, label, cell or frame, plate, face. Everything ends in Canvas::Fill,
 * which clips and overwrites, so this order decides what stays visible. Plate and face colours
 * pass through Simulate; labels, stripes and frames do not.
 */
#include "ContactSheet.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace tp::colour {
namespace {

// A face leaves (40 - 36) / 2 = 2 pixels free on each side of its cell.
constexpr int kCell = 40, kFace = 36, kLabelWidth = 250, kPad = 4;

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgb;
    // Parts outside the canvas are skipped. Channels must lie in 0 to 1, since the cast to a byte
    // does not clamp, and rgb must already have its full size.
    void Fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
                uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] = uint8_t(std::lround(c.r * 255)), p[1] = uint8_t(std::lround(c.g * 255));
                p[2] = uint8_t(std::lround(c.b * 255));
            }
    }
};

// The face shrunk by a box filter (alpha-weighted), simulated, laid over the plate.
void DrawFace(Canvas& canvas, int x0, int y0, const FacePixels& face, Vision vision, const Plate& plate) {
    for (int y = 0; y < kFace; ++y) {
        for (int x = 0; x < kFace; ++x) {
            // Neighbouring spans share their borders, so each source pixel counts once: at width
            // 100, x = 0 covers 0 to 1 and x = 1 covers 2 to 4. A face narrower than 36 pixels
            // gets some empty spans.
            const int sx0 = x * face.width / kFace, sx1 = (x + 1) * face.width / kFace;
            const int sy0 = y * face.height / kFace, sy1 = (y + 1) * face.height / kFace;
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n) {
                    const uint8_t* p = &face.rgba[(size_t(sy) * face.width + sx) * 4];
                    // Weighting by alpha keeps the colour stored in transparent pixels from
                    // tinting the edges.
                    const double w = p[3] / 255.0;
                    r += p[0] / 255.0 * w, g += p[1] / 255.0 * w, b += p[2] / 255.0 * w, a += w;
                }
            // An empty span or a fully transparent one leaves the plate as it is and avoids a
            // division by zero below.
            if (n == 0 || a <= 0) continue;
            // Dividing by a undoes the weighting, while a / n is the mean opacity. Both layers are
            // simulated before they are mixed.
            const Rgb seen = Simulate(vision, {float(r / a), float(g / a), float(b / a)});
            canvas.Fill(x0 + x, y0 + y, 1, 1,
                        Over(seen, float(a / n), Simulate(vision, plate.UnderRow(y, kFace))));
        }
    }
}

void DrawLabel(Canvas& canvas, int x0, int y0, const std::string& text) {
    // The buffer is fixed at 64 bytes a quad, so it holds 937 quads; stb_easy_font stops there and
    // a very long label is cut.
    std::vector<char> buffer(60000);
    std::string copy = text;
    const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), int(buffer.size()));
    const float scale = 2.0f;
    for (int q = 0; q < quads; ++q) {
        const float* v =
            reinterpret_cast<const float*>(buffer.data() + q * 4 * 16);  // 4 vertices of 16 bytes
        // Vertices 0 and 2 are opposite corners; a vertex of 16 bytes spans four floats, hence the
        // index 4 * 2.
        const float qx0 = v[0], qy0 = v[1], qx1 = v[4 * 2], qy1 = v[4 * 2 + 1];
        canvas.Fill(x0 + int(qx0 * scale), y0 + int(qy0 * scale), int((qx1 - qx0) * scale),
                    int((qy1 - qy0) * scale), {0.36f, 0.27f, 0.21f});
    }
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<ContactRow>& rows, Vision vision,
                       const Plate& plate) {
    size_t columns = 0;
    for (const ContactRow& row : rows) columns = std::max(columns, row.faces.size());
    // The 28 pixels hold the title line; two rows of ten faces give 250 + 400 + 4 = 654 by 80 + 8
    // + 28 = 116.
    Canvas canvas{kLabelWidth + int(columns) * kCell + kPad, int(rows.size()) * kCell + 2 * kPad + 28, {}};
    canvas.rgb.assign(size_t(canvas.width) * canvas.height * 3, 255);
    DrawLabel(canvas, 8, 6, std::string(VisionName(vision)) + " (simulated)");
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = 28 + kPad + int(r) * kCell;
        canvas.Fill(0, y, canvas.width, kCell, r % 2 ? Rgb{0.96f, 0.96f, 0.96f} : Rgb{1, 1, 1});
        DrawLabel(canvas, 8, y + 13, rows[r].label);
        for (size_t i = 0; i < rows[r].faces.size(); ++i) {
            const int x = kLabelWidth + int(i) * kCell;
            // An index that matches no column frames nothing.
            const bool framed = int(i) == rows[r].framed[0] || int(i) == rows[r].framed[1];
            canvas.Fill(x, y, kCell, kCell,
                        framed ? Rgb{0.1f, 0.1f, 0.1f} : Simulate(vision, plate.At(0.5f)));
            // The plate is drawn row by row, inset by 2 pixels, so the dark fill beneath remains
            // as the frame.
            for (int row = 2; row < kCell - 2; ++row)
                canvas.Fill(x + 2, y + row, kCell - 4, 1, Simulate(vision, plate.At(float(row) / kCell)));
            DrawFace(canvas, x + (kCell - kFace) / 2, y + (kCell - kFace) / 2, *rows[r].faces[i], vision,
                     plate);
        }
    }
    return stbi_write_png(path.c_str(), canvas.width, canvas.height, 3, canvas.rgb.data(),
                          canvas.width * 3) != 0;
}

}  // namespace tp::colour
