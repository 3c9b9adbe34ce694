#!/usr/bin/env python3
"""Grades levels of either mode with tilepath-cli grade, every level on seeds of its own.

The deal follows the seed: with the same seeds at every level the levels repeat one another's luck, a lucky
seed makes a whole stretch look easy and pooling neighbouring levels does not cut the noise. So level L
plays seeds seed + SEED_STRIDE * L onwards, one grade process a level, `jobs` levels at once.
"""
import concurrent.futures
import csv
import json
import os
import subprocess
import tempfile

SEED_STRIDE = 1000  # level L plays seeds seed + 1000 L onwards


def game_rules(cli):
    """The game's movements and the level thresholds of its rules, from tilepath-cli rules."""
    out = subprocess.run([cli, "rules"], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def sliding_movements(rules):
    """The movement values that slide the tiles (every one but "no")."""
    return [m["value"] for m in rules["movements"] if m["slides"]]


def grade_level(cli, mode, catalogue, level, runs, seed, player="average"):
    """Grades one level (catalogue None: the built-in one); returns its grade CSV row as a dict."""
    with tempfile.NamedTemporaryFile(suffix=".csv", delete=False) as f:
        out = f.name
    cmd = [cli, "grade", "--mode", mode, "--from", str(level), "--to", str(level), "--runs", str(runs),
           "--player", player, "--seed", str(seed), "--csv", out, "--quiet"]
    if catalogue:
        cmd += ["--levels", catalogue]
    try:
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            return next(csv.DictReader(f))
    finally:
        os.unlink(out)


def grade_levels(cli, mode, catalogue, first, last, runs, seed, jobs, player="average"):
    """{level: grade CSV row} for levels first..last, level L on seeds seed + SEED_STRIDE * L onwards."""
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {l: pool.submit(grade_level, cli, mode, catalogue, l, runs, seed + SEED_STRIDE * l, player)
                   for l in range(first, last + 1)}
        return {l: f.result() for l, f in futures.items()}


def write_rows(path, rows):
    """Writes {level: row} as one grade CSV, in the columns tilepath-cli grade writes."""
    ordered = [rows[l] for l in sorted(rows)]
    with open(path, "w", newline="") as f:
        out = csv.DictWriter(f, fieldnames=list(ordered[0]))
        out.writeheader()
        out.writerows(ordered)
