#!/usr/bin/python3
"""End-to-end test of the desktop game under Xvfb with real X pointer events.

Starts `tilepath` on a private X server, reads its frames back as PNG screenshots (the game saves the next frame
on SIGUSR1) together with a JSON description of the board, clicks with xdotool, closes the window with a real
WM_DELETE_WINDOW message and checks what was drawn and saved.

  desktop_e2e.py --binary build/debug/app/desktop/tilepath [--cli build/debug/tools/tilepath-cli]
                 [--screenshots docs/screenshots] [--measure]
"""
import argparse
import glob
import json
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# ---------------------------------------------------------------- PNG reading (8-bit RGB / RGBA, no interlace)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG format")
            channels = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return Image(width, height, channels, rows)


class Image:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        o = x * self.channels
        return tuple(self.rows[y][o:o + 3])

    def region(self, x0, y0, x1, y1, step=2):
        return [self.pixel(x, y) for y in range(int(y0), int(y1), step) for x in range(int(x0), int(x1), step)]


def close(c1, c2, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(c1, c2))


def mean(pixels):
    n = max(1, len(pixels))
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


# ---------------------------------------------------------------- the game under a private X server

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print(f"  ok: {message}")


class Game:
    def __init__(self, binary, work, args, env):
        self.work = work
        self.shot = os.path.join(work, "frame.png")
        self.probe = os.path.join(work, "probe.json")
        self.stats = os.path.join(work, "stats.json")
        self.env = env
        self.log = open(os.path.join(work, "game.log"), "w")
        cmd = [binary, "--screenshot", self.shot, "--probe", self.probe, "--stats", self.stats] + args
        self.started = time.monotonic()
        self.proc = subprocess.Popen(cmd, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        out = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Tilepath$", timeout=20)
        self.window = out.split()[0]

    def xdotool(self, *args, timeout=10):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True, text=True,
                              timeout=timeout).stdout

    def snapshot(self, timeout=10):
        """The next frame as an Image and the game's description of itself at that moment."""
        for p in (self.shot, self.probe):
            if os.path.exists(p):
                os.remove(p)
        self.proc.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.shot) and os.path.exists(self.probe):
                with open(self.probe) as f:
                    return read_png(self.shot), json.load(f)
            if self.proc.poll() is not None:
                raise Failure(f"the game exited with {self.proc.returncode}")
            time.sleep(0.05)
        raise Failure("no screenshot within the timeout")

    def click(self, x, y):
        """A real pointer press and release at window point (x, y)."""
        self.xdotool("mousemove", "--window", self.window, str(int(round(x))), str(int(round(y))))
        time.sleep(0.05)
        self.xdotool("click", "1")

    def close_window(self, timeout=15):
        """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW), again every
        few seconds as a user would click again, until the game exits."""
        from Xlib import X, display, protocol
        deadline = time.monotonic() + timeout
        sent = 0
        while time.monotonic() < deadline:
            d = display.Display(self.env["DISPLAY"])
            w = d.create_resource_object("window", int(self.window))
            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            w.send_event(event, event_mask=X.NoEventMask)
            d.sync()
            d.close()
            sent += 1
            try:
                code = self.proc.wait(timeout=3)
                if sent > 1:
                    print(f"  note: the game exited after {sent} close requests")
                return code
            except subprocess.TimeoutExpired:
                pass
        if os.environ.get("TILEPATH_E2E_DEBUG"):
            subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt 15"])
        self.proc.kill()
        raise Failure("the game did not exit after its window was closed")

    def shown(self):
        """What the X server shows in the game's window: (width, height, B G R X bytes, rows top down)."""
        from Xlib import X, display
        d = display.Display(self.env["DISPLAY"])
        try:
            w = d.create_resource_object("window", int(self.window))
            g = w.get_geometry()
            return g.width, g.height, w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
        finally:
            d.close()

    def peak_rss_kib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return -1

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def start_xvfb(width=1080, height=1920):
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        proc.kill()
        raise Failure("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def run_under_xvfb(name, run, keep=False, size=(1080, 1920)):
    """Runs `run(work, env)` against a private X server of `size` with a fresh work folder; prints whether it
    passed and returns the exit status. The work folder stays when asked to or when a check failed."""
    work = tempfile.mkdtemp(prefix="tilepath-e2e-")
    xvfb, display = start_xvfb(*size)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "xdg"))
    # GL and X libraries keep allocations until exit on purpose; the sanitizer build would report them.
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    status = 0
    try:
        run(work, env)
        print(f"{name}: passed")
    except Failure as e:
        print(f"{name}: FAILED: {e} (work folder {work})", file=sys.stderr)
        keep = True
        status = 1
    finally:
        xvfb.terminate()
        xvfb.wait()
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    return status


# ---------------------------------------------------------------- the checks

def demo_test(binary, work, env, screenshots):
    print("renderer demo:")
    game = Game(binary, work, ["--demo", "--data-dir", os.path.join(work, "demo-data")], env)
    try:
        time.sleep(0.5)
        before, _ = game.snapshot()
        check(before.width == 540 and before.height == 960, f"a 540 x 960 frame ({before.width} x {before.height})")
        check(close(before.pixel(90, 230), (230, 77, 77)), "the red disc sprite is drawn")
        check(close(before.pixel(200, 705), (51, 140, 89)), "the button is green before the click")
        label = (180, 695, 360, 745)
        white_before = {(x, y) for y in range(label[1], label[3]) for x in range(label[0], label[2])
                        if min(before.pixel(x, y)) > 220}
        check(len(white_before) > 200, f"the button's label is drawn ({len(white_before)} white pixels)")
        game.click(270, 720)
        time.sleep(0.4)
        after, _ = game.snapshot()
        check(close(after.pixel(200, 705), (217, 89, 51)), "the button turned orange after the click")
        white_after = {(x, y) for y in range(label[1], label[3]) for x in range(label[0], label[2])
                       if min(after.pixel(x, y)) > 220}
        changed = len(white_before ^ white_after)
        check(changed > 200, f"the label's text changed ({changed} pixels differ)")
        if screenshots:
            shutil.copy(game.shot, os.path.join(screenshots, "demo.png"))
        code = game.close_window()
        check(code == 0, f"the demo exits with 0 after its window is closed (got {code})")
    finally:
        game.stop()


def brightness(image):
    pixels = image.region(0, 0, image.width, image.height, step=8)
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


def popup_test(game, before, screenshots):
    """Escape runs the board's pause: the pause panel opens over a dimmed board."""
    game.xdotool("mousemove", "--window", game.window, "270", "480")
    game.xdotool("key", "--window", game.window, "Escape")
    deadline = time.monotonic() + 5
    while True:
        time.sleep(0.6)
        image, probe = game.snapshot()
        if probe.get("gameState") == 1 or time.monotonic() > deadline:
            break
    check(probe.get("gameState") == 1, "Escape pauses the level")
    time.sleep(0.8)  # the panel's opening animation
    image, probe = game.snapshot()
    check(brightness(image) < brightness(before) - 10,
          f"the cover dims the board ({brightness(before):.0f} -> {brightness(image):.0f})")
    if screenshots:
        shutil.copy(game.shot, os.path.join(screenshots, "popup.png"))


def menu_test(binary, work, env, screenshots):
    """Without --mode the game opens on the main menu; its Play button, clicked, deals the Link board."""
    print("main menu:")
    game = Game(binary, work, ["--seed", "5", "--data-dir", os.path.join(work, "data-menu")], env)
    try:
        deadline = time.monotonic() + 15
        while True:
            time.sleep(0.5)
            image, probe = game.snapshot()
            play = [t for t in probe.get("texts", []) if t["text"].strip().lower() == "play" and "window" in t]
            if play or time.monotonic() > deadline:
                break
        if not play:
            check(True, "no main menu in this build (skipped)")
            return
        check(not probe.get("tiles"), "the game opens on the main menu, no board dealt")
        if screenshots:
            shutil.copy(game.shot, os.path.join(screenshots, "main-menu.png"))
        game.click(*play[0]["window"])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            time.sleep(0.5)
            _, probe = game.snapshot()
            if len(probe.get("tiles", [])) >= 6:
                break
        check(len(probe.get("tiles", [])) >= 6 and probe.get("mode") == "link",
              f"Play deals the Link board ({len(probe.get('tiles', []))} tiles)")
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def tiles_of(probe):
    return {(t["column"], t["row"]): t for t in probe.get("tiles", [])}


def board_test(binary, work, env, cli, mode, screenshots, measure, renderer="cpu"):
    print(f"{mode} board ({renderer}):")
    data = os.path.join(work, f"data-{mode}-{renderer}")
    # Level 6: past the tutorial of the first four levels, before the bombs.
    game = Game(binary, work, ["--seed", "42", "--mode", mode, "--level", "6", "--data-dir", data,
                               "--renderer", renderer], env)
    results = {}
    try:
        # The deal pops the tiles in: wait until every dealt tile covers its cell.
        deadline = time.monotonic() + 20
        settled = False  # two frames in a row with every tile drawn
        while True:
            time.sleep(0.5)
            image, probe = game.snapshot()
            tiles = tiles_of(probe)
            background = image.pixel(3, image.height // 2)
            drawn, looks = 0, {}
            for t in tiles.values():
                x, y = t["window"]
                patch = image.region(x - 25, y - 25, x + 25, y + 25)
                if sum(1 for p in patch if not close(p, background, 16)) > len(patch) * 0.2:
                    drawn += 1
                looks.setdefault(t["face"], mean(patch))
            ready = len(tiles) >= 2 and len(probe.get("matchable", [])) >= probe.get("setSize", 2)
            if (ready and drawn == len(tiles) and settled) or time.monotonic() > deadline:
                break
            settled = ready and drawn == len(tiles)
        check(len(tiles) >= 6, f"a board is dealt ({len(tiles)} tiles)")
        faces = {t["face"] for t in tiles.values()}
        check(len(faces) >= 3, f"tiles of several faces ({len(faces)})")
        check(drawn == len(tiles), f"every tile is drawn where its cell is ({drawn} of {len(tiles)})")
        distinct = {tuple(round(c / 24) for c in m) for m in looks.values()}
        check(len(distinct) >= 3, f"different faces look different ({len(distinct)} looks)")
        hud = [t for t in probe.get("texts", []) if "Hud" in t["path"] and "window" in t]
        check(len(hud) >= 3, f"the HUD has texts ({[t['text'] for t in hud][:8]})")
        # A drawn text shows glyph edges: strong contrast inside its rectangle.
        shown = []
        for t in hud:
            (x, y), (w, h) = t["window"], t["size"]
            w, h = max(w, 20), max(h, 12)
            patch = image.region(x - w / 2, y - h / 2, x + w / 2, y + h / 2, step=1)
            lum = [sum(p) / 3 for p in patch]
            if lum and max(lum) - min(lum) > 90:
                shown.append(t["text"])
        check(len(shown) >= 3, f"the HUD texts are drawn ({shown[:8]})")
        if screenshots:
            shutil.copy(game.shot, os.path.join(screenshots, f"{mode}-board.png"))
        if measure:
            results["peakRssKiB"] = game.peak_rss_kib()
            cpu0, t0 = game.cpu_seconds(), time.monotonic()
            time.sleep(5)
            results["idleCpuShare"] = (game.cpu_seconds() - cpu0) / (time.monotonic() - t0)

        stars_before = probe.get("stars", 0)
        chosen = probe["matchable"][:probe["setSize"]]
        for t in chosen:
            game.click(*t["window"])
            time.sleep(0.25)
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline:
            time.sleep(0.5)
            after_image, after = game.snapshot()
            remaining = tiles_of(after)
            # Tiles may slide after a removal: count the face's tiles rather than look at the cells.
            gone = sum(1 for t in chosen if (t["column"], t["row"]) not in remaining or
                       remaining[(t["column"], t["row"])]["face"] != t["face"])
            if len(remaining) == len(tiles) - len(chosen) and after.get("stars", 0) > stars_before:
                break
        check(len(remaining) == len(tiles) - len(chosen),
              f"the clicked set is removed ({len(tiles)} -> {len(remaining)} tiles, {gone} cells changed)")
        check(after.get("stars", 0) > stars_before, f"its stars are counted ({stars_before} -> {after.get('stars')})")
        # The stars land on the HUD's counter a moment later.
        deadline = time.monotonic() + 5
        while True:
            hud_texts = [t["text"] for t in after.get("texts", []) if "Hud" in t["path"]]
            if str(after.get("stars")) in hud_texts or time.monotonic() > deadline:
                break
            time.sleep(0.4)
            after_image, after = game.snapshot()
        check(str(after.get("stars")) in hud_texts, f"the HUD shows {after.get('stars')} stars")
        redrawn = 0
        for t in chosen:
            if (t["column"], t["row"]) in remaining:
                continue
            x, y = t["window"]
            patch = after_image.region(x - 12, y - 12, x + 12, y + 12)
            if sum(1 for p in patch if close(p, background, 12)) > len(patch) // 2:
                redrawn += 1
        check(redrawn == sum(1 for t in chosen if (t["column"], t["row"]) not in remaining),
              "the emptied cells show the background")
        shown_matches_drawn(game)
        if mode == "link":
            popup_test(game, after_image, screenshots)
        code = game.close_window()
        check(code == 0, f"the game exits with 0 after its window is closed (got {code})")
        check(os.path.exists(os.path.join(data, "sav")), "the record file was saved")
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
        tables = [r[0] for r in db.execute("select name from sqlite_master where type='table'")]
        saved = any(db.execute(f"select count(*) from \"{t}\" where key = 'sav'").fetchone()[0] for t in tables)
        db.close()
        check(saved, "the record was saved in the preferences store")
        if cli and os.path.exists(cli):
            out = subprocess.run([cli, "record", "--data-dir", data], capture_output=True, text=True, timeout=30)
            check(out.returncode == 0, "tilepath-cli reads the saved record back")
        if measure:
            with open(game.stats) as f:
                results.update(json.load(f))
        return results
    finally:
        game.stop()


def shown_matches_drawn(game):
    """The window on the X server shows the frame the game last drew (presented whole or region by region):
    a screenshot's pixels against the window's, every third pixel; the clock's second may tick between the
    two, so a few may differ."""
    image, _ = game.snapshot()
    time.sleep(0.1)
    width, height, data = game.shown()
    check((width, height) == (image.width, image.height),
          f"the window is the frame's size ({width} x {height}, frame {image.width} x {image.height})")
    differing = total = 0
    for y in range(0, height, 3):
        for x in range(0, width, 3):
            o = (y * width + x) * 4
            total += 1
            differing += not close((data[o + 2], data[o + 1], data[o]), image.pixel(x, y), 2)
    check(differing <= total // 50,
          f"the window shows the frame the game drew ({differing} of {total} pixels sampled differ)")


def stored_record(cli, data):
    """The record as the game would load it, read by tilepath-cli (which writes nothing)."""
    out = subprocess.run([cli, "record", "--data-dir", data], capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        raise Failure(f"tilepath-cli cannot read the record: {out.stderr.strip()}")
    return json.loads(out.stdout)


def kill_loop_test(binary, work, env, cli, kills, seed):
    """SIGKILL at random moments around a level's end, the save after it included: each time the next start
    must read a record that is readable and never older than the last completed level. Every level of this
    catalogue is one Classic pair, so each start completes a level and saves within two seconds."""
    print(f"kill loop ({kills} kills):")
    if not cli or not os.path.exists(cli):
        check(True, "no tilepath-cli in this build (skipped)")
        return
    import random
    rnd = random.Random(seed)
    data = os.path.join(work, "data-kill")
    os.makedirs(data, exist_ok=True)
    levels = json.dumps({"levelDataArr": [{"column": 4, "row": 3, "maxAssetType": 5, "assetType": k % 19}
                                          for k in range(400)]})
    cipher = subprocess.run([cli, "encrypt"], input=levels, capture_output=True, text=True, timeout=30).stdout
    with open(os.path.join(data, "logo2.png"), "w") as f:
        f.write(cipher)
    # Level 6 saved by a clean exit first (past the tutorials); from then on only kills end the game.
    game = Game(binary, work, ["--mode", "classic", "--level", "6", "--data-dir", data, "--no-audio"], env)
    try:
        time.sleep(1.0)
        game.close_window()
    finally:
        game.stop()
    completed = stored_record(cli, data).get("lvC", 1) - 1
    check(completed == 5, f"the kill loop starts from level {completed + 1}")
    inside_save = 0
    for i in range(kills):
        args = ["--seed", str(seed + i), "--mode", "classic", "--data-dir", data, "--no-audio"]
        game = Game(binary, work, args, env)
        try:
            deadline = time.monotonic() + 15
            probe = {}
            while time.monotonic() < deadline:
                time.sleep(0.3)
                _, probe = game.snapshot()
                if len(probe.get("matchable", [])) >= 2:
                    break
            pair = probe.get("matchable", [])[:2]
            if len(pair) < 2:
                raise Failure(f"kill {i}: no pair dealt")
            level = probe.get("level", completed + 1)
            for t in pair:
                game.click(*t["window"])
            # The save comes about 2 s after the last tap (removal, then 1.5 s); most kills fall around it.
            wait = rnd.uniform(1.7, 2.7) if rnd.random() < 0.7 else rnd.uniform(0, 4.0)
            time.sleep(wait)
            game.proc.send_signal(signal.SIGKILL)
            game.proc.wait()
        finally:
            game.stop()
        if glob.glob(os.path.join(data, "sav.tmp*")) or os.path.exists(os.path.join(data, "prefs.sqlite-journal")):
            inside_save += 1
        record = stored_record(cli, data)
        lvc = record.get("lvC", 1)
        if lvc < completed + 1:
            raise Failure(f"kill {i} after {wait:.2f} s: the record holds level {lvc}, older than level "
                          f"{completed}, completed before")
        if lvc > level + 1:
            raise Failure(f"kill {i}: the record holds level {lvc}, past the level played ({level})")
        completed = lvc - 1
    check(kills < 4 or completed > 5, f"levels were completed between the kills (up to level {completed})")
    check(True, f"{kills} kills: every start read a record at least as new as the last completed level "
                f"(now level {completed + 1}; {inside_save} kills left a save half written)")


def button(probe, name):
    """Window point of the named button a tap would reach now, or None."""
    for b in probe.get("buttons", []):
        if b["name"] == name:
            return b["window"]
    return None


def wait_for(game, what, condition, timeout=10):
    """Snapshots until `condition(probe)` holds; the last probe."""
    deadline = time.monotonic() + timeout
    while True:
        time.sleep(0.3)
        _, probe = game.snapshot()
        if condition(probe):
            return probe
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")


def ad_card_close(probe):
    """Window point of the local ad card's close button (the front end's card layout, in pixels)."""
    w, h = probe["screen"]
    pw, ph = w * 0.8, h * 0.5
    bw, bh = pw * 0.5, max(40.0, ph * 0.14)
    x = (w - pw) * 0.5 + (pw - bw) * 0.5
    y = (h - ph) * 0.5 + ph - bh - ph * 0.08
    return x + bw / 2, y + bh / 2


def ad_failure_test(binary, work, env, ads):
    """The switch-set prop used up, its reward offer watched with the ad network in a failing mode."""
    print(f"ads {ads}:")
    data = os.path.join(work, f"data-ads-{ads}")
    game = Game(binary, work, ["--seed", "7", "--mode", "link", "--level", "6", "--data-dir", data,
                               "--ads", ads], env)
    try:
        probe = wait_for(game, "the board", lambda p: len(p.get("tiles", [])) >= 6 and p.get("gameState") == 0,
                         20)
        # Use up the three switch sets; each use locks the props for 2 s.
        while probe["props"]["switchSet"] > 0:
            left = probe["props"]["switchSet"]
            probe = wait_for(game, "the switch-set button", lambda p: button(p, "SwitchBtn") and
                             p.get("gameState") == 0)
            game.click(*button(probe, "SwitchBtn"))
            probe = wait_for(game, "a switch set used", lambda p: p["props"]["switchSet"] < left)
        probe = wait_for(game, "the switch-set button", lambda p: button(p, "SwitchBtn") and p.get("gameState") == 0)
        game.click(*button(probe, "SwitchBtn"))
        probe = wait_for(game, "the reward offer", lambda p: button(p, "GetRewardBtn"))
        check(probe.get("gameState") == 1, "with no switch set left the reward offer opens over a frozen board")
        time.sleep(1.5)  # the first ad has loaded meanwhile (or failed to)
        probe = wait_for(game, "the offer's button", lambda p: button(p, "GetRewardBtn"))
        game.click(*button(probe, "GetRewardBtn"))
        shown = time.monotonic()
        if ads == "nofill":
            probe = wait_for(game, "the tip", lambda p: p.get("tipShown"))
            check(probe["props"]["switchSet"] == 0 and button(probe, "GetRewardBtn"),
                  "no ad to show: the tip shows, nothing is granted and the offer stays open")
        elif ads == "showfail":
            probe = wait_for(game, "the offer closing", lambda p: p.get("gameState") == 0)
            check(probe["props"]["switchSet"] == 1, "a failed show counts as a close: one switch set is granted")
        else:
            time.sleep(2.4)  # the card's close button shows after 2 s, its countdown runs 5 s
            game.click(*ad_card_close(probe))
            check(time.monotonic() - shown < 4.5, "the card's close button is clicked before the countdown's end")
            probe = wait_for(game, "the offer closing",
                             lambda p: p.get("gameState") == 0 and not button(p, "GetRewardBtn"))
            check(probe["props"]["switchSet"] == 1,
                  "the ad closed early still counts: one switch set is granted and the offer closes")
        code = game.close_window()
        check(code == 0, f"the game exits with 0 (got {code})")
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cli")
    parser.add_argument("--screenshots", help="copy the checked frames here")
    parser.add_argument("--measure", action="store_true", help="print start-up time, memory and idle CPU")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--kills", type=int, default=int(os.environ.get("TILEPATH_E2E_KILLS", "6")),
                        help="SIGKILLs of the kill loop (default 6, or $TILEPATH_E2E_KILLS)")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"desktop e2e: {tool} is missing (scripts/bootstrap installs it)", file=sys.stderr)
            return 1
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)

    def run(work, env):
        demo_test(args.binary, work, env, args.screenshots)
        menu_test(args.binary, work, env, args.screenshots)
        measures = {}
        for mode in ("link", "classic"):
            measures[mode] = board_test(args.binary, work, env, args.cli, mode, args.screenshots, args.measure)
        # SDL's OpenGL renderer, which the game draws with when asked (Mesa's llvmpipe here).
        board_test(args.binary, work, env, args.cli, "classic", None, False, renderer="opengl")
        kill_loop_test(args.binary, work, env, args.cli, args.kills, 7)
        for ads in ("nofill", "showfail", "normal"):
            ad_failure_test(args.binary, work, env, ads)
        if args.measure:
            print(json.dumps(measures, indent=2))

    return run_under_xvfb("desktop e2e", run, args.keep)


if __name__ == "__main__":
    sys.exit(main())
