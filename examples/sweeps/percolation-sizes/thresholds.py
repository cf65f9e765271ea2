#!/usr/bin/env python3
"""Finite-size estimates of the percolation threshold from the sweep's table.

    examples/sweeps/percolation-sizes/thresholds.py build/sweeps/percolation-sizes/sweep.csv [METHOD]

For each domain size L (in stick lengths) the left-right spanning share s(p) of METHOD (dfn,
the default, or grid) over the realizations of each n l^2 = p is fitted by least squares with
the error-function step s(p) = (1 + erf((p - p50) / w)) / 2 (a grid search over p50 and w,
each point weighted by its realizations); p50(L) is the finite-size threshold of that size. In
two dimensions it approaches the threshold of the infinite plane as p50(L) = pc + a L^(-1/nu),
nu = 4/3, so a straight line through (L^(-3/4), p50(L)) meets the axis at the estimate of pc.
The 95 % intervals come from resampling the realizations of every point (a bootstrap of 200
draws, seeded: the same table every time). Prints a Markdown table. The spanning value of a
row is spans_left_right where fracflow's budget file gave it, else network_spans_left_right
(the clusters of the network file's pieces).
"""
import csv
import sys
from collections import defaultdict

import numpy as np
from scipy.special import erf

NU = 4.0 / 3.0
DOMAIN = 20.0  # of examples/sweeps/percolation, where domainL is not varied
PUBLISHED = 5.6372858  # Mertens and Moore 2012
RESAMPLES = 200


def shares(path, method="dfn"):
    """{L: {p: [0 or 1 per realization]}} from a sweep.csv."""
    found = defaultdict(lambda: defaultdict(list))
    with open(path, newline="") as stream:
        for row in csv.DictReader(stream):
            if row["method"] != method:
                continue
            value = row.get("spans_left_right") or row.get("network_spans_left_right")
            if value in ("0", "1"):
                # sticks of length 1: the domain in stick lengths (one size when not varied)
                size = float(row["domainL"]) if "domainL" in row else DOMAIN
                found[size][float(row["percolation_parameter"])].append(int(value))
    return found


def fit_step(p, s, n):
    """(p50, width) of the weighted least-squares error-function step through the shares s
    (of n realizations each) at p: a grid search, 601 positions over the range of p and 120
    widths from 0.05 to 3."""
    p50 = np.linspace(p.min(), p.max(), 601)[:, None, None]
    width = np.linspace(0.05, 3.0, 120)[None, :, None]
    model = (1 + erf((p[None, None, :] - p50) / width)) / 2
    error = np.sum(n * (s - model) ** 2, axis=2)
    i, j = np.unravel_index(np.argmin(error), error.shape)
    return float(p50[i, 0, 0]), float(width[0, j, 0])


def extrapolate(sizes, p50s):
    """pc and a of p50(L) = pc + a L^(-3/4), by least squares."""
    slope, intercept = np.polyfit(np.asarray(sizes) ** (-1 / NU), p50s, 1)
    return float(intercept), float(slope)


def analyse(found, resamples=RESAMPLES, seed=0):
    """Per size (p, s, n, p50, width, p50 interval), and pc with its interval (None with one
    size)."""
    random = np.random.default_rng(seed)
    sizes = sorted(found)
    rows, draws = [], []
    for size in sizes:
        points = found[size]
        p = np.array(sorted(points))
        values = [np.array(points[x]) for x in p]
        n = np.array([len(v) for v in values])
        s = np.array([v.mean() for v in values])
        p50, width = fit_step(p, s, n)
        again = np.array([fit_step(p, np.array([random.choice(v, len(v)).mean() for v in values]),
                                   n)[0] for _ in range(resamples)])
        draws.append(again)
        rows.append((size, p, s, n, p50, width, np.percentile(again, [2.5, 97.5])))
    if len(sizes) < 2:
        return rows, None
    pc, a = extrapolate(sizes, [r[4] for r in rows])
    pcs = [extrapolate(sizes, [d[k] for d in draws])[0] for k in range(resamples)]
    return rows, (pc, a, np.percentile(pcs, [2.5, 97.5]))


def main(path, method="dfn"):
    rows, plane = analyse(shares(path, method))
    print(f"{method}:\n")
    print("| L (stick lengths) | realizations per point | left-right spanning share "
          "at n l² = " + ", ".join(f"{x:.3g}" for x in rows[0][1])
          + " | p50(L) [95 %] | width |")
    print("|---:|---:|---|---:|---:|")
    for size, p, s, n, p50, width, (low, high) in rows:
        print(f"| {size:g} | {int(n.min())} | " + " ".join(f"{v:.2f}" for v in s)
              + f" | {p50:.3f} [{low:.2f}, {high:.2f}] | {width:.2f} |")
    if plane:
        pc, a, (low, high) = plane
        print(f"\nExtrapolated with p50(L) = pc + a L^(-3/4): pc = {pc:.3f} [{low:.2f}, "
              f"{high:.2f}] (a = {a:.2f}); published {PUBLISHED} (Mertens and Moore 2012).")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sweep.csv",
         sys.argv[2] if len(sys.argv) > 2 else "dfn")
