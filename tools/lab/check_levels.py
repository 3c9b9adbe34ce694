#!/usr/bin/env python3
"""Checks a catalogue of either mode against the level lab's targets and prints its grade per band of ten.

    tools/lab/check_levels.py --mode classic --cli build/release/tools/tilepath-cli --runs 100 --seed 200001
    tools/lab/check_levels.py --mode link --levels /tmp/link.json --cli ... --keep /tmp/link-check
    tools/lab/check_levels.py --mode link --csv link-average.csv --quick-csv link-quick.csv

The first forms grade levels 1 to 100 with both player models, every level on seeds of its own (level L on
seeds --seed + 1000 L onwards, tools/lab/level_grades.py); choose seeds other than those the catalogue was
chosen on, so the check does not fit the noise. The last form reads grade CSVs instead.
The targets, for the average player: at least 95 % of the runs of levels 1 to 30 finish; no level fails more
than 20 points more often than the level five after it; levels 91 to 100 fail 30 to 60 % of the time. The
quick player finishes every run of levels 1 to 100. --compare CSV adds the other mode's failure rate per band
(the two modes should be comparable at the same level number). Exits 1 when a target is missed.
"""
import argparse
import os
import sys
import tempfile

from grade_bands import bands, read
from level_grades import grade_levels, write_rows


def fail(row):
    return 100.0 - float(row["finish_rate"])


def missed_targets(avg, qk):
    """The targets the grades miss, and a summary line."""
    missed = []
    early = [avg[l] for l in range(1, 31)]
    early_rate = 100.0 * sum(int(r["finished"]) for r in early) / sum(int(r["runs"]) for r in early)
    if early_rate < 95.0:
        missed.append(f"levels 1-30 finish {early_rate:.1f} % of runs (target at least 95 %)")
    steps = [(n, fail(avg[n]) - fail(avg[n + 5])) for n in range(1, 96)]
    for n, step in steps:
        if step > 20.0:
            missed.append(f"level {n} fails {step:.0f} points more often than level {n + 5}")
    late = [avg[l] for l in range(91, 101)]
    late_fail = 100.0 - 100.0 * sum(int(r["finished"]) for r in late) / sum(int(r["runs"]) for r in late)
    if not 30.0 <= late_fail <= 60.0:
        missed.append(f"levels 91-100 fail {late_fail:.1f} % of runs (target 30 to 60 %)")
    for l in range(1, 101):
        if int(qk[l]["finished"]) != int(qk[l]["runs"]):
            missed.append(f"the quick player loses level {l} in {int(qk[l]['runs']) - int(qk[l]['finished'])} runs")
    worst = max(steps, key=lambda s: s[1])
    summary = (f"levels 1-30 finished {early_rate:.1f} %; levels 91-100 failed {late_fail:.1f} %; largest rise "
               f"over five levels {worst[1]:.0f} points (level {worst[0]} over level {worst[0] + 5})")
    return missed, summary


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--mode", choices=["link", "classic"], required=True)
    p.add_argument("--cli")
    p.add_argument("--levels", help="catalogue to grade (default: the built-in one)")
    p.add_argument("--runs", type=int, default=100)
    p.add_argument("--quick-runs", type=int, default=20)
    p.add_argument("--seed", type=int, default=1001)
    p.add_argument("--jobs", type=int, default=8, help="levels graded at once, one process each")
    p.add_argument("--keep", help="folder to keep the grade CSVs in")
    p.add_argument("--csv", help="average player's grade CSV instead of grading")
    p.add_argument("--quick-csv", help="quick player's grade CSV instead of grading")
    p.add_argument("--compare", help="the other mode's average grade CSV, to compare the bands")
    a = p.parse_args()

    folder = a.keep or tempfile.mkdtemp()
    os.makedirs(folder, exist_ok=True)
    average, quick = a.csv, a.quick_csv
    for player, runs, given in (("average", a.runs, average), ("quick", a.quick_runs, quick)):
        if given:
            continue
        path = os.path.join(folder, f"{a.mode}-{player}.csv")
        write_rows(path, grade_levels(a.cli, a.mode, a.levels, 1, 100, runs, a.seed, a.jobs, player))
        average, quick = (path, quick) if player == "average" else (average, path)
    avg, qk = read(average), read(quick)
    other = bands(read(a.compare)) if a.compare else None
    other_name = next(iter(read(a.compare).values()))["mode"] if a.compare else ""

    print("| levels | average: finished | average: median time left | quick: finished | quick: median time left |"
          + (f" {other_name} average: finished |" if other else ""))
    print("| --- | --- | --- | --- | --- |" + (" --- |" if other else ""))
    for i, ((first, last, rate, left), (_, _, qrate, qleft)) in enumerate(zip(bands(avg), bands(qk))):
        extra = f" {other[i][2]:.0f} % |" if other else ""
        print(f"| {first}-{last} | {rate:.0f} % | {left:.0f} s | {qrate:.0f} % | {qleft:.0f} s |{extra}")

    missed, summary = missed_targets(avg, qk)
    print("\n" + summary)
    for m in missed:
        print("missed: " + m)
    if not missed:
        print("every target met")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
