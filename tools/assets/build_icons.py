#!/usr/bin/env python3
"""Builds the game's application icon from its own art: the sky of the menu background, three tiles of
one face on the board's tile plate and rim, joined by a star path.

Outputs (into --out):
  tilepath-<N>.png            every size in SIZES: rounded corners on a transparent ground (straight alpha); the
                              window icon, the desktop entry's icons and the web page's "any" icons
  tilepath-maskable-<N>.png   every size in MASKABLE_SIZES: opaque, the sky to the edges and the art inside the
                              central circle of 80 % that an adaptive launcher keeps whatever shape it cuts
  tilepath-apple-180.png      the home-screen icon of a phone that rounds the corners itself: opaque, full bleed

Needs rsvg-convert and the npm packages of tools/assets (offline). Equal inputs give equal files.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_assets  # noqa: E402  (shares the emoji source and the rasteriser)

ROOT = build_assets.ROOT
SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)
MASKABLE_SIZES = (192, 512)
APPLE_SIZE = 180
# The art (tiles and path) spans 400 of the icon's 512 units around its centre. A maskable icon's art must fit
# the safe circle (diameter 80 % of the icon): a square of 400 * 0.7 = 280 units has a diagonal of 396 < 410.
MASKABLE_ART_SCALE = 0.7
# A phone's own corner rounding cuts less than the rounded "any" icon does: the art keeps most of its size.
APPLE_ART_SCALE = 0.9
FACE = "red-apple"  # face 0 of the first tile set


def svg_body(path):
    """The drawing inside an SVG file of assets/ui, with its ids made unique by a prefix."""
    with open(os.path.join(ROOT, "assets", "ui", path), encoding="utf-8") as f:
        text = f.read()
    body = re.sub(r"^.*?<svg[^>]*>|</svg>\s*$", "", text, flags=re.S)
    prefix = os.path.splitext(path)[0] + "-"
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), body)
    return re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), body)


def icon_svg(emoji, rounded=True, art_scale=1.0):
    """The icon: rounded corners on a transparent ground, or (rounded=False) opaque to the edges; the art
    scaled by art_scale about the centre."""
    face = emoji.svg(FACE)
    face_view = re.search(r'viewBox="([^"]+)"', face).group(1)
    face_body = re.sub(r"^<svg[^>]*>|</svg>$", "", face)
    sky = svg_body("background.svg")
    plate = svg_body("tile_plate.svg")
    rim = svg_body("tile_frame.svg")

    def tile(x, y, size):
        # The tile template: plate, face (100 of 120 units) and rim, as the board draws it.
        scale = size / 120.0
        return ('<g transform="translate(%g %g) scale(%g)">%s'
                '<svg x="10" y="10" width="100" height="100" viewBox="%s">%s</svg>%s</g>'
                % (x, y, scale, plate, face_view, face_body, rim))

    corners = '<rect width="512" height="512" rx="%d"/>' % (112 if rounded else 0)
    offset = 256 * (1 - art_scale)
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">'
            '<defs><clipPath id="round">%s</clipPath></defs>'
            '<g clip-path="url(#round)"><svg width="512" height="512" viewBox="0 0 270 270"'
            ' preserveAspectRatio="xMidYMid slice">%s</svg></g>'
            '<g transform="translate(%g %g) scale(%g)">'
            # the path that joins the three tiles, in the line colour of the board
            '<path d="M140 150V360H372V150" fill="none" stroke="#FFF6C9" stroke-width="26"'
            ' stroke-linecap="round" stroke-linejoin="round" opacity="0.95"/>'
            '%s%s%s</g></svg>'
            % (corners, sky, offset, offset, art_scale, tile(56, 56, 168), tile(288, 56, 168), tile(172, 288, 168)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="folder for tilepath-<N>.png")
    parser.add_argument("--node-modules", default=os.path.join(ROOT, "tools", "assets", "node_modules"))
    options = parser.parse_args()
    if build_assets.shutil.which("rsvg-convert") is None:
        build_assets.fail("rsvg-convert is missing: run scripts/bootstrap")
    emoji = build_assets.EmojiSource(options.node_modules)
    if not emoji.has(FACE):
        build_assets.fail("the icon's face %s is not in the emoji package" % FACE)
    os.makedirs(options.out, exist_ok=True)
    # (file name, sizes, drawing)
    icons = [("tilepath-%d.png", SIZES, icon_svg(emoji)),
             ("tilepath-maskable-%d.png", MASKABLE_SIZES, icon_svg(emoji, False, MASKABLE_ART_SCALE)),
             ("tilepath-apple-%d.png", (APPLE_SIZE,), icon_svg(emoji, False, APPLE_ART_SCALE))]
    try:
        for name, sizes, svg in icons:
            for size in sizes:
                out = os.path.join(options.out, name % size)
                tmp = out + ".tmp.png"
                build_assets.rasterise(svg, size, size, tmp, quantise=size >= 64)
                os.replace(tmp, out)
    except RuntimeError as error:
        build_assets.fail(str(error))
    build_assets.log("icons %s px, maskable %s px, apple %d px"
                     % (", ".join(str(s) for s in SIZES), ", ".join(str(s) for s in MASKABLE_SIZES), APPLE_SIZE))


if __name__ == "__main__":
    main()
