#!/usr/bin/env python3
"""Checks a Link catalogue against the level lab's targets and prints its grade per band of ten levels.

    tools/lab/check_link.py --cli build/release/tools/tilepath-cli --levels /tmp/link.json --seed 1001 --runs 30
    tools/lab/check_link.py --csv build/level-curve/link-average.csv --quick-csv build/level-curve/link-quick.csv

The first form grades levels 1 to 100 with both player models (tilepath-cli grade; choose seeds other than
those the catalogue was laid out from, so the check does not fit the noise); the second reads grade CSVs.
The targets, for the average player: at least 95 % of the runs of levels 1 to 30 finish; no level fails more
than 20 points more often than the level five after it; levels 91 to 100 fail 30 to 60 % of the time. The
quick player finishes every run of levels 1 to 100. --classic CSV adds Classic's failure rate per band.
Exits 1 when a target is missed.
"""
import argparse
import csv
import os
import subprocess
import sys
import tempfile

from grade_bands import bands, read


def grade(cli, levels, player, runs, seed, jobs, out):
    cmd = [cli, "grade", "--mode", "link", "--from", "1", "--to", "100", "--runs", str(runs), "--player", player,
           "--seed", str(seed), "--jobs", str(jobs), "--csv", out, "--quiet"]
    if levels:
        cmd += ["--levels", levels]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def fail(row):
    return 100.0 - float(row["finish_rate"])


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cli")
    p.add_argument("--levels", help="catalogue to grade (default: the built-in one)")
    p.add_argument("--runs", type=int, default=30)
    p.add_argument("--quick-runs", type=int, default=10)
    p.add_argument("--seed", type=int, default=1001)
    p.add_argument("--jobs", type=int, default=8)
    p.add_argument("--keep", help="folder to keep the grade CSVs in")
    p.add_argument("--csv", help="average player's grade CSV instead of grading")
    p.add_argument("--quick-csv", help="quick player's grade CSV instead of grading")
    p.add_argument("--classic", help="Classic's average grade CSV, to compare the bands")
    a = p.parse_args()

    folder = a.keep or tempfile.mkdtemp()
    os.makedirs(folder, exist_ok=True)
    average, quick = a.csv, a.quick_csv
    if not average:
        average = os.path.join(folder, "link-average.csv")
        grade(a.cli, a.levels, "average", a.runs, a.seed, a.jobs, average)
    if not quick:
        quick = os.path.join(folder, "link-quick.csv")
        grade(a.cli, a.levels, "quick", a.quick_runs, a.seed, a.jobs, quick)
    avg, qk = read(average), read(quick)
    classic = bands(read(a.classic)) if a.classic else None

    print("| levels | average: finished | average: median time left | quick: finished | quick: median time left |"
          + (" Classic average: finished |" if classic else ""))
    print("| --- | --- | --- | --- | --- |" + (" --- |" if classic else ""))
    for i, ((first, last, rate, left), (_, _, qrate, qleft)) in enumerate(zip(bands(avg), bands(qk))):
        extra = f" {classic[i][2]:.0f} % |" if classic else ""
        print(f"| {first}-{last} | {rate:.0f} % | {left:.0f} s | {qrate:.0f} % | {qleft:.0f} s |{extra}")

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
    print(f"\nlevels 1-30 finished {early_rate:.1f} %; levels 91-100 failed {late_fail:.1f} %; largest rise over "
          f"five levels {max(s for _, s in steps):.0f} points (at level {max(steps, key=lambda s: s[1])[0]})")
    for m in missed:
        print("missed: " + m)
    if not missed:
        print("every target met")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
