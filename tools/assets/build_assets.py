#!/usr/bin/env python3
"""Builds the game's asset archives from the sources in assets/ and the icon packages.

Outputs (into --out):
  sets/set1 .. sets/set19    6 bytes of header, then a zip: "TileSet (N)" (JSON) and faces/<name>.png
  Videos/tutorialVideo.mp4   2 bytes of header, then a zip: ui.json, ui/*.png, font/*, sounds/*.ogg (the effects)
  music/bgm.ogg              the music loop, apart from the start archive: the web game fetches it only when
                             the player switches the music on
and, with --contact-sheet, a picture of every tile set.

Needs rsvg-convert, pngquant, advpng, zopfli, sox (with Ogg Vorbis) and the npm packages of tools/assets (offline).
Every tool is run with an argument list, never through a shell.
"""

import argparse
import base64
import concurrent.futures as futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib
from xml.sax.saxutils import escape

import asset_cache

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SET_HEADER = b"TPSET\x01"  # 6 bytes before the zip of a tile set
START_HEADER = b"TP"  # 2 bytes before the zip of the start archive
SET_COUNT = 19
MIN_FACES = 31
# Faces are drawn for the largest tile on a 1080-pixel-wide phone screen: a 7-column board has
# tiles of 178 design units (one unit per pixel there) and the face covers about 90 % of the tile.
FACE_PX = 160
# A face is drawn 100 design units wide in the tile template's 120-unit cell, inside the frame.
FACE_UNITS = 100
ZIP_TIME = (2024, 1, 1, 0, 0, 0)  # fixed, so that equal inputs give byte-identical archives
MUSIC_FILE = "music/bgm.ogg"  # the engine's MusicFile::PathFor
FONT_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
FONT_LICENCE = "/usr/share/doc/fonts-comfortaa/copyright"


def log(message):
    print("[assets] " + message, flush=True)


def fail(message):
    print("[assets] error: " + message, file=sys.stderr, flush=True)
    sys.exit(1)


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (args[0], result.returncode, result.stderr.decode(errors="replace").strip()))
    return result


TOOLS = ("rsvg-convert", "pngquant", "advpng", "zopfli", "sox")


def need_tools():
    for tool in TOOLS:
        if shutil.which(tool) is None:
            fail("%s is missing: run scripts/bootstrap" % tool)


# ---------------------------------------------------------------- icons


class EmojiSource:
    """Fluent Emoji Flat icons from the iconify JSON package."""

    def __init__(self, node_modules):
        path = os.path.join(node_modules, "@iconify-json", "fluent-emoji-flat", "icons.json")
        if not os.path.exists(path):
            fail("%s is missing: run scripts/bootstrap (npm packages of tools/assets)" % path)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.icons = data["icons"]
        self.aliases = data.get("aliases", {})
        self.width = data.get("width", 16)
        self.height = data.get("height", 16)

    def has(self, name):
        return name in self.icons or name in self.aliases

    def svg(self, name):
        transform = ""
        if name in self.aliases:
            alias = self.aliases[name]
            parent = alias["parent"]
            if alias.get("hFlip"):
                transform = ' transform="translate(%d 0) scale(-1 1)"' % self.width
            name = parent
        icon = self.icons[name]
        w = icon.get("width", self.width)
        h = icon.get("height", self.height)
        left = icon.get("left", 0)
        top = icon.get("top", 0)
        return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s %s %s %s"><g%s>%s</g></svg>'
                % (left, top, w, h, transform, icon["body"]))


class SystemIconSource:
    """Fluent UI System Icons (single-colour SVG files), drawn white."""

    def __init__(self, node_modules):
        self.folder = os.path.join(node_modules, "@fluentui", "svg-icons", "icons")
        if not os.path.isdir(self.folder):
            fail("%s is missing: run scripts/bootstrap (npm packages of tools/assets)" % self.folder)

    def svg(self, name):
        if not re.fullmatch(r"[a-z0-9_]+", name):
            raise ValueError("bad icon name %r" % name)
        with open(os.path.join(self.folder, name + ".svg"), encoding="utf-8") as f:
            text = f.read()
        return text.replace("<svg ", '<svg fill="#FFFFFF" ', 1)


# advpng's recompression levels: 3 (7-Zip's deflate) for the tile faces, 4 (zopfli, about five times the time)
# for the interface art; both leave the pixels as they are. PNG files are not gzipped again by a web server,
# and the archives' gzip finds little in a PNG's own deflate data, so this is what the game downloads.
FACE_RECOMPRESS = 3
UI_RECOMPRESS = 4


def rasterise(svg_text, width, height, out_png, quantise=True, quality="85-100", recompress=None):
    """SVG -> PNG at the given size, then palette-quantised where that keeps the look, then (recompress: an
    advpng level) its image data deflated again more tightly, losslessly."""
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        svg_path = f.name
    try:
        run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png", "-o", out_png, svg_path])
    finally:
        os.unlink(svg_path)
    if quantise:
        # Quality floor 85: pngquant keeps the full-colour file when a palette would show.
        result = subprocess.run(["pngquant", "--quality=" + quality, "--speed", "1", "--strip", "--force",
                                 "--skip-if-larger", "--output", out_png, "--", out_png],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode not in (0, 98, 99):  # 98: not smaller, 99: quality floor not met
            raise RuntimeError("pngquant failed: %s" % result.stderr.decode(errors="replace"))
    if recompress:
        run(["advpng", "--quiet", "--recompress", "-%d" % recompress, out_png])


# ---------------------------------------------------------------- archives


def deflate(data):
    """Raw deflate data of bytes by zopfli: some 5 % smaller than zlib's best, inflated by the same code."""
    with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as f:
        f.write(data)
        path = f.name
    try:
        return run(["zopfli", "--deflate", "-c", path]).stdout
    finally:
        os.unlink(path)


def zip_bytes(entries):
    """entries: list of (name, bytes). PNG and Ogg are stored (already compressed), the rest deflated.

    Written here rather than by zipfile, which deflates only with zlib: a plain zip (no extra fields, no data
    descriptors, one fixed time), so equal inputs give byte-identical archives."""
    dos_time = (ZIP_TIME[3] << 11) | (ZIP_TIME[4] << 5) | (ZIP_TIME[5] // 2)
    dos_date = ((ZIP_TIME[0] - 1980) << 9) | (ZIP_TIME[1] << 5) | ZIP_TIME[2]
    local, central = bytearray(), bytearray()
    for name, data in entries:
        stored = name.endswith((".png", ".ogg"))
        method, packed = (0, data) if stored else (8, deflate(data))
        raw_name = name.encode("ascii")
        # version needed 2.0, no flags, method, time, date, CRC-32, sizes, name length, no extra field
        common = struct.pack("<HHHHHIIIHH", 20, 0, method, dos_time, dos_date, zlib.crc32(data), len(packed), len(data),
                             len(raw_name), 0)
        # made by Unix 2.0, the common part, no comment, disk 0, no internal attributes, mode 644, offset
        central += struct.pack("<IH", 0x02014B50, (3 << 8) | 20) + common + \
            struct.pack("<HHHII", 0, 0, 0, 0o644 << 16, len(local)) + raw_name
        local += struct.pack("<I", 0x04034B50) + common + raw_name + packed
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return bytes(local + central + end)


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


# ---------------------------------------------------------------- tile sets


def load_sets(emoji):
    with open(os.path.join(ROOT, "assets", "tilesets.json"), encoding="utf-8") as f:
        sets = json.load(f)["sets"]
    if len(sets) != SET_COUNT:
        fail("assets/tilesets.json lists %d sets, the game needs %d" % (len(sets), SET_COUNT))
    owner = {}
    problems = []
    for number, tile_set in enumerate(sets, 1):
        faces = tile_set["faces"]
        if len(faces) < MIN_FACES:
            problems.append("set %d (%s) has %d faces, at least %d are needed" % (number, tile_set["theme"], len(faces), MIN_FACES))
        for face in faces:
            if not emoji.has(face):
                problems.append("set %d: no icon named %s" % (number, face))
            if face in owner:
                problems.append("%s is in set %d and set %d" % (face, owner[face], number))
            owner[face] = number
    if problems:
        fail("; ".join(problems))
    return sets


def read_credit(name):
    with open(os.path.join(ROOT, "assets", "credits", name), "rb") as f:
        return f.read()


def build_sets(sets, emoji, out, work, pool):
    emoji_licence = read_credit("fluent-emoji.LICENSE.txt")
    face_dir = os.path.join(work, "faces")
    os.makedirs(face_dir, exist_ok=True)

    def render(face):
        path = os.path.join(face_dir, face + ".png")
        rasterise(emoji.svg(face), FACE_PX, FACE_PX, path, recompress=FACE_RECOMPRESS)
        return path

    jobs = {face: pool.submit(render, face) for tile_set in sets for face in tile_set["faces"]}
    sizes = []
    for number, tile_set in enumerate(sets, 1):
        entries = []
        names = []
        for face in tile_set["faces"]:
            with open(jobs[face].result(), "rb") as f:
                data = f.read()
            entry = "faces/%s.png" % face
            names.append(entry)
            entries.append((entry, data))
        entries.append(("LICENSE-fluent-emoji.txt", emoji_licence))
        listing = {"theme": tile_set["theme"], "faceUnits": FACE_UNITS, "faces": names}
        entries.insert(0, ("TileSet (%d)" % number, json.dumps(listing, indent=1).encode()))
        blob = SET_HEADER + zip_bytes(entries)
        write_atomic(os.path.join(out, "sets", "set%d" % number), blob)
        sizes.append(len(blob))
        log("set %2d/%d %-20s %2d faces %6.1f KB" % (number, len(sets), tile_set["theme"], len(names), len(blob) / 1024))
    return sizes, {face: job.result() for face, job in jobs.items()}


def contact_sheet(sets, face_png, path):
    """Every set in one picture: one row per set, its theme name on the left."""
    cell, label_w, pad, columns = 44, 230, 6, max(len(s["faces"]) for s in sets)
    width = label_w + columns * cell + pad
    height = len(sets) * cell + 2 * pad
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d" viewBox="0 0 %d %d">' % (width, height, width, height),
             '<rect width="100%" height="100%" fill="#FFF8EA"/>']
    for row, tile_set in enumerate(sets):
        y = pad + row * cell
        if row % 2:
            parts.append('<rect x="0" y="%d" width="%d" height="%d" fill="#FBEFD6"/>' % (y, width, cell))
        parts.append('<text x="10" y="%d" font-family="Comfortaa" font-weight="bold" font-size="17" fill="#5B4636">%d  %s</text>'
                     % (y + cell * 0.62, row + 1, escape(tile_set["theme"])))
        for column, face in enumerate(tile_set["faces"]):
            with open(face_png[face], "rb") as f:
                data = base64.b64encode(f.read()).decode()
            parts.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
                         % (label_w + column * cell + 3, y + 3, cell - 6, cell - 6, data))
    parts.append("</svg>")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    temporary = path + ".tmp.png"
    rasterise("".join(parts), width, height, temporary, quality="60-90")  # a picture for the README only
    os.replace(temporary, path)
    log("contact sheet %s (%d x %d)" % (os.path.relpath(path, ROOT) if path.startswith(ROOT) else path, width, height))


# ---------------------------------------------------------------- interface art


def build_ui(emoji, system_icons, work, pool):
    with open(os.path.join(ROOT, "assets", "ui", "ui.json"), encoding="utf-8") as f:
        sprites = json.load(f)["sprites"]
    ui_dir = os.path.join(work, "ui")
    os.makedirs(ui_dir, exist_ok=True)

    def render(sprite):
        if "svg" in sprite:
            with open(os.path.join(ROOT, "assets", "ui", sprite["svg"]), encoding="utf-8") as f:
                svg = f.read()
        elif "emoji" in sprite:
            svg = emoji.svg(sprite["emoji"])
        else:
            svg = system_icons.svg(sprite["icon"])
        path = os.path.join(ui_dir, sprite["name"] + ".png")
        rasterise(svg, sprite["width"], sprite["height"], path, recompress=UI_RECOMPRESS)
        return path

    jobs = [(sprite, pool.submit(render, sprite)) for sprite in sprites]
    entries = []
    manifest = {}
    for sprite, job in jobs:
        entry = "ui/%s.png" % sprite["name"]
        with open(job.result(), "rb") as f:
            entries.append((entry, f.read()))
        record = {"file": entry, "pixelsPerUnit": sprite["width"] / sprite["units"]}
        if "border" in sprite:
            record["border"] = sprite["border"]
        if "pivot" in sprite:
            record["pivot"] = sprite["pivot"]
        manifest[sprite["name"]] = record
    return entries, manifest


# ---------------------------------------------------------------- sounds


def sox_stats(path):
    text = run(["sox", path, "-n", "stats"]).stderr.decode()
    values = {}
    for line in text.splitlines():
        match = re.match(r"\s*(RMS lev dB|Pk lev dB)\s+(-?[\d.]+|-inf)", line)
        if match:
            values[match.group(1)] = float(match.group(2))
    return values["RMS lev dB"], values["Pk lev dB"]


def normalise_and_encode(raw_wav, out_ogg, loudness_db, peak_limit_db, quality):
    """Same RMS loudness for every sound, never above the peak limit; then Ogg Vorbis."""
    rms, peak = sox_stats(raw_wav)
    gain = loudness_db - rms
    if peak + gain > peak_limit_db:
        gain = peak_limit_db - peak
    run(["sox", raw_wav, "-C", str(quality), out_ogg, "gain", "%.2f" % gain])


def render_effect(name, args, rate, settings, work):
    raw = os.path.join(work, "sounds", name + ".raw.wav")
    out = os.path.join(work, "sounds", name + ".ogg")
    run(["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", raw] + [str(a) for a in args])
    normalise_and_encode(raw, out, settings["loudnessDb"], settings["peakLimitDb"], 3)
    return out


def render_music(music, settings, work, pool):
    rate = music["rate"]
    beat = 60.0 / music["bpm"]
    folder = os.path.join(work, "music")
    os.makedirs(folder, exist_ok=True)
    voices = music["voices"]
    cache = {}

    def note_file(voice, note, length):
        key = (voice, note, round(length, 4))
        if key not in cache:
            path = os.path.join(folder, "%s_%s_%d.wav" % (voice, note.replace("#", "s"), int(length * 1000)))
            args = [a.replace("{len}", "%.4f" % length).replace("{note}", note) for a in voices[voice]["args"]]
            cache[key] = pool.submit(lambda: (run(["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", path] + args
                                                   + ["trim", "0", "%.4f" % length]), path)[1])
        return cache[key]

    tracks = {"bass": [], "arp": [], "pad": []}
    for _ in range(2):  # two passes; the second is kept so the reverb tail wraps round
        for chord in music["chords"]:
            tracks["bass"].append(note_file("bass", chord[0], 2 * beat))
            tracks["bass"].append(note_file("bass", chord[0], 2 * beat))
            for index in music["arpeggio"]:
                tracks["arp"].append(note_file("arp", chord[index], beat / 2))
            tracks["pad"].append(note_file("pad", chord[1], 4 * beat))
    track_files = []
    for voice, notes in tracks.items():
        path = os.path.join(folder, "track_%s.wav" % voice)
        run(["sox"] + [n.result() for n in notes] + [path])
        track_files.append((voices[voice]["volume"], path))
    loop_length = len(music["chords"]) * 4 * beat
    mixed = os.path.join(folder, "mixed.wav")
    args = ["sox", "-m"]
    for volume, path in track_files:
        args += ["-v", str(volume), path]
    run(args + ["-b", "16", mixed] + music["effects"] + ["trim", "%.4f" % loop_length, "%.4f" % loop_length])
    out = os.path.join(folder, music["name"] + ".ogg")
    normalise_and_encode(mixed, out, settings["loudnessDb"], settings["peakLimitDb"], 2)
    return out, loop_length


def build_sounds(work, pool):
    with open(os.path.join(ROOT, "assets", "sounds", "sounds.json"), encoding="utf-8") as f:
        settings = json.load(f)
    os.makedirs(os.path.join(work, "sounds"), exist_ok=True)
    jobs = {name: pool.submit(render_effect, name, args, settings["rate"], settings, work)
            for name, args in settings["effects"].items()}
    music_path, loop_length = render_music(settings["music"], settings, work, pool)
    entries = []
    manifest = {}
    for name, job in jobs.items():
        entry = "sounds/%s.ogg" % name
        with open(job.result(), "rb") as f:
            entries.append((entry, f.read()))
        manifest[name] = entry
    log("sounds: %d effects, music loop %.1f s" % (len(jobs), loop_length))
    return entries, manifest, music_path


# ---------------------------------------------------------------- main


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="read-only asset folder to fill")
    parser.add_argument("--work", help="scratch folder (default: a temporary one)")
    parser.add_argument("--node-modules", default=os.path.join(ROOT, "tools", "assets", "node_modules"))
    parser.add_argument("--contact-sheet", help="also write the picture of every tile set here")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--stamp", help="file touched when everything is built")
    parser.add_argument("--cache", help="folder of built archives shared with other build folders (asset_cache.py)")
    options = parser.parse_args()
    if not options.cache:
        build(options)
        return

    outputs = {"out": os.path.abspath(options.out)}
    if options.contact_sheet:
        outputs["contact-sheet.png"] = os.path.abspath(options.contact_sheet)
    entry = asset_cache.key(
        [os.path.join(ROOT, "assets", folder) for folder in ("ui", "sounds", "credits")],
        [os.path.join(ROOT, "assets", "tilesets.json"), os.path.abspath(__file__), asset_cache.__file__,
         os.path.join(ROOT, "tools", "assets", "package-lock.json"),
         os.path.join(options.node_modules, ".package-lock.json"), FONT_FILE, FONT_LICENCE],
        TOOLS, sorted(outputs))
    with asset_cache.locked(options.cache):
        if asset_cache.restore(options.cache, entry, outputs):
            log("archives copied from %s/%s, built from the same sources by another build folder"
                % (options.cache, entry))
            if options.stamp:
                write_stamp(out=outputs["out"], stamp=options.stamp)
            return
        build(options)
        asset_cache.store(options.cache, entry, outputs)


def write_stamp(out, stamp):
    with open(os.path.join(out, "Videos", "tutorialVideo.mp4"), "rb") as f:
        blob = f.read()
    with open(os.path.join(out, MUSIC_FILE), "rb") as f:
        music = f.read()
    write_atomic(stamp, hashlib.sha256(blob + music).hexdigest().encode() + b"\n")


def build(options):
    need_tools()
    for path in (FONT_FILE, FONT_LICENCE):
        if not os.path.exists(path):
            fail("%s is missing: run scripts/bootstrap (fonts-comfortaa)" % path)
    emoji = EmojiSource(options.node_modules)
    system_icons = SystemIconSource(options.node_modules)
    sets = load_sets(emoji)

    work = options.work or tempfile.mkdtemp(prefix="tilepath-assets-")
    os.makedirs(work, exist_ok=True)
    out = os.path.abspath(options.out)
    try:
        # The pool runs the tool calls; the interface art and the sounds are put together on two
        # threads of their own, since they wait on the pool (waiting inside it could starve it).
        with futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool, \
                futures.ThreadPoolExecutor(max_workers=2) as steps:
            ui_job = steps.submit(build_ui, emoji, system_icons, work, pool)
            sound_job = steps.submit(build_sounds, work, pool)
            set_sizes, face_png = build_sets(sets, emoji, out, work, pool)
            if options.contact_sheet:
                contact_sheet(sets, face_png, os.path.abspath(options.contact_sheet))
            ui_entries, ui_manifest = ui_job.result()
            sound_entries, sound_manifest, music_path = sound_job.result()

        with open(FONT_FILE, "rb") as f:
            font = f.read()
        with open(FONT_LICENCE, "rb") as f:
            licence = f.read()
        manifest = {
            "sprites": ui_manifest,
            "sounds": sound_manifest,
            "font": "font/Comfortaa-Bold.ttf",
        }
        entries = [("ui.json", json.dumps(manifest, indent=1).encode())]
        entries += ui_entries + sound_entries
        entries += [("font/Comfortaa-Bold.ttf", font), ("font/LICENSE-Comfortaa.txt", licence)]
        entries += [("LICENSE-fluent-emoji.txt", read_credit("fluent-emoji.LICENSE.txt")),
                    ("LICENSE-fluent-system-icons.txt", read_credit("fluent-system-icons.LICENSE.txt"))]
        blob = START_HEADER + zip_bytes(entries)
        write_atomic(os.path.join(out, "Videos", "tutorialVideo.mp4"), blob)
        log("start archive Videos/tutorialVideo.mp4 %.1f KB (%d sprites, %d sounds, font)"
            % (len(blob) / 1024, len(ui_manifest), len(sound_manifest)))
        with open(music_path, "rb") as f:
            music = f.read()
        write_atomic(os.path.join(out, MUSIC_FILE), music)
        log("music %s %.1f KB" % (MUSIC_FILE, len(music) / 1024))
        total = sum(set_sizes) + len(blob) + len(music)
        log("total %.1f KB: sets %.1f KB (largest set %.1f KB), start archive %.1f KB, music %.1f KB"
            % (total / 1024, sum(set_sizes) / 1024, max(set_sizes) / 1024, len(blob) / 1024, len(music) / 1024))
        if options.stamp:
            write_stamp(out, options.stamp)
    except RuntimeError as error:
        fail(str(error))
    finally:
        if not options.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
