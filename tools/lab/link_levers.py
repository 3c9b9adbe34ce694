#!/usr/bin/env python3
"""Measures what each lever of a Link level record does to the average player.

A lever is one recipe of a Link record: (levelType, faces, movement, bombs). Each recipe is graded as if it
stood at every level of a range (the time budget depends on the level number: the extra time shrinks from
30 s at level 1 to 0 at level 100, bombs go off only from level 40 on and tiles slide only from level 80 on),
and the table keeps, per recipe and level, how many runs were played and how many finished. Every level is
graded on seeds of its own (the deal follows the seed: with the same seeds at every level a recipe would
repeat its luck from level to level), so the composer can pool neighbouring levels into one rate.

    tools/lab/link_levers.py --cli build/release/tools/tilepath-cli --out /tmp/link-levers.json
    tools/lab/link_levers.py --cli ... --out /tmp/link-levers.json --recipes "7,12,0,1 7,12,5,2" --runs 20

Without --recipes it measures the built-in ladder below (about an hour with 8 jobs on a shared machine).
Recipes already in the table are kept, so a second call adds to the first. tools/lab/compose_link.py
lays the catalogue out from the table.
"""
import argparse
import concurrent.futures
import csv
import json
import os
import subprocess
import sys
import tempfile

from tune_catalogue import record, write_catalogue

# (levelType, faces, movement, bombs), and the levels over which to measure it: the 63-tile boards where
# they can be lost, the smaller ones (which the average player hardly loses) where the catalogue uses them.
LADDER = (
    [((7, f, 0, b), (35, 100)) for f in (2, 3, 5, 8) for b in (0, 1, 2)]
    + [((7, f, m, b), (80, 100)) for f in (16, 21) for m in range(1, 7) for b in (0, 1, 2)]
    + [((5, f, 0, b), (40, 100)) for f in (10, 16) for b in (0, 1, 2)]
    + [((1, f, 0, 0), (5, 45)) for f in (5, 11)]
    + [((3, f, 0, b), (5, 70)) for f in (6, 13) for b in (0, 1)]
)


SEED_STRIDE = 1000  # level L plays seeds seed + 1000 L onwards


def key(recipe):
    return ",".join(str(v) for v in recipe)


def grade(cli, catalogue, level, runs, seed, player="average"):
    """Grades one level of a catalogue file; returns (finished, runs, median time left)."""
    with tempfile.NamedTemporaryFile(suffix=".csv", delete=False) as f:
        out = f.name
    cmd = [cli, "grade", "--mode", "link", "--from", str(level), "--to", str(level), "--runs", str(runs),
           "--player", player, "--seed", str(seed), "--csv", out, "--quiet", "--levels", catalogue]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        row = next(csv.DictReader(f))
    os.unlink(out)
    return int(row["finished"]), int(row["runs"]), int(row["median_time_left"])


def grade_levels(cli, catalogue, first, last, runs, seed, jobs):
    """Grades levels first..last, each on seeds of its own: the deal follows the seed, so with the same seeds
    at every level the levels would repeat one another's luck and pooling neighbours would not cut the noise."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {l: pool.submit(grade, cli, catalogue, l, runs, seed + SEED_STRIDE * l)
                   for l in range(first, last + 1)}
        return {l: f.result() for l, f in futures.items()}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cli", required=True)
    p.add_argument("--out", required=True, help="table to write (JSON); recipes already in it are kept")
    p.add_argument("--base", default="assets/levels/link.json", help="catalogue whose tile sets are kept")
    p.add_argument("--recipes", help="blank-separated recipes levelType,faces,movement,bombs to measure")
    p.add_argument("--range", default="", help="levels A-B for --recipes (default: 5-100)")
    p.add_argument("--runs", type=int, default=12)
    p.add_argument("--seed", type=int, default=1, help="seed of the first run (choose and check apart)")
    p.add_argument("--jobs", type=int, default=8, help="levels graded at once, one process each")
    a = p.parse_args()

    with open(a.base) as f:
        base = json.load(f)["levelDataArr"]
    table = {}
    if os.path.exists(a.out):
        with open(a.out) as f:
            table = json.load(f)
    if a.recipes:
        first, last = (int(v) for v in (a.range or "5-100").split("-"))
        todo = [(tuple(int(v) for v in r.split(",")), (first, last)) for r in a.recipes.split()]
    else:
        todo = LADDER
    with tempfile.TemporaryDirectory() as work:
        for i, (recipe, (first, last)) in enumerate(todo):
            if key(recipe) in table:
                continue
            path = os.path.join(work, f"recipe-{i}.json")
            levels = [record("link", recipe, base[l].get("assetType", 0)) for l in range(1, 101)]
            write_catalogue(path, [base[0]] + levels)
            rows = grade_levels(a.cli, path, first, last, a.runs, a.seed, a.jobs)
            table[key(recipe)] = {str(l): list(v) for l, v in rows.items()}
            lost = sum(v[1] - v[0] for v in rows.values()) / max(1, sum(v[1] for v in rows.values()))
            print(f"recipe {i + 1} of {len(todo)} {recipe} at {first}-{last}: {100 * lost:.0f} % lost",
                  file=sys.stderr)
            with open(a.out, "w") as f:
                json.dump(table, f)


if __name__ == "__main__":
    main()
