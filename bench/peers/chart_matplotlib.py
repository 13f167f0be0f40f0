#!/usr/bin/python3
"""Draws the viewer's typical chart with matplotlib, one figure per chart as users write it, and
prints the mean processor time per chart in milliseconds. Usage: chart_matplotlib.py [COUNT] [OUTDIR]"""
import os
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

TIMES = ["T%d" % t for t in range(8)]
COPIES = [
    [12.0, 15.5, 21.0, 30.2, 41.0, 38.5, 33.0, 27.5],
    [10.5, 16.0, 23.5, 28.0, 44.5, 40.0, 31.0, 25.0],
    [13.5, 14.0, 19.5, 33.0, 39.0, 36.0, 35.5, 29.0],
]
MEAN = [sum(c[t] for c in COPIES) / 3 for t in range(8)]
SIGMA = 2.5
COLOURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728"]


def draw(path):
    fig, ax = plt.subplots(figsize=(2.56, 2.56), dpi=100)
    for values, colour in zip(COPIES + [MEAN], COLOURS):
        ax.errorbar(range(8), values, yerr=SIGMA, color=colour, marker="s", markersize=3, capsize=6, linewidth=1)
    ax.set_xticks(range(8))
    ax.set_xticklabels(TIMES)
    ax.set_title("Subject 01")
    ax.set_ylabel("IL-6")
    fig.savefig(path)
    plt.close(fig)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    outdir = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    draw(os.path.join(outdir, "warmup.png"))
    start = time.process_time()
    for i in range(count):
        draw(os.path.join(outdir, "chart%03d.png" % i))
    print("%.3f" % ((time.process_time() - start) * 1000 / count))


main()
