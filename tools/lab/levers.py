#!/usr/bin/env python3
"""Measures what each lever of a level record does to the average player, in either mode.

A lever is one recipe of a record: (levelType, faces, movement, bombs) in Link, (column, row, faces,
movement, bombs) in Classic. Each recipe is graded as if it stood at every level of a range (the time budget
depends on the level number; in Link the extra time shrinks from 30 s at level 1 to 0 at level 100, bombs go
off only from level 40 on and tiles slide only from level 80 on),
and the table keeps, per recipe and level, how many runs were played and how many finished. Every level is
graded on seeds of its own (the deal follows the seed: with the same seeds at every level a recipe would
repeat its luck from level to level), so the composer can pool neighbouring levels into one rate.

    tools/lab/levers.py --cli build/release/tools/tilepath-cli --out /tmp/link-levers.json
    tools/lab/levers.py --cli ... --out /tmp/link-levers.json --recipes "7,12,0,1 7,12,5,2" --runs 20
    tools/lab/levers.py --mode classic --cli ... --out /tmp/classic-levers.json --recipes "10,10,20,6,0" \
        --range 81-100 --runs 40

Without --recipes it measures the built-in Link ladder below (about an hour with 8 jobs on a shared machine).
Recipes already in the table are kept, so a second call adds to the first. tools/lab/compose_link.py
lays the catalogue out from the table.
"""
import argparse
import json
import os
import sys
import tempfile

from level_grades import game_rules, grade_levels, sliding_movements
from tune_catalogue import record, write_catalogue

def ladder(rules):
    """Link's (levelType, faces, movement, bombs), and the levels over which to measure it: the 63-tile boards
    where they can be lost (every sliding movement from the level Link starts sliding at), the smaller ones
    (which the average player hardly loses) where the catalogue uses them."""
    moving = rules["linkFirstMovingLevel"]
    return (
        [((7, f, 0, b), (35, 100)) for f in (2, 3, 5, 8) for b in (0, 1, 2)]
        + [((7, f, m, b), (moving, 100)) for f in (16, 21) for m in sliding_movements(rules) for b in (0, 1, 2)]
        + [((5, f, 0, b), (40, 100)) for f in (10, 16) for b in (0, 1, 2)]
        + [((1, f, 0, 0), (5, 45)) for f in (5, 11)]
        + [((3, f, 0, b), (5, 70)) for f in (6, 13) for b in (0, 1)]
    )


def key(recipe):
    return ",".join(str(v) for v in recipe)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--mode", choices=["link", "classic"], default="link")
    p.add_argument("--cli", required=True)
    p.add_argument("--out", required=True, help="table to write (JSON); recipes already in it are kept")
    p.add_argument("--base", help="catalogue whose tile sets are kept (default: the mode's built-in one)")
    p.add_argument("--recipes", help="blank-separated recipes to measure: levelType,faces,movement,bombs in "
                   "Link, column,row,faces,movement,bombs in Classic")
    p.add_argument("--range", default="", help="levels A-B for --recipes (default: 5-100)")
    p.add_argument("--runs", type=int, default=12)
    p.add_argument("--seed", type=int, default=1, help="seed of the first run (choose and check apart)")
    p.add_argument("--jobs", type=int, default=8, help="levels graded at once, one process each")
    a = p.parse_args()

    with open(a.base or f"assets/levels/{a.mode}.json") as f:
        base = json.load(f)["levelDataArr"]
    table = {}
    if os.path.exists(a.out):
        with open(a.out) as f:
            table = json.load(f)
    if a.recipes:
        first, last = (int(v) for v in (a.range or "5-100").split("-"))
        todo = [(tuple(int(v) for v in r.split(",")), (first, last)) for r in a.recipes.split()]
    elif a.mode == "link":
        todo = ladder(game_rules(a.cli))
    else:
        sys.exit("name the Classic recipes to measure with --recipes")
    with tempfile.TemporaryDirectory() as work:
        for i, (recipe, (first, last)) in enumerate(todo):
            if key(recipe) in table:
                continue
            path = os.path.join(work, f"recipe-{i}.json")
            levels = [record(a.mode, recipe, base[l].get("assetType", 0)) for l in range(1, 101)]
            write_catalogue(path, [base[0]] + levels)
            grades = grade_levels(a.cli, a.mode, path, first, last, a.runs, a.seed, a.jobs)
            rows = {l: (int(r["finished"]), int(r["runs"]), int(r["median_time_left"])) for l, r in grades.items()}
            table[key(recipe)] = {str(l): list(v) for l, v in rows.items()}
            lost = sum(v[1] - v[0] for v in rows.values()) / max(1, sum(v[1] for v in rows.values()))
            print(f"recipe {i + 1} of {len(todo)} {recipe} at {first}-{last}: {100 * lost:.0f} % lost",
                  file=sys.stderr)
            with open(a.out, "w") as f:
                json.dump(table, f)


if __name__ == "__main__":
    main()
