#!/usr/bin/python3
"""The desktop game's keys under Xvfb, as real X key presses (xdotool) reach SDL.

On the main menu the first Down shows the focus ring on Play, the next one moves it to Classic, Tab moves it
on to the settings button and Shift+Tab back, and Return opens the Classic board; on a Link board (level 6)
the arrows walk the ring to each tile of a joinable set and Return taps it, and the set goes, then Escape
pauses with the ring on the pause panel's Resume, which Return presses; with the switch sets used up, Return on the reward offer's button shows the
ad card, and while the card covers the game keys reach only its close button (Escape closes it once the
button shows). The ring's place is read from the game's probe (its centre in window points).

  desktop_keys_e2e.py --binary build/debug/app/desktop/tilepath [--screenshots docs/screenshots]
"""
import argparse
import json
import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Failure, Game, button, check, run_under_xvfb  # noqa: E402

BUTTON_WITHIN = 10  # window points from a button's centre


def key(game, name):
    game.xdotool("key", "--window", game.window, name)
    time.sleep(0.05)


def probe_now(game, timeout=10):
    """The game's description of itself, without waiting for the frame's picture (the game writes it at the
    signal, before the next frame is drawn and saved)."""
    if os.path.exists(game.probe):
        os.remove(game.probe)
    game.proc.send_signal(signal.SIGUSR1)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(game.probe):
            try:
                with open(game.probe) as f:
                    return json.load(f)
            except ValueError:
                pass  # still being written
        time.sleep(0.02)
    raise Failure("no probe within the timeout")


def wait_for(game, what, condition, timeout=10):
    """Probes until `condition(probe)` holds; the last probe."""
    deadline = time.monotonic() + timeout
    while True:
        probe = probe_now(game)
        if condition(probe):
            return probe
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


def ring(probe):
    return probe.get("focusRing", {}).get("window")


def near(a, b, within):
    return a is not None and abs(a[0] - b[0]) <= within and abs(a[1] - b[1]) <= within


def walk_to(game, goal, within):
    """Arrow keys until the ring stands on `goal` (window points); the last probe. After each key the probe is
    read again until the ring has moved (the key may reach the game after the probe's signal)."""
    probe = probe_now(game)
    for _ in range(40):
        at = ring(probe)
        if near(at, goal, within):
            return probe
        if at is None:
            key(game, "Down")
        else:
            dx, dy = goal[0] - at[0], goal[1] - at[1]  # window points grow downwards
            key(game, ("Right" if dx > 0 else "Left") if abs(dx) >= abs(dy) else ("Down" if dy > 0 else "Up"))
        deadline = time.monotonic() + 1.0
        while True:
            probe = probe_now(game)
            if ring(probe) != at or time.monotonic() > deadline:
                break
    raise Failure(f"the focus ring did not reach {goal}")


def menu_keys(binary, work, env, screenshots):
    print("main menu by keys:")
    game = Game(binary, work, ["--seed", "5", "--data-dir", os.path.join(work, "data-menu")], env)
    try:
        menu = wait_for(game, "the main menu", lambda p: button(p, "PlayBtn") and button(p, "ClassicBtn"), 15)
        time.sleep(1.0)  # the menu's pop-in is over: its buttons stand where they stay
        menu = probe_now(game)
        check(ring(menu) is None, "no focus ring before a key")
        key(game, "Down")
        probe = wait_for(game, "the ring on Play", lambda p: near(ring(p), button(menu, "PlayBtn"), 10))
        check(True, "the first Down shows the ring on Play")
        if screenshots:
            game.snapshot()
            shutil.copy(game.shot, os.path.join(screenshots, "focus-menu.png"))
        key(game, "Down")
        wait_for(game, "the ring on Classic", lambda p: near(ring(p), button(menu, "ClassicBtn"), 10))
        key(game, "Tab")
        wait_for(game, "Tab to the settings button", lambda p: near(ring(p), button(menu, "SettingBtn"), 10))
        key(game, "shift+Tab")
        wait_for(game, "Shift+Tab back to Classic", lambda p: near(ring(p), button(menu, "ClassicBtn"), 10))
        check(True, "Tab steps the ring on to the settings button, Shift+Tab back to Classic")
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
        board = probe_now(game)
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
        key(game, "Escape")
        on_resume = lambda p: button(p, "ResumeBtn") and near(ring(p), button(p, "ResumeBtn"), BUTTON_WITHIN)
        wait_for(game, "the ring on the pause panel's Resume", on_resume)
        time.sleep(0.3)  # the panel has grown
        key(game, "Return")
        wait_for(game, "play again", lambda p: p.get("gameState") == 0 and not button(p, "ResumeBtn"))
        check(True, "Escape pauses with the ring on Resume, and Return there plays on")
        time.sleep(0.6)  # the pause panel has gone, its cover with it
        key(game, "Escape")
        wait_for(game, "the pause panel again", lambda p: button(p, "ResumeBtn"))
        time.sleep(0.6)  # the panel has grown
        key(game, "Escape")
        wait_for(game, "play again", lambda p: p.get("gameState") == 0 and not button(p, "ResumeBtn"))
        check(True, "Escape on the pause panel stands for Resume: play goes on")
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def ad_card_keys(binary, work, env, screenshots):
    print("reward offer and ad card by keys:")
    game = Game(binary, work, ["--seed", "7", "--mode", "link", "--level", "6", "--data-dir",
                               os.path.join(work, "data-ads"), "--ads", "normal"], env)
    try:
        probe = wait_for(game, "the board", lambda p: len(p.get("tiles", [])) >= 6 and p.get("gameState") == 0,
                         20)
        # The three switch sets used up by clicks (each use locks the props for 2 s), then the offer.
        while True:
            left = probe["props"]["switchSet"]
            probe = wait_for(game, "the switch-set button", lambda p: button(p, "SwitchBtn") and
                             p.get("gameState") == 0)
            game.click(*button(probe, "SwitchBtn"))
            if left == 0:
                break
            probe = wait_for(game, "a switch set used", lambda p: p["props"]["switchSet"] < left)
        probe = wait_for(game, "the reward offer", lambda p: button(p, "GetRewardBtn"))
        time.sleep(1.5)  # the first ad has loaded meanwhile, and the panel has popped in
        probe = probe_now(game)
        walk_to(game, button(probe, "GetRewardBtn"), BUTTON_WITHIN)
        key(game, "Return")
        # The card darkens the whole window, the corners included.
        card_shows = lambda image: sum(image.pixel(3, 3)) < 90
        deadline = time.monotonic() + 5
        while not card_shows(game.snapshot()[0]):
            if time.monotonic() > deadline:
                raise Failure("the ad card did not show after Return on the offer's button")
        shown = time.monotonic()
        check(True, "Return on the offer's button shows the ad card")
        # Keys while the card covers the game reach nothing under it; Escape stands for the card's close
        # button, which shows after 2 s.
        key(game, "Down")
        key(game, "Return")
        time.sleep(max(0.0, 2.4 - (time.monotonic() - shown)))
        key(game, "Escape")
        deadline = time.monotonic() + 3
        image, probe = game.snapshot()
        while card_shows(image) and time.monotonic() < deadline:
            image, probe = game.snapshot()
        check(not card_shows(image), "Escape closes the ad card as its close button does")
        probe = wait_for(game, "the offer closing",
                         lambda p: p.get("gameState") == 0 and not button(p, "GetRewardBtn"))
        check(probe["props"]["switchSet"] == 1,
              "closed early it still counts: one switch set is granted and the offer closes")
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
        for test in (menu_keys, board_keys, ad_card_keys):
            started = time.monotonic()
            test(args.binary, work, env, args.screenshots)
            print(f"  ({time.monotonic() - started:.1f} s)")

    return run_under_xvfb("desktop keys e2e", run)


if __name__ == "__main__":
    sys.exit(main())
