#!/usr/bin/env python3
"""Sums tilepath-cli grade CSV files up per band of ten levels: the share of runs finished and the median of
the levels' median time left (a lost run counts 0), as a Markdown table with one pair of columns a file.

    tools/lab/grade_bands.py build/level-curve/link-average.csv build/level-curve/link-quick.csv
"""
import argparse
import csv
import statistics


def read(path):
    with open(path) as f:
        return {int(r["level"]): r for r in csv.DictReader(f)}


def bands(rows, width=10):
    """[(first, last, finish rate %, median of the levels' median time left)] per band of levels."""
    out = []
    for first in range(min(rows), max(rows) + 1, width):
        band = [rows[l] for l in range(first, first + width) if l in rows]
        runs = sum(int(r["runs"]) for r in band)
        done = sum(int(r["finished"]) for r in band)
        left = statistics.median(int(r["median_time_left"]) for r in band)
        out.append((first, first + width - 1, 100.0 * done / runs, left))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("csv", nargs="+")
    a = p.parse_args()
    tables = [read(path) for path in a.csv]
    names = [f"{next(iter(t.values()))['mode']} {next(iter(t.values()))['player']}" for t in tables]
    print("| levels | " + " | ".join(f"{n}: finished | {n}: time left" for n in names) + " |")
    print("| --- |" + " --- | --- |" * len(tables))
    for row in zip(*(bands(t) for t in tables)):
        cells = " | ".join(f"{rate:.0f} % | {left:.0f} s" for _, _, rate, left in row)
        print(f"| {row[0][0]}-{row[0][1]} | {cells} |")


if __name__ == "__main__":
    main()
