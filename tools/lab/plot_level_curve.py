#!/usr/bin/python3
"""Draws the level curve from tilepath-cli grade CSV files: finish rate and median time left per level, one
line per mode and player model."""
import argparse
import csv

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

STYLE = {"link": "tab:blue", "classic": "tab:orange"}
DASH = {"quick": ":", "average": "-"}


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--out", required=True)
    p.add_argument("csv", nargs="+")
    a = p.parse_args()
    fig, (rate, left) = plt.subplots(2, 1, figsize=(10, 7.5), sharex=True)
    for path in a.csv:
        with open(path) as f:
            rows = list(csv.DictReader(f))
        if not rows:
            continue
        mode, player = rows[0]["mode"], rows[0]["player"]
        levels = [int(r["level"]) for r in rows]
        label = f"{mode}, {player} player ({rows[0]['runs']} runs a level)"
        style = dict(color=STYLE.get(mode, "gray"), linestyle=DASH.get(player, "-"), linewidth=1.6)
        rate.plot(levels, [float(r["finish_rate"]) for r in rows], label=label, **style)
        left.plot(levels, [int(r["median_time_left"]) for r in rows], label=label, **style)
    rate.axhspan(40, 70, color="0.9", zorder=0)
    rate.set_ylabel("runs finished (%)")
    rate.set_ylim(-3, 103)
    rate.set_title("Tilepath level curve: the level lab's bot on levels 1 to 100")
    rate.legend(loc="lower left", fontsize=8)
    rate.grid(alpha=0.3)
    left.set_ylabel("median time left (s; a lost run counts 0)")
    left.set_xlabel("level")
    left.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(a.out, dpi=100)


if __name__ == "__main__":
    main()
