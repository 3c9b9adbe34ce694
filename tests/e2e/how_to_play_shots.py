#!/usr/bin/python3
"""Screenshots of the How to play panel in each language of the game, for docs/screenshots.

Starts the desktop game under a private X server at 540 x 960 with the system language set to each of the
game's languages, opens the panel by a real click on its menu button (and the Classic page by a click on its
tab) and saves, of the frames of one turn of the example's loop, the one that shows the most of its paths.

  how_to_play_shots.py --binary build/debug/app/desktop/tilepath --out docs/screenshots
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Failure, Game, button, check, close, run_under_xvfb, wait_for  # noqa: E402

LANGUAGES = {"en": "en_GB", "fr": "fr_FR", "de": "de_DE", "es": "es_ES"}
# One turn of the example's loop: seven segments of a quarter second and a hold of 1.2 s, with room to spare.
LOOP_SECONDS = 3.5
PATH_COLOURS = [(33, 140, 51), (191, 38, 38)]  # the joined and the refused path


def path_pixels(image):
    return sum(1 for p in image.region(0, 0, image.width, image.height, 3)
               if any(close(p, c, 30) for c in PATH_COLOURS))


def best_frame(game, target):
    """Saves the frame of one loop that shows the most path pixels."""
    best = -1
    deadline = time.monotonic() + LOOP_SECONDS
    while time.monotonic() < deadline:
        image, _ = game.snapshot()
        n = path_pixels(image)
        if n > best:
            best = n
            shutil.copy(game.shot, target)
        time.sleep(0.1)
    return best


def shots(binary, work, env, out, language):
    locale = LANGUAGES[language]
    env = dict(env, LANGUAGE=language, LANG=f"{locale}.UTF-8", LC_ALL="")
    game = Game(binary, work, ["--size", "540", "--seed", "3", "--data-dir", os.path.join(work, language)], env)
    try:
        menu = wait_for(game, "the main menu", lambda p: button(p, "HowToPlayBtn"), 15)
        time.sleep(1.0)  # the menu has popped in
        game.click(*button(menu, "HowToPlayBtn"))
        panel = wait_for(game, "the panel", lambda p: button(p, "ClassicTab"))
        time.sleep(0.5)  # the panel has popped in
        suffix = "" if language == "en" else f"-{language}"
        best_frame(game, os.path.join(out, f"how-to-play{suffix}.png"))
        game.click(*button(panel, "ClassicTab"))
        best_frame(game, os.path.join(out, f"how-to-play-classic{suffix}.png"))
        check(True, f"{language}: both pages saved")
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    status = 0
    for language in LANGUAGES:
        status |= run_under_xvfb(f"how to play ({language})",
                                 lambda work, env, lang=language: shots(args.binary, work, env, args.out, lang),
                                 size=(540, 960))
    return status


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print(f"how to play shots: {e}", file=sys.stderr)
        sys.exit(1)
