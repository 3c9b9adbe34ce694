#!/usr/bin/python3
"""What the desktop game costs while the player looks at a screen without touching it.

Starts `tilepath` on a private X server, 540 x 960 (drawing with the game's own rasteriser, its default; a
binary that is a script running `tilepath --renderer opengl "$@"` measures SDL's OpenGL renderer, on Mesa's
software GL, llvmpipe, here), brings it to each screen below, lets it settle and then reads the CPU time the game process used over a window of wall time, as a share
of one core (100 % = one core busy). The X server's own share (it copies every presented frame) is shown
beside it, and the game's memory at the window's end (/proc/PID/smaps_rollup: proportional set size, its
anonymous part, resident set size, in MiB) and its wake-ups a second over the window (the voluntary context
switches of all its threads: each is a thread going to sleep to be woken again). Each screen is measured `--runs` times; the median is reported with the machine's load average, and
for the median run the frames the game ran and drew in the window and what each ran for (the probe's
`frameCounts`).

  desktop_measure.py --binary build/release/app/desktop/tilepath [--runs 3] [--seconds 10] [--only NAME]
                     [--json FILE] [--no-audio]

Screens:
  menu       the main menu, untouched (the Play button breathes, the title star pulses)
  tutorial   Link level 1, the tutorial waiting for its first tap (the hand taps the tile)
  noclock    Classic level 3 after its shuffle tutorial: a board without a clock, untouched
  clock      Link level 6: a board with its clock running, untouched
  bomb       Link level 42: a board with a bomb's fuse burning, untouched
  noclock-link  Link level 4: a board without a clock, untouched (the free hint shows a set every 5 s)
  clock-classic Classic level 6: a board with its clock, untouched
  pause      Link level 6 with the pause panel open
  settings   the settings panel over the main menu
  howto      the how-to-play panel over the main menu
  offer      Link level 6 with the switch sets used up and their reward offer (watch an ad) open
  complete   Link level 1 played to its end: the level-complete panel
  timeup     Link level 6 left until its clock runs out (about 90 s first): the time-up panel
  editor     the level editor over Classic level 6 (--level-editor, F2)
  click      Classic level 3's board (no clock) while two tiles that do not match are clicked in turn, one
             every 0.5 s, through the window
"""
import argparse
import itertools
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Failure, Game, start_xvfb  # noqa: E402


def cpu_seconds_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_of(pid):
    """Proportional (and its anonymous part) and resident memory of the process, in MiB."""
    kib = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                kib[parts[0][:-1]] = int(parts[1])
    return {"pss": kib.get("Pss", 0) / 1024, "anon": kib.get("Pss_Anon", 0) / 1024, "rss": kib.get("Rss", 0) / 1024}


class Sleeps:
    """Voluntary context switches of every thread of the process (each is a thread going to sleep, to be woken
    again), read every few tenths of a second so that a thread ending in the window (the audio device's, closed
    in a silence) keeps what it counted."""

    def __init__(self, pid):
        self.pid, self.last, self.total = pid, None, 0
        self.by_thread = {}  # thread name -> switches (threads of one name added up)
        self.sample()

    def sample(self):
        now, names = {}, {}
        for tid in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{tid}/status") as f:
                    for line in f:
                        if line.startswith("Name:"):
                            names[tid] = line.split(None, 1)[1].strip() if len(line.split()) > 1 else "?"
                        elif line.startswith("voluntary_ctxt_switches:"):
                            now[tid] = int(line.split()[1])
            except (FileNotFoundError, ProcessLookupError):
                pass
        if self.last is not None:
            # A thread started since the last sample counts from its start.
            for tid, v in now.items():
                step = v - self.last.get(tid, 0)
                self.total += step
                name = "main" if tid == str(self.pid) else names.get(tid, "?")
                self.by_thread[name] = self.by_thread.get(name, 0) + step
        self.last = now

    def wait(self, until):
        """Samples until `until` (monotonic)."""
        while True:
            left = until - time.monotonic()
            if left <= 0:
                break
            time.sleep(min(0.2, left))
            self.sample()


def wait_for(game, ready, timeout=25):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        time.sleep(0.4)
        _, probe = game.snapshot()
        if ready(probe):
            return probe
    raise Failure("the screen did not come up in time")


def text_at(probe, label):
    for t in probe.get("texts", []):
        if t["text"].strip().lower() == label.lower() and "window" in t:
            return t["window"]
    return None


def dealt(probe):
    return len(probe.get("tiles", [])) >= 6 and len(probe.get("matchable", [])) >= probe.get("setSize", 2)


def menu(game):
    wait_for(game, lambda p: text_at(p, "play") is not None)


def tutorial(game):
    wait_for(game, dealt)


def noclock(game):
    probe = wait_for(game, lambda p: dealt(p) and text_at(p, "shuffle") is not None)
    time.sleep(1.0)  # the tutorial's hand and cover come up
    game.click(*text_at(probe, "shuffle"))
    # The tutorial ends with the click; the shuffle's animation then settles.
    time.sleep(2.5)
    wait_for(game, dealt)


def clock(game):
    wait_for(game, dealt)


def bomb(game):
    wait_for(game, dealt)


def button_at(probe, name):
    for b in probe.get("buttons", []):
        if b["name"] == name and "window" in b:
            return b["window"]
    return None


def press(game, name, ready=None):
    """Clicks the button called `name` once it shows, then waits for `ready` (a probe test) and for the panel's
    opening tweens to end."""
    probe = wait_for(game, lambda p: button_at(p, name) is not None)
    game.click(*button_at(probe, name))
    if ready:
        wait_for(game, ready)
    time.sleep(1.5)


def menu_panel(name):
    def bring_up(game):
        menu(game)
        press(game, name)
    return bring_up


def noclock_link(game):
    # Link's boards without a clock are its first levels, where the free hint shows a set every 5 s.
    wait_for(game, dealt)


def pause(game):
    wait_for(game, dealt)
    press(game, "PauseBtn", lambda p: p.get("gameState") == 1)


def offer(game):
    # The switch-set prop used up (three uses, each locking the props for 2 s), then pressed once more: its
    # reward offer (watch an ad for one more) over the frozen board.
    probe = wait_for(game, dealt)
    while probe["props"]["switchSet"] > 0:
        left = probe["props"]["switchSet"]
        probe = wait_for(game, lambda p: button_at(p, "SwitchBtn") and p.get("gameState") == 0)
        game.click(*button_at(probe, "SwitchBtn"))
        probe = wait_for(game, lambda p: p["props"]["switchSet"] < left)
    probe = wait_for(game, lambda p: button_at(p, "SwitchBtn") and p.get("gameState") == 0)
    game.click(*button_at(probe, "SwitchBtn"))
    wait_for(game, lambda p: button_at(p, "GetRewardBtn"))
    time.sleep(1.5)


def complete(game):
    # Link level 1's small board played to its end: every joinable set tapped (the first one is the
    # tutorial's), until the level's panel shows.
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        _, probe = game.snapshot()
        if probe.get("tiles") is not None and not probe["tiles"] and probe.get("gameState") not in (None, 0):
            break
        sets = probe.get("matchable", [])
        if not sets:
            time.sleep(0.5)
            continue
        for t in sets[:probe.get("setSize", 2)]:
            game.click(*t["window"])
            time.sleep(0.15)
        time.sleep(0.8)
    else:
        raise Failure("Link level 1 did not end")
    time.sleep(2.5)  # the panel's stars and tweens come in


def timeup(game):
    # Link level 6's clock runs out (about 90 s): the time-up panel.
    wait_for(game, dealt)
    wait_for(game, lambda p: p.get("gameState") not in (0, None), timeout=150)
    time.sleep(2.0)


def editor(game):
    # The designer's level editor (F2 on a board with --level-editor), untouched.
    wait_for(game, dealt)
    game.xdotool("key", "--window", game.window, "F2")
    time.sleep(2.0)


def two_tiles_apart(probe):
    """Two tiles of the board with different faces: clicked one after the other, they never join."""
    tiles = probe.get("tiles", [])
    for a in tiles:
        for b in tiles:
            if a["face"] != b["face"] and "window" in a and "window" in b:
                return a["window"], b["window"]
    raise Failure("the board has no two tiles of different faces")


def click_in_turn(game, probe, until, sleeps):
    """Clicks two tiles that do not match in turn, one every 0.5 s, until `until` (monotonic)."""
    tiles = two_tiles_apart(probe)
    start = time.monotonic()
    for n in itertools.count():
        due = start + 0.5 * n
        if due >= until:
            return
        sleeps.wait(due)
        game.click(*tiles[n % 2])


# Screens measured while something is done to them through the window, instead of leaving them alone.
DURING = {"click": click_in_turn}

SCREENS = {
    "menu": ([], menu),
    "tutorial": (["--mode", "link", "--level", "1"], tutorial),
    "noclock": (["--mode", "classic", "--level", "3"], noclock),
    "noclock-link": (["--mode", "link", "--level", "4"], noclock_link),
    "clock": (["--mode", "link", "--level", "6"], clock),
    "clock-classic": (["--mode", "classic", "--level", "6"], clock),
    "bomb": (["--mode", "link", "--level", "42"], bomb),
    "pause": (["--mode", "link", "--level", "6"], pause),
    "settings": ([], menu_panel("SettingBtn")),
    "howto": ([], menu_panel("HowToPlayBtn")),
    "offer": (["--mode", "link", "--level", "6"], offer),
    "complete": (["--mode", "link", "--level", "1"], complete),
    "timeup": (["--mode", "link", "--level", "6"], timeup),
    "editor": (["--mode", "classic", "--level", "6", "--level-editor"], editor),
    "click": (["--mode", "classic", "--level", "3"], noclock),
}


SETTLE_SECONDS = 5.0


def frames_between(before, after):
    """Frames the game ran in the window, how many it drew and why each ran (the front end's counts). The
    probe is written in the frame that saw the request; the screenshot is drawn in the next frame, a busy one
    before the window began: it is taken off."""
    a, b = before.get("frameCounts", {}), after.get("frameCounts", {})
    counts = {k: b[k] - a.get(k, 0) for k in b}
    # The screenshot's frame is drawn whole or in part: its pixels stay in "redrawn", at most one window. It
    # runs for the screenshot asked for ("busy"), or for the event that asked when one was still queued.
    for k in ("run", "drawn"):
        if k in counts:
            counts[k] -= 1
    reason = "busy" if counts.get("busy", 0) > 0 else "event"
    if reason in counts:
        counts[reason] -= 1
    return counts


def measure_once(binary, work, env, xvfb_pid, name, seconds, run, extra):
    args, bring_up = SCREENS[name]
    data = os.path.join(work, f"data-{name}-{run}")
    game = Game(binary, work, ["--seed", "42", "--data-dir", data] + args + extra, env)
    try:
        bring_up(game)
        # Whatever the last snapshot started (the screen's opening tweens) ends, and the audio device closes
        # (4 s after the last sound).
        time.sleep(SETTLE_SECONDS)
        shot = os.path.join(work, f"{name}.png")
        _, before = game.snapshot()
        shutil.copy(game.shot, shot)
        pid = game.proc.pid
        sleeps = Sleeps(pid)
        cpu0, x0, t0 = cpu_seconds_of(pid), cpu_seconds_of(xvfb_pid), time.monotonic()
        if name in DURING:
            DURING[name](game, before, t0 + seconds, sleeps)
        sleeps.wait(t0 + seconds)
        cpu1, x1, t1 = cpu_seconds_of(pid), cpu_seconds_of(xvfb_pid), time.monotonic()
        sleeps.sample()
        memory = memory_of(pid)
        _, after = game.snapshot()
        return {"game": 100 * (cpu1 - cpu0) / (t1 - t0), "x": 100 * (x1 - x0) / (t1 - t0),
                "wakeups": sleeps.total / (t1 - t0),
                "wakeupsByThread": {k: v / (t1 - t0) for k, v in sleeps.by_thread.items() if v},
                "memory": memory,
                "frames": frames_between(before, after)}
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--only", action="append", choices=sorted(SCREENS), help="measure only this screen")
    parser.add_argument("--json", help="also write the results as JSON to this file")
    parser.add_argument("--no-audio", action="store_true", help="run the game without sound (the mixer's share)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (one screenshot per screen)")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"measure: {tool} is missing (scripts/bootstrap installs it)", file=sys.stderr)
            return 1
    work = tempfile.mkdtemp(prefix="tilepath-measure-")
    xvfb, display = start_xvfb()
    # Mesa's software rasteriser, as on a machine without a GPU.
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe", XDG_DATA_HOME=os.path.join(work, "xdg"))
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    results = {"loadBefore": os.getloadavg()[0], "cpus": os.cpu_count(), "screens": {}}
    status = 0
    try:
        names = args.only or list(SCREENS)
        for name in names:
            extra = ["--no-audio"] if args.no_audio else []
            runs = [measure_once(args.binary, work, env, xvfb.pid, name, args.seconds, r, extra)
                    for r in range(args.runs)]
            game = [r["game"] for r in runs]
            x = [r["x"] for r in runs]
            wakeups = [r["wakeups"] for r in runs]
            memory = {k: statistics.median(r["memory"][k] for r in runs) for k in ("pss", "anon", "rss")}
            median_run = runs[game.index(statistics.median_low(game))]
            frames = median_run["frames"]
            results["screens"][name] = {"median": statistics.median(game), "runs": game,
                                        "xMedian": statistics.median(x), "wakeups": statistics.median(wakeups),
                                        "wakeupRuns": wakeups, "wakeupsByThread": median_run["wakeupsByThread"],
                                        "memory": memory, "frames": frames}
            print(f"{name:10s} game {statistics.median(game):7.2f} %  (runs {', '.join(f'{v:.2f}' for v in game)})"
                  f"   X server {statistics.median(x):6.2f} %   wake-ups {statistics.median(wakeups):6.1f}/s"
                  f"   PSS {memory['pss']:5.1f} MiB (anon {memory['anon']:.1f})   RSS {memory['rss']:5.1f} MiB",
                  flush=True)
            if frames:
                why = ", ".join(f"{k} {v}" for k, v in frames.items() if k not in ("run", "drawn", "redrawn") and v)
                print(f"{'':10s} frames {frames.get('run', 0)} run, {frames.get('drawn', 0)} drawn in "
                      f"{args.seconds:g} s ({why}), {frames.get('redrawn', 0):.2f} windows of pixels redrawn",
                      flush=True)
            # Which threads woke, in the run whose frames are shown, and what a frame run costs in wake-ups.
            threads = sorted(median_run["wakeupsByThread"].items(), key=lambda kv: -kv[1])
            per_frame = (median_run["wakeups"] * args.seconds / frames["run"]) if frames.get("run") else 0
            print(f"{'':10s} wake-ups by thread: {', '.join(f'{k} {v:.1f}/s' for k, v in threads) or 'none'}"
                  f"; {per_frame:.1f} a frame run", flush=True)
        results["loadAfter"] = os.getloadavg()[0]
        print(f"load average {results['loadBefore']:.1f} before, {results['loadAfter']:.1f} after, "
              f"{results['cpus']} cores")
        if args.json:
            with open(args.json, "w") as f:
                json.dump(results, f, indent=2)
    except Failure as e:
        print(f"measure: FAILED: {e} (work folder {work})", file=sys.stderr)
        args.keep = True
        status = 1
    finally:
        xvfb.terminate()
        xvfb.wait()
        if args.keep:
            print(f"measure: screenshots in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
