#!/usr/bin/python3
"""The desktop game's keys under Xvfb, as real X key presses (xdotool) reach SDL.

On the main menu the first Down shows the focus ring on Play, the next one moves it to Classic, and Return
opens the Classic board; on a Link board (level 6) the arrows walk the ring to each tile of a joinable set and
Return taps it, and the set goes. The ring's place is read from the game's probe (its centre in window points).

  desktop_keys_e2e.py --binary build/debug/app/desktop/tilepath [--screenshots docs/screenshots]
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Failure, Game, button, check, run_under_xvfb, wait_for  # noqa: E402


def key(game, name):
    game.xdotool("key", "--window", game.window, name)
    time.sleep(0.15)


def ring(probe):
    return probe.get("focusRing", {}).get("window")


def near(a, b, within):
    return a is not None and abs(a[0] - b[0]) <= within and abs(a[1] - b[1]) <= within


def walk_to(game, goal, within):
    """Arrow keys until the ring stands on `goal` (window points); the last probe."""
    for _ in range(40):
        _, probe = game.snapshot()
        at = ring(probe)
        if near(at, goal, within):
            return probe
        if at is None:
            key(game, "Down")
            continue
        dx, dy = goal[0] - at[0], goal[1] - at[1]  # window points grow downwards
        key(game, ("Right" if dx > 0 else "Left") if abs(dx) >= abs(dy) else ("Down" if dy > 0 else "Up"))
    raise Failure(f"the focus ring did not reach {goal}")


def menu_keys(binary, work, env, screenshots):
    print("main menu by keys:")
    game = Game(binary, work, ["--seed", "5", "--data-dir", os.path.join(work, "data-menu")], env)
    try:
        menu = wait_for(game, "the main menu", lambda p: button(p, "PlayBtn") and button(p, "ClassicBtn"), 15)
        check(ring(menu) is None, "no focus ring before a key")
        key(game, "Down")
        probe = wait_for(game, "the ring on Play", lambda p: near(ring(p), button(menu, "PlayBtn"), 10))
        check(True, "the first Down shows the ring on Play")
        time.sleep(1.0)  # the menu's pop-in is over for the picture
        if screenshots:
            game.snapshot()
            shutil.copy(game.shot, os.path.join(screenshots, "focus-menu.png"))
        key(game, "Down")
        wait_for(game, "the ring on Classic", lambda p: near(ring(p), button(menu, "ClassicBtn"), 10))
        key(game, "Return")
        probe = wait_for(game, "the Classic board", lambda p: p.get("mode") == "classic" and
                         len(p.get("tiles", [])) >= 4 and not button(p, "ClassicBtn"))
        check(True, f"Return on Classic opens the Classic board ({len(probe['tiles'])} tiles)")
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def board_keys(binary, work, env, screenshots):
    print("Link board by keys:")
    game = Game(binary, work, ["--seed", "42", "--mode", "link", "--level", "6", "--data-dir",
                               os.path.join(work, "data-link")], env)
    try:
        board = wait_for(game, "a dealt board", lambda p: len(p.get("matchable", [])) >= 3 and
                         p.get("gameState") == 0, 20)
        time.sleep(1.0)  # the deal's pop-in settles
        _, board = game.snapshot()
        within = board["cell"] / 3
        for i, tile in enumerate(board["matchable"]):
            walk_to(game, tile["window"], within)
            if i == 0 and screenshots:
                game.snapshot()
                shutil.copy(game.shot, os.path.join(screenshots, "focus-board.png"))
            key(game, "Return")
        left = len(board["tiles"]) - len(board["matchable"])
        probe = wait_for(game, "the set to go", lambda p: len(p.get("tiles", [])) <= left)
        check(True, f"arrows and Return joined a set of {len(board['matchable'])} ({len(probe['tiles'])} left)")
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots", help="copy the focus frames here")
    args = parser.parse_args()
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)

    def run(work, env):
        menu_keys(args.binary, work, env, args.screenshots)
        board_keys(args.binary, work, env, args.screenshots)

    return run_under_xvfb("desktop keys e2e", run)


if __name__ == "__main__":
    sys.exit(main())
