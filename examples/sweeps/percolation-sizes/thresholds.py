#!/usr/bin/env python3
"""Finite-size estimates of the percolation threshold from the sweep's table.

    examples/sweeps/percolation-sizes/thresholds.py build/sweeps/percolation-sizes/sweep.csv

For each domain size L (in stick lengths) the DFN's left-right spanning share s(p) over the
realizations of each n l^2 = p is fitted by least squares with the error-function step
s(p) = (1 + erf((p - p50) / w)) / 2 (a grid search over p50 and w, each point weighted by its
realizations); p50(L) is the finite-size threshold of that size. In two dimensions it
approaches the threshold of the infinite plane as p50(L) = pc + a L^(-1/nu), nu = 4/3, so a
straight line through (L^(-3/4), p50(L)) meets the axis at the estimate of pc. Prints a
Markdown table. The spanning value of a row is spans_left_right where fracflow's budget file
gave it, else network_spans_left_right (the clusters of the network file's pieces).
"""
import csv
import math
import sys
from collections import defaultdict

import numpy as np

NU = 4.0 / 3.0
DOMAIN = 20.0  # of examples/sweeps/percolation, where domainL is not varied
PUBLISHED = 5.6372858  # Mertens and Moore 2012


def shares(path):
    found = defaultdict(lambda: defaultdict(list))
    with open(path, newline="") as stream:
        for row in csv.DictReader(stream):
            if row["method"] != "dfn":
                continue
            value = row.get("spans_left_right") or row.get("network_spans_left_right")
            if value in ("0", "1"):
                # sticks of length 1: the domain in stick lengths (one size when not varied)
                size = float(row["domainL"]) if "domainL" in row else DOMAIN
                found[size][float(row["percolation_parameter"])].append(int(value))
    return found


def fit(points):
    p = np.array(sorted(points))
    s = np.array([np.mean(points[x]) for x in p])
    n = np.array([len(points[x]) for x in p])
    best = (math.inf, math.nan, math.nan)
    erf = np.vectorize(math.erf)
    for p50 in np.linspace(p.min(), p.max(), 601):
        for width in np.linspace(0.05, 3.0, 120):
            model = (1 + erf((p - p50) / width)) / 2
            error = float(np.sum(n * (s - model) ** 2))
            if error < best[0]:
                best = (error, p50, width)
    return best[1], best[2], p, s, n


def main(path):
    found = shares(path)
    rows, xs, ys = [], [], []
    for size in sorted(found):
        p50, width, p, s, n = fit(found[size])
        rows.append((size, p50, width, p, s, n))
        xs.append(size ** (-1 / NU))
        ys.append(p50)
    print("| L (stick lengths) | realizations per point | left-right spanning share at n l² = "
          + ", ".join(f"{x:.3g}" for x in rows[0][3]) + " | p50(L) | width |")
    print("|---:|---:|---|---:|---:|")
    for size, p50, width, p, s, n in rows:
        print(f"| {size:g} | {int(n.min())} | " + " ".join(f"{v:.2f}" for v in s)
              + f" | {p50:.3f} | {width:.2f} |")
    if len(xs) >= 2:
        slope, intercept = np.polyfit(xs, ys, 1)
        print(f"\nExtrapolated with p50(L) = pc + a L^(-3/4): pc = {intercept:.3f} "
              f"(a = {slope:.2f}); published {PUBLISHED} (Mertens and Moore 2012).")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sweep.csv")
