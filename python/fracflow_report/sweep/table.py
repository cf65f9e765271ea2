"""sweep.csv: one row per point, realization and method.

A row holds the point's folder name and varied values, the columns of the point's own
summary.csv for that realization and method (fracflow_report.summary: face flows, arrivals,
budget, connectivity and k_eq from fracflow --budget), and what a sweep compares besides: the
10th-percentile arrival time, the Kolmogorov-Smirnov distance between the two methods' arrival
times in that realization, the grid's false connections (from the budget file), the network's
own connectivity from its pieces, and the two dimensionless axes of the point.  A value nobody
wrote stays empty.
"""

from __future__ import annotations

import csv
import dataclasses
import io
import math

import numpy as np

from ..run import CURVE_FILE, NoRunError, load_run
from ..summary import COLUMNS, budget_file, summary_rows
from . import axes
from .connectivity import Cache
from .runner import STATE_FOLDER, point_folder
from .sweep_file import Point, Sweep, value_text

EXTRA_COLUMNS = ("p10_arrival_time", "ks_distance", "false_connections",
                 "network_spans_left_right", "network_spans_top_bottom", "network_clusters",
                 "cell_over_min_length", "percolation_parameter")


def columns(sweep: Sweep) -> list[str]:
    return ["point", *sweep.varied, *COLUMNS, *EXTRA_COLUMNS]


def _g(value: float) -> str:
    return "" if value is None or math.isnan(value) else format(value, ".10g")


def arrival_quantile(times: np.ndarray, totals: np.ndarray, share: float) -> float:
    """The bin centre at which the given share of the arrived particles has arrived (the
    rule of the summary's median arrival time)."""
    arrived = int(totals.sum())
    if arrived == 0:
        return math.nan
    cumulative = np.cumsum(totals)
    return float(times[np.argmax(cumulative >= share * arrived)])


def ks_distance(first: np.ndarray, second: np.ndarray) -> float:
    """Largest difference between the distribution functions of the arrival times of two
    binned curves (over the particles that arrived, bin by bin)."""
    a, b = int(first.sum()), int(second.sum())
    if a == 0 or b == 0 or first.shape != second.shape:
        return math.nan
    return float(np.max(np.abs(np.cumsum(first) / a - np.cumsum(second) / b)))


@dataclasses.dataclass
class PointRows:
    point: Point
    rows: list[dict[str, str]]
    note: str = ""


def connectivity_cache(sweep: Sweep) -> Cache:
    return Cache(sweep.folder / STATE_FOLDER / "network-connectivity.json")


def point_rows(sweep: Sweep, point: Point, cache: Cache | None = None) -> PointRows:
    folder = point_folder(sweep, point)
    try:
        run = load_run(folder)
    except NoRunError as error:
        return PointRows(point, [], str(error))
    fixed = {"point": point.name, **{n: value_text(v) for n, v in point.values.items()},
             "cell_over_min_length": _g(axes.cell_over_min_length(run.parameters)),
             "percolation_parameter": _g(axes.percolation_parameter(run.parameters))}
    rows = []
    curves: dict[tuple[str, int], np.ndarray] = {}
    budgets: dict[int, dict[str, str]] = {}
    summary = summary_rows(run)
    for row in summary:
        k, method = int(row["realization"]), row["method"]
        if run.has(CURVE_FILE[method], k):
            curve = run.curve_of(method, k)
            curves[(method, k)] = curve.counts[:, 4]
            row["p10_arrival_time"] = _g(arrival_quantile(curve.times, curve.counts[:, 4], 0.1))
        if k not in budgets:
            budgets[k] = budget_file(run, k) or {}
        budget = budgets[k]
        if method == "grid":
            row["false_connections"] = budget.get("grid_false_connections", "")
        elif cache is not None:
            p = run.parameters
            found = cache.spans(folder / f"Network_data.{k:04d}.txt", max(p.meet_fracs, 0),
                                p.domainL, p.domainW)
            for name, value in (found or {}).items():
                row[f"network_{name}"] = str(value)
        rows.append({**fixed, **row})
    for row in rows:
        k = int(row["realization"])
        if ("dfn", k) in curves and ("grid", k) in curves:
            row["ks_distance"] = _g(ks_distance(curves[("dfn", k)], curves[("grid", k)]))
    return PointRows(point, rows)


def sweep_csv(sweep: Sweep, tables: list[PointRows]) -> str:
    out = io.StringIO()
    writer = csv.DictWriter(out, fieldnames=columns(sweep), lineterminator="\n",
                            extrasaction="ignore", restval="")
    writer.writeheader()
    for table in tables:
        writer.writerows(table.rows)
    return out.getvalue()
