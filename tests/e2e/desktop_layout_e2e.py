#!/usr/bin/python3
"""Every board fits its window, checked on the frame's pixels under Xvfb.

For Link levels 69 and 100 and Classic level 100, in a 540 x 960 (9 : 16) and a 400 x 867 (9 : 19.5) window:
the bars are found on the frame (their colour runs down the window's left edge), and every tile the game
reports is drawn whole between them: no bar colour inside its cell, and its plate and rim showing along all
four of its sides. At 1920 x 1080 the bars' colour runs across the whole window and the main menu's sky fills
every corner.

  desktop_layout_e2e.py --binary build/debug/app/desktop/tilepath [--screenshots docs/screenshots]
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Game, check, close, run_under_xvfb  # noqa: E402

BAR = (105, 82, 148)         # the bars' colour as drawn
BACKGROUND = (245, 237, 219)  # the game screen's background between the bars


def is_bar(p):
    return close(p, BAR, 14)


def is_tile(p):
    """A pixel of a tile: neither the background nor a bar."""
    return not close(p, BACKGROUND, 10) and not is_bar(p)


def bar_edges(image):
    """The last row of the top bar and the first row of the bottom bar, down the window's left edge."""
    x = 1
    top = 0
    while top < image.height - 1 and is_bar(image.pixel(x, top + 1)):
        top += 1
    bottom = image.height - 1
    while bottom > 0 and is_bar(image.pixel(x, bottom - 1)):
        bottom -= 1
    return top, bottom


def dealt(game, timeout=20):
    """The first frame after the deal in which every reported tile shows, twice in a row."""
    deadline = time.monotonic() + timeout
    settled = False
    while True:
        time.sleep(0.5)
        image, probe = game.snapshot()
        tiles = probe.get("tiles", [])
        cell = probe.get("cell", 0)
        shown = sum(1 for t in tiles
                    if sum(1 for p in image.region(t["window"][0] - cell / 4, t["window"][1] - cell / 4,
                                                   t["window"][0] + cell / 4, t["window"][1] + cell / 4)
                           if is_tile(p)) > 10)
        ready = len(tiles) >= 6 and shown == len(tiles)
        if (ready and settled) or time.monotonic() > deadline:
            return image, probe
        settled = ready


def whole_between_bars(image, probe):
    """Tiles whose cell is not wholly drawn between the bars, with the reason."""
    top, bottom = bar_edges(image)
    cell = probe["cell"]
    faults = []
    for t in probe["tiles"]:
        x, y = t["window"]
        x0, y0, x1, y1 = x - cell / 2, y - cell / 2, x + cell / 2, y + cell / 2
        where = f"tile {t['column']},{t['row']} at ({x:.0f}, {y:.0f})"
        if y0 < top or y1 > bottom + 1:
            faults.append(f"{where}: cell {y0:.0f}..{y1:.0f} reaches past the bars {top}..{bottom}")
            continue
        # A bar over the tile shows as rows of the bar's colour across the cell (a face may hold a few
        # pixels of that colour, never a row of them).
        covered = 0
        for row in range(int(y0 + 2), int(y1 - 2)):
            pixels = [image.pixel(px, row) for px in range(int(x0 + 2), int(x1 - 2), 2)]
            if sum(1 for p in pixels if is_bar(p)) > 0.6 * len(pixels):
                covered += 1
        if covered:
            faults.append(f"{where}: {covered} rows of bar over it")
        # Along each side, a band a tenth of a cell wide just inside the cell shows the plate or the rim.
        band = cell * 0.1
        sides = {"left": (x0 + cell * 0.03, y0 + band, x0 + cell * 0.03 + band, y1 - band),
                 "right": (x1 - cell * 0.03 - band, y0 + band, x1 - cell * 0.03, y1 - band),
                 "top": (x0 + band, y0 + cell * 0.03, x1 - band, y0 + cell * 0.03 + band),
                 "bottom": (x0 + band, y1 - cell * 0.03 - band, x1 - band, y1 - cell * 0.03)}
        for side, (a, b, c, d) in sides.items():
            pixels = image.region(a, b, c, d, step=1)
            share = sum(1 for p in pixels if is_tile(p)) / max(1, len(pixels))
            if share < 0.3:
                faults.append(f"{where}: its {side} side is not drawn ({share:.0%} of the band)")
    return top, bottom, faults


def fit_test(binary, work, env, mode, level, width, height, screenshots, name=None):
    print(f"{mode} level {level} in {width} x {height}:")
    data = os.path.join(work, f"data-{mode}-{level}-{width}")
    game = Game(binary, work, ["--seed", "7", "--mode", mode, "--level", str(level), "--size", str(width),
                               "--height", str(height), "--data-dir", data, "--no-audio"], env)
    try:
        image, probe = dealt(game)
        check(image.width == width and image.height == height, f"a {width} x {height} frame")
        tiles = probe.get("tiles", [])
        check(len(tiles) >= 6 and probe.get("cell", 0) > 0, f"a board is dealt ({len(tiles)} tiles)")
        top, bottom, faults = whole_between_bars(image, probe)
        check(0 < top < bottom < height - 1, f"the bars are drawn (top bar to row {top}, bottom bar from {bottom})")
        check(not faults, f"all {len(tiles)} tiles are drawn whole between the bars" +
              ("" if not faults else ": " + "; ".join(faults[:4])))
        if screenshots and name:
            shutil.copy(game.shot, os.path.join(screenshots, name))
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def wide_test(binary, work, env, screenshots):
    """A 1920 x 1080 window: the game screen's bars run across the whole window, the menu's sky fills it."""
    print("1920 x 1080:")
    data = os.path.join(work, "data-wide")
    game = Game(binary, work, ["--seed", "7", "--mode", "link", "--level", "81", "--size", "1920", "--height",
                               "1080", "--data-dir", data, "--no-audio"], env)
    try:
        image, probe = dealt(game)
        check(image.width == 1920 and image.height == 1080, "a 1920 x 1080 frame")
        for y in (0, 1, image.height - 2, image.height - 1):
            row = [image.pixel(x, y) for x in range(0, image.width, 4)]
            off = sum(1 for p in row if not is_bar(p))
            check(off == 0, f"row {y} is the bars' one colour from edge to edge ({off} other pixels)")
        top, bottom, faults = whole_between_bars(image, probe)
        check(not faults, f"all {len(probe['tiles'])} tiles are drawn whole between the bars" +
              ("" if not faults else ": " + "; ".join(faults[:4])))
        if screenshots:
            shutil.copy(game.shot, os.path.join(screenshots, "wide-board.png"))
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()

    game = Game(binary, work, ["--seed", "7", "--size", "1920", "--height", "1080", "--data-dir",
                               os.path.join(work, "data-wide-menu"), "--no-audio"], env)
    try:
        deadline = time.monotonic() + 15
        while True:
            time.sleep(0.5)
            image, probe = game.snapshot()
            if any(t["text"].strip().lower() == "play" for t in probe.get("texts", [])) or \
                    time.monotonic() > deadline:
                break
        corners = [image.pixel(x, y) for x in (0, 8, image.width - 9, image.width - 1)
                   for y in (0, 8, image.height - 9, image.height - 1)]
        bare = sum(1 for p in corners if close(p, BACKGROUND, 6))
        check(bare == 0, f"the menu's sky fills the window's corners ({bare} of {len(corners)} bare)")
        if screenshots:
            shutil.copy(game.shot, os.path.join(screenshots, "wide-menu.png"))
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots", help="copy the checked frames here")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"desktop layout e2e: {tool} is missing (scripts/bootstrap installs it)", file=sys.stderr)
            return 1
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)

    def run(work, env):
        for mode, level in (("link", 69), ("link", 100), ("classic", 100)):
            for width, height in ((540, 960), (400, 867)):
                fit_test(args.binary, work, env, mode, level, width, height, None)
        if args.screenshots:  # a 9 x 11 Link board (level 81) on both phone shapes, for the README
            fit_test(args.binary, work, env, "link", 81, 540, 960, args.screenshots, "link-9x11-9x16.png")
            fit_test(args.binary, work, env, "link", 81, 400, 867, args.screenshots, "link-9x11-9x19.5.png")
        wide_test(args.binary, work, env, args.screenshots)

    return run_under_xvfb("desktop layout e2e", run, args.keep, size=(1920, 1920))


if __name__ == "__main__":
    sys.exit(main())
