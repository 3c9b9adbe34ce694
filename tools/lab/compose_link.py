#!/usr/bin/env python3
"""Lays out the Link catalogue from tables of measured levers (tools/lab/link_levers.py).

Level by level from 7 to 100 it takes a recipe (levelType, faces, movement, bombs) whose measured failure
rate for the average player at that level number lies near the target curve, scoring each recipe by its
distance from the target (less what the levels before overshot or undershot it, so that a run of levels
averages onto the curve) and by how much it repeats the four levels before it (recipe, board size, faces,
movement kind, bombs), so the levels differ. Two rules keep the curve smooth: no level is chosen that fails
more than STEP points less often than the level five before it (a hard level binds the levels five, ten...
after it), and none fails more than CAP points above the target unless that rule leaves nothing else.

    tools/lab/compose_link.py --table /tmp/link-levers.json --out assets/levels/link.json

The target: no failures up to level 30, then a rise as the 2.5th power of the level number to 45 % at level 95
(near Classic's tuned curve, which fails about 5, 15, 30 and 55 % of the runs of levels 61-70 to 91-100).
Board sizes follow SIZES. The game slides Link tiles only from level 80 on and sets bombs only from 40 on, so
records ask for movement and bombs only where they happen, and from level 80 on every level slides its tiles.
Levels 1 to 6 (the tutorials and the free-hint levels) and every level's tile set stay as they are. Then the
face counts of the small boards are lowered where needed so that the mean face count of a band of ten levels
never falls. Check the result with a grade on other seeds than those of the table (tools/lab/check_link.py).
"""
import argparse
import json
import sys

from tune_catalogue import record, write_catalogue

TILES = {0: 30, 1: 36, 2: 36, 3: 42, 4: 42, 5: 48, 6: 48, 7: 63, 8: 63}
# The boards grow over the game: (last level, board sizes in tiles a level may have).
SIZES = [(12, {30}), (20, {30, 36}), (30, {36, 42}), (40, {36, 42, 48}), (50, {42, 48, 63}), (80, {48, 63}),
         (100, {63})]
# Two layouts of each size but the smallest: a level takes the one its predecessor of that size did not.
TWINS = {1: 2, 3: 4, 5: 6, 7: 8}
# The desktop measurements (scripts/measure) watch a bomb's fuse burn on level 42.
BOMB_LEVELS = {42}
WINDOW = 4  # levels on each side pooled into a recipe's failure rate
NEAR = 4.0  # failure points off the target that weigh as much as repeating the level before
STEP = 2.0  # a level may fail this many points more often than the level five after it (the target is 20)
DECAY = 0.5  # how much of the levels' distance from the target carries over to the next level
CAP = 8.0  # failure points above the target a level may lie
FACES = 0.3  # weight of the face count's distance from the growing face count


def target(level):
    if level <= 30:
        return 0.0
    return min(48.0, 45.0 * ((level - 30) / 65.0) ** 2.5)


def allowed(level):
    for last, sizes in SIZES:
        if level <= last:
            return sizes
    return SIZES[-1][1]


def regime(recipe, level):
    """Levels at which a recipe plays alike: bombs go off from 40, tiles slide from 80."""
    return (recipe[3] > 0 and level >= 40, recipe[2] > 0 and level >= 80)


def measured(table, recipe, level):
    """Pooled failure rate (%) of a measured recipe around a level, or None where it was not measured."""
    rows = table.get(",".join(str(v) for v in recipe), {})
    if str(level) not in rows:
        return None
    lost = runs = 0
    for l in range(level - WINDOW, level + WINDOW + 1):
        if str(l) in rows and regime(recipe, l) == regime(recipe, level):
            finished, n = rows[str(l)][:2]
            lost += n - finished
            runs += n
    return 100.0 * lost / runs


def failure(table, recipe, level):
    """A recipe's failure rate at a level. On the boards of 48 tiles or fewer, which the average player hardly
    loses, a face count between two measured ones takes the worse of them."""
    exact = measured(table, recipe, level)
    if exact is not None or TILES[recipe[0]] > 48:
        return exact
    faces = sorted(int(k.split(",")[1]) for k in table
                   if [int(v) for v in k.split(",")][0::2] == [recipe[0], recipe[2]] and
                   int(k.split(",")[3]) == recipe[3])
    below = [f for f in faces if f < recipe[1]]
    above = [f for f in faces if f > recipe[1]]
    if not below or not above:
        return None
    rates = [measured(table, (recipe[0], f, recipe[2], recipe[3]), level) for f in (below[-1], above[0])]
    return None if None in rates else max(rates)


def sameness(recipe, before):
    """How much a recipe repeats the levels just before it (the nearest count most)."""
    score = 0.0
    for distance, other in enumerate(reversed(before[-4:]), 1):
        weight = 1.0 / distance
        score += weight * (3.0 * (other == recipe) + 1.5 * (TILES[other[0]] == TILES[recipe[0]]) +
                           1.0 * (other[1] == recipe[1]) + 1.0 * (other[2] == recipe[2]) +
                           0.5 * (other[3] == recipe[3]))
    return score


def faces_wanted(level):
    """The face count the game grows towards: 5 at level 7, 21 at level 100."""
    return 5 + 16 * (level - 7) / 93


def compose(table, base):
    measured_recipes = {tuple(int(v) for v in k.split(",")) for k in table}
    recipes = set(measured_recipes)
    for level_type, _, movement, bombs in measured_recipes:
        recipes |= {(level_type, f, movement, bombs) for f in range(3, 22)}
    chosen = []  # (recipe, failure rate) of levels 7 on
    layouts = {}
    records = [base[l] for l in range(0, 7)]
    carried = 0.0  # failure points the levels so far lie above the target (decaying)
    for level in range(7, 101):
        before = chosen[-5][1] if len(chosen) >= 5 else 0.0
        wanted = target(level) - carried
        options = []
        for recipe in sorted(recipes):
            if TILES[recipe[0]] not in allowed(level):
                continue
            if (recipe[2] and level < 80) or (recipe[3] and level < 40) or (not recipe[2] and level >= 80):
                continue
            if level in BOMB_LEVELS and not recipe[3]:
                continue
            fail = failure(table, recipe, level)
            # No level fails much more often than the level five after it.
            if fail is None or fail < before - STEP:
                continue
            score = abs(fail - wanted) / NEAR + FACES * abs(recipe[1] - faces_wanted(level)) / 4.0
            options.append((score + sameness(recipe, [c[0] for c in chosen]), recipe, fail))
        if not options:
            sys.exit(f"no measured recipe fits level {level}")
        # Nor much more often than the curve, as far as the level five before allows: a hard level binds the
        # levels five, ten... after it.
        bearable = [o for o in options if o[2] <= target(level) + CAP]
        options = bearable or [o for o in options if o[2] <= min(o[2] for o in options) + STEP / 2]
        _, recipe, fail = min(options)
        chosen.append((recipe, fail))
        carried = DECAY * (carried + fail - target(level))
        level_type = recipe[0]
        if level_type in TWINS:
            size = TILES[level_type]
            level_type = TWINS[level_type] if layouts.get(size) == level_type else level_type
            layouts[size] = level_type
        records.append(record("link", (level_type,) + recipe[1:], base[level].get("assetType", 0)))
        print(f"level {level:3}: target {target(level):4.1f} %, measured {fail:4.1f} %, {TILES[recipe[0]]} tiles, "
              f"{recipe[1]} faces, movement {recipe[2]}, {recipe[3]} bombs", file=sys.stderr)
    level_faces(records, table)
    return records


def level_faces(records, table):
    """The face count grows over the game: the mean of a band of ten levels is never below the band before.
    Where it would be, the levels before it whose boards never fail at any face count show fewer faces."""
    def free(l):
        r = records[l]
        return l >= 7 and TILES[r["levelType"]] <= 48 and r.get("movement", 0) == 0
    for band in range(8, -1, -1):
        levels = range(band * 10 + 1, band * 10 + 11)
        later = sum(records[l]["maxAssetType"] for l in range(band * 10 + 11, band * 10 + 21)) / 10
        while sum(records[l]["maxAssetType"] for l in levels) / 10 > later:
            candidates = [l for l in levels if free(l) and records[l]["maxAssetType"] > 4]
            if not candidates:
                sys.exit(f"levels {band * 10 + 1}-{band * 10 + 10} show more faces than the ten after them")
            top = max(candidates, key=lambda l: (records[l]["maxAssetType"], l))
            records[top]["maxAssetType"] -= 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--table", nargs="+", required=True, help="tables written by link_levers.py")
    p.add_argument("--base", default="assets/levels/link.json", help="catalogue whose levels 1-6 and tile sets stay")
    p.add_argument("--out", required=True)
    a = p.parse_args()
    table = {}
    for path in a.table:
        with open(path) as f:
            table.update(json.load(f))
    with open(a.base) as f:
        base = json.load(f)["levelDataArr"]
    write_catalogue(a.out, compose(table, base))


if __name__ == "__main__":
    main()
