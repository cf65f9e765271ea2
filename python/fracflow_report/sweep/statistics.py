"""Per-point statistics of a sweep over its realizations: medians with their 10-90 % band and a
bootstrap confidence interval, shares with a Wilson interval, and running means.

Every quantity is an array over the point's realizations 1..R (NaN where a realization has no
value: a skipped realization, a method switched off, a curve with no arrival), taken from the
rows of sweep.csv, so the page shows exactly what the table holds.
"""

from __future__ import annotations

import dataclasses
import math

import numpy as np

BOOTSTRAP_SAMPLES = 1000
CONFIDENCE = 0.95
_SEED = 20240611  # fixed: the same page from the same results

# quantity -> (column, method or None for both rows' shared value)
PER_METHOD = {
    "global_flow": "global_flow", "k_eq": "k_eq", "spans_left_right": "spans_left_right",
    "spans_top_bottom": "spans_top_bottom", "median_arrival": "median_arrival_time",
    "p10_arrival": "p10_arrival_time",
}
SHARES = ("spans_left_right", "spans_top_bottom", "reaches_right")


def _float(text: str | None) -> float:
    try:
        return float(text) if text not in (None, "") else math.nan
    except ValueError:
        return math.nan


@dataclasses.dataclass
class Summary:
    n: int
    median: float = math.nan
    low: float = math.nan       # 10th percentile over the realizations
    high: float = math.nan      # 90th percentile
    ci_low: float = math.nan    # bootstrap interval of the median (or Wilson for shares)
    ci_high: float = math.nan
    mean: float = math.nan


def summarize(values: np.ndarray, rng: np.random.Generator, share: bool = False) -> Summary:
    x = values[np.isfinite(values)]
    n = int(x.size)
    if n == 0:
        return Summary(0)
    if share:
        mean = float(x.mean())
        low, high = wilson(mean, n)
        return Summary(n, median=mean, low=mean, high=mean, ci_low=low, ci_high=high,
                       mean=mean)
    p10, median, p90 = np.percentile(x, [10, 50, 90])
    draws = x[rng.integers(0, n, size=(BOOTSTRAP_SAMPLES, n))]
    medians = np.median(draws, axis=1)
    tail = (1 - CONFIDENCE) / 2 * 100
    ci_low, ci_high = np.percentile(medians, [tail, 100 - tail])
    return Summary(n, float(median), float(p10), float(p90), float(ci_low), float(ci_high),
                   float(x.mean()))


def wilson(share: float, n: int, z: float = 1.959963984540054) -> tuple[float, float]:
    """Wilson's 95 % interval of a share seen in n trials."""
    if n == 0:
        return math.nan, math.nan
    centre = (share + z * z / (2 * n)) / (1 + z * z / n)
    half = z / (1 + z * z / n) * math.sqrt(share * (1 - share) / n + z * z / (4 * n * n))
    # The interval holds the share; at 0 and 1 only rounding could say otherwise.
    return max(0.0, min(centre - half, share)), min(1.0, max(centre + half, share))


def running_mean(values: np.ndarray) -> np.ndarray:
    """The mean of the finite values among the first n realizations, for n = 1..R."""
    finite = np.isfinite(values)
    sums = np.cumsum(np.where(finite, values, 0.0))
    counts = np.cumsum(finite)
    with np.errstate(invalid="ignore", divide="ignore"):
        return np.where(counts > 0, sums / np.maximum(counts, 1), np.nan)


@dataclasses.dataclass
class PointStatistics:
    name: str
    realizations: int
    series: dict[str, np.ndarray]      # quantity -> values over realizations 1..R
    summaries: dict[str, Summary]

    def has(self, quantity: str) -> bool:
        return quantity in self.summaries and self.summaries[quantity].n > 0


def point_statistics(name: str, rows: list[dict[str, str]], realizations: int,
                     rng: np.random.Generator | None = None) -> PointStatistics:
    rng = rng or np.random.default_rng(_SEED)
    count = max([realizations] + [int(r["realization"]) for r in rows])
    series: dict[str, np.ndarray] = {}

    def array(quantity: str) -> np.ndarray:
        return series.setdefault(quantity, np.full(count, np.nan))

    for row in rows:
        i, method = int(row["realization"]) - 1, row["method"]
        for quantity, column in PER_METHOD.items():
            array(f"{quantity}_{method}")[i] = _float(row.get(column))
        # Particles from the left face that reach the right one: a path across, in either
        # method, whatever the budget file says.
        arrivals = _float(row.get("arrivals_right"))
        array(f"reaches_right_{method}")[i] = math.nan if math.isnan(arrivals) else \
            float(arrivals > 0)
        released = _float(row.get("particles_released"))
        never = _float(row.get("never_arrived"))
        array(f"never_arrived_{method}")[i] = never / released if released > 0 else math.nan
        if method == "grid":
            array("false_connections")[i] = _float(row.get("false_connections"))
        else:
            # The network's own connectivity where no budget file gave the DFN's.
            for quantity in ("spans_left_right", "spans_top_bottom"):
                if not row.get(quantity):
                    array(f"{quantity}_dfn")[i] = _float(row.get(f"network_{quantity}"))
        array("ks_distance")[i] = _float(row.get("ks_distance"))
    for method in ("dfn", "grid"):
        for quantity in list(PER_METHOD) + ["never_arrived", "reaches_right"]:
            array(f"{quantity}_{method}")
    array("false_connections")
    array("ks_distance")
    with np.errstate(divide="ignore", invalid="ignore"):
        for quantity in ("global_flow", "k_eq"):
            dfn, grid = series[f"{quantity}_dfn"], series[f"{quantity}_grid"]
            ratio = np.where(dfn > 0, grid / dfn, np.nan)
            series[f"{quantity}_ratio"] = ratio
    summaries = {q: summarize(v, rng, share=any(q.startswith(s) for s in SHARES))
                 for q, v in series.items()}
    return PointStatistics(name, count, series, summaries)
