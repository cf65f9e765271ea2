"""The sweep page's figures (matplotlib's Agg canvas, PNG bytes), each against one x axis: a
varied parameter or a dimensionless axis.  Points that share the other varied values form a
series, drawn as one line per method."""

from __future__ import annotations

import dataclasses

import numpy as np
from matplotlib import colormaps
from matplotlib.backends.backend_agg import FigureCanvasAgg
from matplotlib.figure import Figure
from matplotlib.ticker import FormatStrFormatter, NullLocator

from ..figures import COLOURS, DPI, LABELS, _figure, png
from .statistics import PointStatistics, running_mean

_MARKERS = ("o", "s", "^", "D", "v", "P", "X", "*")
_STYLES = ("-", "--", ":", "-.")


@dataclasses.dataclass
class Axis:
    name: str
    label: str
    values: list[float]          # per point
    series: list[str]            # per point: the label of its series ("" when there is one)
    threshold: float | None = None  # a published threshold to draw, with its label
    threshold_label: str = ""

    @property
    def log(self) -> bool:
        positive = [v for v in self.values if np.isfinite(v)]
        return bool(positive) and min(positive) > 0 and max(positive) / min(positive) >= 8


def _groups(axis: Axis) -> list[tuple[str, np.ndarray]]:
    names = list(dict.fromkeys(axis.series))
    found = []
    for name in names:
        members = np.array([i for i, s in enumerate(axis.series) if s == name])
        order = np.argsort(np.array(axis.values)[members], kind="stable")
        found.append((name, members[order]))
    return found


def _setup(ax, axis: Axis, ylabel: str, title: str) -> None:
    if axis.log:
        ax.set_xscale("log")
        values = sorted({v for v in axis.values if np.isfinite(v)})
        if len(values) <= 8:  # the points' own values as the ticks, in plain numbers
            ax.set_xticks(values)
            ax.xaxis.set_major_formatter(FormatStrFormatter("%.3g"))
            ax.xaxis.set_minor_locator(NullLocator())  # unlabelled, and slow to place
    if axis.threshold is not None:
        ax.axvline(axis.threshold, color="0.4", linestyle=":", linewidth=1.2,
                   label=axis.threshold_label)
    ax.set(xlabel=axis.label, ylabel=ylabel, title=title)
    ax.grid(True, color="0.9", linewidth=0.6)


def _median_band(ax, axis: Axis, stats: list[PointStatistics], quantity: str, colour: str,
                 label: str, band: bool = True, dashed: bool = False) -> bool:
    drawn = False
    for g, (series, members) in enumerate(_groups(axis)):
        x = np.array(axis.values)[members]
        s = [stats[i].summaries.get(quantity) for i in members]
        keep = np.array([v is not None and v.n > 0 for v in s])
        if not keep.any():
            continue
        x = x[keep]
        s = [v for v, k in zip(s, keep) if k]
        median = np.array([v.median for v in s])
        name = label + (f", {series}" if series else "")
        style = _STYLES[(g + dashed) % len(_STYLES)]
        if band:
            ax.fill_between(x, [v.low for v in s], [v.high for v in s], color=colour,
                            alpha=0.15, linewidth=0)
        # An interval can miss its median by a rounding (Wilson's at a share of 0) or by
        # the bootstrap's own scatter: the bars start at the median.
        below = np.maximum(median - np.array([v.ci_low for v in s]), 0.0)
        above = np.maximum(np.array([v.ci_high for v in s]) - median, 0.0)
        ax.errorbar(x, median, yerr=[np.nan_to_num(below), np.nan_to_num(above)],
                    color=colour, linestyle=style,
                    marker="x" if dashed else _MARKERS[g % len(_MARKERS)],
                    markersize=5, capsize=3, linewidth=1.4, label=name)
        drawn = True
    return drawn


def _finish(ax, drawn: bool, empty: str, axis: Axis | None = None) -> None:
    if drawn:
        ax.legend(fontsize=8, loc="best")
    else:
        values = [v for v in (axis.values if axis else []) if np.isfinite(v)]
        if values and min(values) < max(values):  # the axis of the other panels
            ax.set_xlim(min(values), max(values))
        ax.text(0.5, 0.5, empty, transform=ax.transAxes, ha="center", va="center",
                color="0.4", wrap=True)


def ratio_figure(axis: Axis, stats: list[PointStatistics]) -> bytes:
    """Grid / DFN ratio of the global flow and of k_eq: median over the realizations with
    the 10-90 % band and the bootstrap interval of the median."""
    figure, (flow, keq) = _figure(10, 4.0, 2)
    for ax, quantity, what in ((flow, "global_flow_ratio", "global flow"),
                               (keq, "k_eq_ratio", "k_eq")):
        ax.axhline(1.0, color="0.5", linestyle="--", linewidth=1)
        _setup(ax, axis, f"{what}, grid / DFN", f"Grid / DFN {what}")
        drawn = _median_band(ax, axis, stats, quantity, COLOURS["grid"], "median")
        _finish(ax, drawn, f"no {what} of both methods", axis)
    return png(figure)


def connectivity_figure(axis: Axis, stats: list[PointStatistics]) -> bytes:
    """Share of realizations each method spans left-right and top-bottom (with Wilson's
    interval), and the grid's false connections per realization."""
    figure, (lr, tb, false) = _figure(13, 4.0, 3)
    for ax, quantity, what in ((lr, "spans_left_right", "left-right"),
                               (tb, "spans_top_bottom", "top-bottom")):
        ax.axhline(0.5, color="0.8", linewidth=0.8)
        _setup(ax, axis, "share of realizations", f"Spanning {what}")
        drawn = False
        for method in ("dfn", "grid"):
            drawn |= _median_band(ax, axis, stats, f"{quantity}_{method}", COLOURS[method],
                                  LABELS[method], band=False)
            if quantity == "spans_left_right":
                drawn |= _median_band(ax, axis, stats, f"reaches_right_{method}",
                                      COLOURS[method], f"{LABELS[method]}: particles reach "
                                      "the right face", band=False, dashed=True)
        ax.set_ylim(-0.03, 1.03)
        _finish(ax, drawn, "no connectivity values\n(fracflow --budget)", axis)
    _setup(false, axis, "face pairs per realization", "False connections of the grid")
    drawn = _median_band(false, axis, stats, "false_connections", COLOURS["grid"], "median")
    _finish(false, drawn, "no connectivity values\n(fracflow --budget)", axis)
    return png(figure)


def breakthrough_figure(axis: Axis, stats: list[PointStatistics]) -> bytes:
    """Median and 10th-percentile arrival of each method, the Kolmogorov-Smirnov distance
    between the two methods' arrival times, and the share that never arrived."""
    figure = Figure(figsize=(10, 7.6), dpi=DPI, layout="constrained")
    FigureCanvasAgg(figure)
    (median, p10), (ks, never) = figure.subplots(2, 2, squeeze=False)
    for ax, quantity, what, ylabel in (
            (median, "median_arrival", "Median arrival time", "time"),
            (p10, "p10_arrival", "10th-percentile arrival time", "time"),
            (never, "never_arrived", "Particles that never arrived", "share of released")):
        _setup(ax, axis, ylabel, what)
        drawn = False
        for method in ("dfn", "grid"):
            drawn |= _median_band(ax, axis, stats, f"{quantity}_{method}", COLOURS[method],
                                  LABELS[method])
        _finish(ax, drawn, "no breakthrough curves", axis)
    _setup(ks, axis, "largest difference of the distributions",
           "Kolmogorov-Smirnov distance, DFN vs grid")
    drawn = _median_band(ks, axis, stats, "ks_distance", "0.25", "median")
    ks.set_ylim(bottom=0)
    _finish(ks, drawn, "no curves of both methods", axis)
    return png(figure)


RUNNING = (("global_flow_ratio", "grid / DFN global flow"),
           ("spans_left_right_dfn", "DFN spans left-right (share)"),
           ("ks_distance", "KS distance of the arrivals"))


def running_mean_figure(axis: Axis, stats: list[PointStatistics]) -> bytes:
    """The running mean of the main quantities against the number of realizations, one line
    per point coloured by its place on the axis."""
    figure, panels = _figure(13, 4.0, 3)
    values = np.array(axis.values, dtype=float)
    finite = values[np.isfinite(values)]
    low, high = (finite.min(), finite.max()) if finite.size else (0.0, 1.0)
    cmap = colormaps["viridis"]
    for ax, (quantity, title) in zip(panels, RUNNING):
        drawn = False
        for i, point in enumerate(stats):
            series = point.series.get(quantity)
            if series is None or not np.isfinite(series).any():
                continue
            where = 0.5 if high == low or not np.isfinite(values[i]) else \
                (np.log(values[i] / low) / np.log(high / low) if axis.log
                 else (values[i] - low) / (high - low))
            ax.plot(np.arange(1, series.size + 1), running_mean(series), color=cmap(where),
                    linewidth=1.2, label=point.name if len(stats) <= 8 else None)
            drawn = True
        ax.set(xlabel="realizations", ylabel="running mean", title=title)
        ax.grid(True, color="0.9", linewidth=0.6)
        if drawn and len(stats) <= 8:
            ax.legend(fontsize=7, loc="best")
        elif not drawn:
            ax.text(0.5, 0.5, "no values", transform=ax.transAxes, ha="center", va="center",
                    color="0.4")
    return png(figure)
