#!/usr/bin/env python3
"""Tunes a built-in level catalogue with the level lab.

Every candidate record of a mode's ladder is graded as if it stood at each level 1 to 100 (the time budget
depends on the level number), with the average player; each level then takes the candidate whose smoothed
failure rate comes nearest the target curve. The tile set of every level is kept as it is.

    tools/lab/tune_catalogue.py --cli build/release/tools/tilepath-cli --mode link --out assets/levels/link.json

The target: no failures up to level 30, then a smooth rise to about 45 % at level 95 (levels 91 to 100
between 30 and 60 %). The same target for both modes, so they reach the same difficulty at the same level.
The built-in Classic catalogue was tuned with it; the Link one is laid out by tools/lab/compose_link.py, which
mixes board sizes, faces, movement kinds and bombs instead of letting the levels converge on one recipe.
"""
import argparse
import csv
import json
import os
import subprocess
import sys
import tempfile

from level_grades import game_rules

# (levelType, faces, movement, bombs); bombs count in Link only from level 40 on.
LINK_LADDER = [
    (0, 4, 0, 0), (0, 6, 0, 0), (0, 8, 0, 0), (0, 10, 0, 0),
    (1, 6, 0, 0), (1, 8, 0, 0), (1, 10, 0, 0), (1, 12, 0, 0),
    (3, 8, 0, 0), (3, 10, 0, 0), (3, 12, 0, 0), (3, 14, 0, 0),
    (5, 10, 0, 0), (5, 12, 0, 0), (5, 14, 0, 0), (5, 16, 0, 0), (5, 14, 1, 0), (5, 12, 0, 1),
    (7, 10, 0, 0), (7, 12, 0, 0), (7, 14, 0, 0), (7, 16, 0, 0), (7, 18, 0, 0), (7, 21, 0, 0),
    (7, 14, 1, 0), (7, 18, 1, 0), (7, 21, 1, 0), (7, 14, 0, 1), (7, 14, 1, 1), (7, 18, 1, 2),
]
# (column, row, faces, movement, bombs)
CLASSIC_LADDER = [
    (6, 6, 5, 0, 0), (6, 6, 7, 0, 0), (6, 6, 9, 0, 0), (6, 7, 6, 0, 0), (6, 7, 8, 0, 0), (6, 7, 11, 0, 0),
    (7, 8, 8, 0, 0), (7, 8, 11, 0, 0), (7, 8, 14, 0, 0), (8, 8, 9, 0, 0), (8, 8, 12, 0, 0), (8, 8, 16, 0, 0),
    (8, 9, 10, 0, 0), (8, 9, 14, 0, 0), (8, 9, 18, 0, 0), (8, 10, 12, 0, 0), (8, 10, 16, 0, 0),
    (8, 10, 20, 0, 0), (9, 10, 14, 0, 0), (9, 10, 18, 0, 0), (9, 10, 22, 0, 0), (10, 10, 16, 0, 0),
    (10, 10, 20, 0, 0), (10, 10, 24, 0, 0), (8, 8, 12, 4, 0), (8, 10, 16, 1, 0), (9, 10, 18, 5, 0),
    (10, 10, 20, 6, 0), (8, 9, 14, 0, 1), (9, 10, 18, 0, 1), (10, 10, 20, 4, 2),
]


LINK_TILES = [30, 36, 36, 42, 42, 48, 48, 63, 63]

# The boards grow with the level number, as a player expects: (last level, board sizes in tiles allowed).
BOARD_SCHEDULE = {
    "link": [(10, {30}), (20, {30, 36}), (30, {36, 42}), (45, {42, 48}), (60, {48, 63}), (100, {63})],
    "classic": [(10, {16}), (20, {16, 20}), (30, {20, 30}), (40, {30, 36}), (50, {36, 42}), (60, {42, 48}),
                (75, {48, 56}), (90, {56, 64}), (100, {64})],
}


def allowed_tiles(mode, level):
    for last, sizes in BOARD_SCHEDULE[mode]:
        if level <= last:
            return sizes
    return BOARD_SCHEDULE[mode][-1][1]


def target(level):
    if level <= 30:
        return 0.0
    return min(50.0, 45.0 * ((level - 30) / 65.0) ** 1.3)


def record(mode, candidate, asset_type):
    if mode == "link":
        level_type, faces, movement, bombs = candidate
        r = {"levelType": level_type, "assetType": asset_type, "maxAssetType": faces}
    else:
        column, row, faces, movement, bombs = candidate
        r = {"levelType": 0, "assetType": asset_type, "maxAssetType": faces, "column": column, "row": row}
    if movement:
        r["movement"] = movement
    if bombs:
        r["bombCnt"] = bombs
    return r


def write_catalogue(path, records):
    lines = ",\n".join("  " + json.dumps(r) for r in records)
    with open(path, "w") as f:
        f.write('{"levelDataArr": [\n' + lines + "\n]}\n")


def grade(cli, mode, catalogue, player, runs, jobs, assets):
    with tempfile.NamedTemporaryFile(suffix=".csv", delete=False) as f:
        out = f.name
    cmd = [cli, "grade", "--mode", mode, "--from", "1", "--to", "100", "--runs", str(runs), "--player", player,
           "--jobs", str(jobs), "--levels", catalogue, "--csv", out, "--quiet"]
    if assets:
        cmd += ["--assets", assets]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        rows = {int(r["level"]): 100.0 - float(r["finish_rate"]) for r in csv.DictReader(f)}
    os.unlink(out)
    return rows


def smooth(fails, level, half=3):
    values = [fails[l] for l in range(max(1, level - half), min(100, level + half) + 1)]
    return sum(values) / len(values)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cli", required=True)
    p.add_argument("--mode", choices=["link", "classic"], required=True)
    p.add_argument("--out", required=True, help="catalogue to write (its tile sets are kept)")
    p.add_argument("--runs", type=int, default=10)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--assets", default="")
    p.add_argument("--table", help="also write the measured ladder (candidate x level) as JSON")
    p.add_argument("--from-table", nargs="+", help="pick from ladders measured before instead of grading")
    p.add_argument("--ladder", help="JSON list of candidates to measure instead of the built-in ladder")
    a = p.parse_args()

    with open(a.out) as f:
        current = json.load(f)["levelDataArr"]
    assets = [r.get("assetType", 0) for r in current]
    ladder = LINK_LADDER if a.mode == "link" else CLASSIC_LADDER
    if a.ladder:
        with open(a.ladder) as f:
            ladder = [tuple(c) for c in json.load(f)]
    measured = []
    if a.from_table:
        ladder = []
        for path in a.from_table:
            with open(path) as f:
                table = json.load(f)
            ladder += [tuple(c) for c in table["ladder"]]
            measured += [{int(k): v for k, v in fails.items()} for fails in table["fails"]]
    with tempfile.TemporaryDirectory() as work:
        for i, candidate in enumerate([] if a.from_table else ladder):
            path = os.path.join(work, "candidate.json")
            write_catalogue(path, [current[0]] + [record(a.mode, candidate, assets[l]) for l in range(1, 101)])
            fails = grade(a.cli, a.mode, path, "average", a.runs, a.jobs, a.assets)
            measured.append(fails)
            print(f"{a.mode} candidate {i + 1} of {len(ladder)} {candidate}: fails "
                  f"{smooth(fails, 10):.0f} / {smooth(fails, 50):.0f} / {smooth(fails, 95):.0f} % at 10 / 50 / 95",
                  file=sys.stderr)
    if a.table:
        with open(a.table, "w") as f:
            json.dump({"ladder": ladder, "fails": measured}, f)

    # Level by level, the candidate nearest the target among those that neither shrink the board nor show
    # fewer faces than the level before (the curve only rises) and whose board fits the schedule. Link slides
    # its tiles and shows bombs only from the game's levels for them on (80 and 40), and the tutorial levels
    # 1 to 4 stay plain: a record never promises what the game skips.
    rules = game_rules(a.cli)
    def size(candidate):
        if a.mode == "link":
            return (LINK_TILES[candidate[0]], candidate[1])
        return ((candidate[0] - 2) * (candidate[1] - 2), candidate[2])

    chosen = [current[0]]
    last = (0, 0)
    for level in range(1, 101):
        best = None
        for candidate, fails in zip(ladder, measured):
            movement, bombs = candidate[-2], candidate[-1]
            if level <= rules["lastTutorialLevel"] and (movement or bombs):
                continue
            if a.mode == "link" and ((bombs and level < rules["linkFirstBombLevel"])
                                     or (movement and level < rules["linkFirstMovingLevel"])):
                continue
            tiles, faces = size(candidate)
            if tiles < last[0] or faces < last[1] or tiles not in allowed_tiles(a.mode, level):
                continue
            distance = abs(smooth(fails, level) - target(level))
            if best is None or distance < best[0]:
                best = (distance, candidate)
        if best is None:
            sys.exit(f"no candidate fits level {level}: measure a ladder with its board size")
        last = size(best[1])
        chosen.append(record(a.mode, best[1], assets[level]))
    write_catalogue(a.out, chosen)


if __name__ == "__main__":
    main()
