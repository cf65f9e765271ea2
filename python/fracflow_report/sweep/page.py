"""The sweep's report beside its sweep file: sweep.csv and index.html, one self-contained page
(inline PNG figures and style, no request to anywhere) that links each point's own study
report."""

from __future__ import annotations

import html
import math
import multiprocessing
from concurrent.futures import ProcessPoolExecutor
import urllib.parse
from pathlib import Path

from ..page import _POLICY, _STYLE, _figure, _fmt, _missing, _write_atomically
from . import axes as dimensionless
from . import figures
from .runner import NETWORKS_FOLDER, POINTS_FOLDER
from .statistics import PointStatistics, point_statistics
from .sweep_file import Sweep, value_text
from .table import PointRows, connectivity_cache, point_rows, sweep_csv

CSV_NAME = "sweep.csv"
PAGE_NAME = "index.html"


def _e(text: object) -> str:
    return html.escape(str(text), quote=True)


def sweep_axes(sweep: Sweep) -> list[figures.Axis]:
    """The x axes of the figures: the first varied parameter with a list of its own, then
    each dimensionless axis that the varied parameters move."""
    points = sweep.points
    listed = sweep.listed
    found = []
    if listed:
        primary = listed[0]
        others = listed[1:] if sweep.combine == "product" else ()
        series = [", ".join(f"{n} = {value_text(p.values[n])}" for n in others)
                  for p in points]
        label = primary + "".join(f" = {a}" for a, t in sweep.aliases.items() if t == primary)
        found.append(figures.Axis(primary, label, [float(p.values[primary]) for p in points],
                                  series))
    else:
        series = [""] * len(points)
    for name, (label, function, follows) in dimensionless.AXES.items():
        if not follows & set(sweep.varied):
            continue
        values = [function(p.parameters) for p in points]
        if len({round(v, 12) for v in values if math.isfinite(v)}) < 2:
            continue
        axis = figures.Axis(name, label, values, series)
        if name == "percolation_parameter" and all(
                dimensionless.sticks_of_one_length(p.parameters) for p in points):
            axis.threshold = dimensionless.STICK_THRESHOLD
            axis.threshold_label = "sticks' threshold 5.637 (Mertens and Moore 2012)"
        found.append(axis)
    if not found:  # one point: its name along the axis
        found.append(figures.Axis("point", "point", list(range(len(points))), series))
    return found


def report_path(sweep: Sweep, point_name: str) -> Path:
    """The point's own study report."""
    return sweep.folder / POINTS_FOLDER / point_name / "report" / "index.html"


def _ci(summary, digits: int = 3) -> str:
    if summary is None or summary.n == 0:
        return ""
    return (f"{_fmt(summary.median, digits)} [{_fmt(summary.ci_low, digits)}, "
            f"{_fmt(summary.ci_high, digits)}]")


def _points_table(sweep: Sweep, tables: list[PointRows], stats: list[PointStatistics],
                  reports_coming: set[str]) -> str:
    head = ("<tr><th>point</th><th>realizations with results (DFN / grid)</th>"
            "<th>grid / DFN global flow: median [95 % CI]</th>"
            "<th>grid / DFN k_eq</th><th>spans left-right: DFN / grid</th>"
            "<th>KS distance of the arrivals</th></tr>")
    body = []
    for table, point in zip(tables, stats):
        name = _e(table.point.name)
        if report_path(sweep, table.point.name).is_file() or table.point.name in reports_coming:
            href = "/".join(urllib.parse.quote(part) for part in
                            (POINTS_FOLDER, table.point.name, "report", "index.html"))
            name = f'<a href="{_e(href)}">{name}</a>'
        s = point.summaries
        counts = " / ".join(str(s[f"global_flow_{m}"].n) for m in ("dfn", "grid"))
        spans = " / ".join(_fmt(s[f"spans_left_right_{m}"].mean, 2) if s[f"spans_left_right_{m}"].n
                           else "–" for m in ("dfn", "grid"))
        cells = [f"{counts} of {sweep.realizations}", _ci(s.get("global_flow_ratio")),
                 _ci(s.get("k_eq_ratio")), spans, _ci(s.get("ks_distance"))]
        body.append(f"<tr><td>{name}</td>" + "".join(f'<td class="n">{_e(c)}</td>'
                                                     for c in cells) + "</tr>")
    return f"<table><thead>{head}</thead><tbody>{''.join(body)}</tbody></table>"


def _lead(sweep: Sweep, tables: list[PointRows], stats: list[PointStatistics]) -> str:
    varied = []
    for name in sweep.varied:
        if name in sweep.aliases:
            varied.append(f"{name} = {sweep.aliases[name]}")
        else:
            values = list(dict.fromkeys(value_text(p.values[name]) for p in sweep.points))
            varied.append(f"{name} ({', '.join(values)})")
    networks = ("the base study's networks" if sweep.base_networks else
                f"{len(sweep.populations())} population(s) drawn by fracgen with seed "
                f"{sweep.seed} (in {NETWORKS_FOLDER}/), shared by the points of each")
    with_results = sum(1 for t in tables if t.rows)
    text = (f"{len(sweep.points)} point{'s' if len(sweep.points) != 1 else ''} × "
            f"{sweep.realizations} realizations; varied: {', '.join(varied) or 'nothing'} "
            f"({sweep.combine}); networks: {networks}. {with_results} point"
            f"{'s have' if with_results != 1 else ' has'} results.")
    ratios = [(t.point.name, s.summaries["global_flow_ratio"]) for t, s in zip(tables, stats)
              if s.has("global_flow_ratio")]
    if ratios:
        low = min(ratios, key=lambda r: abs(math.log(r[1].median)) if r[1].median > 0 else 1e9)
        text += (f" The two methods' global flows agree best at {low[0]}: the grid's is "
                 f"{_fmt(low[1].median, 3)} times the DFN's (median; 95 % CI "
                 f"{_fmt(low[1].ci_low, 3)} to {_fmt(low[1].ci_high, 3)}).")
    return f'<p class="lead">{_e(text)}</p>'


_SECTIONS = (
    ("b. Flow: the grid against the DFN", figures.ratio_figure,
     "Grid / DFN ratio of the global flow (left) and of the equivalent permeability k_eq "
     "(right), per point: median over the realizations (line), 95 % bootstrap interval of "
     "the median (bars) and the 10th to 90th percentile of the realizations (band)."),
    ("c. Connectivity", figures.connectivity_figure,
     "Share of the realizations in which each method connects the left and right faces "
     "(left) and the top and bottom faces (middle), with Wilson's 95 % interval (the DFN's "
     "from fracflow's budget file, or where there is none from the clusters of the network "
     "file's pieces), and, dashed, the share in which particles released on the left face "
     "reach the right face (a path across that the method's flow uses); the grid's "
     "false connections (right): face pairs the grid joins and the network does not, median "
     "per realization with its interval and 10-90 % band."),
    ("d. Breakthrough", figures.breakthrough_figure,
     "Median and 10th-percentile arrival time of each method (top), the Kolmogorov-Smirnov "
     "distance between the two methods' arrival-time distributions in each realization "
     "(bottom left: 0 the same, 1 apart) and the share of the released particles that never "
     "arrived (bottom right): median over the realizations, 95 % bootstrap interval (bars), "
     "10-90 % band."),
)


def _draw_all(drawings: list[tuple], jobs: int) -> list[bytes]:
    """The figures of the page, each (function, *arguments) drawn to PNG bytes, on up to
    ``jobs`` processes: drawing them takes most of the page's time, and each is drawn
    from its arguments alone, so the bytes do not depend on where it was drawn."""
    workers = min(jobs, len(drawings))
    if workers <= 1:
        return [draw(*arguments) for draw, *arguments in drawings]
    # The largest first (the breakthrough figures take the longest, the running means the
    # least), so that the processes finish together.
    cost = {figures.breakthrough_figure: 3, figures.connectivity_figure: 2}
    order = sorted(range(len(drawings)), key=lambda i: -cost.get(drawings[i][0], 1))
    context = multiprocessing.get_context("fork")
    with ProcessPoolExecutor(max_workers=workers, mp_context=context) as pool:
        futures = {i: pool.submit(drawings[i][0], *drawings[i][1:]) for i in order}
        return [futures[i].result() for i in range(len(drawings))]


def write_sweep_report(sweep: Sweep, jobs: int = 1,
                       reports_coming: set[str] | None = None) -> Path:
    """Writes sweep.csv and index.html beside the sweep file, drawing its figures on up to
    ``jobs`` processes; returns the page's path. A point's name links its study report when
    that is there or named in ``reports_coming`` (being written while the page is)."""
    cache = connectivity_cache(sweep)
    tables = [point_rows(sweep, p, cache) for p in sweep.points]
    cache.save()
    _write_atomically(sweep.folder / CSV_NAME, sweep_csv(sweep, tables))
    stats = [point_statistics(t.point.name, t.rows, sweep.realizations) for t in tables]
    axes_list = sweep_axes(sweep)

    parts = [f"<h1>Sweep: {_e(sweep.folder.name)}</h1>", _lead(sweep, tables, stats)]
    notes = [f"{t.point.name}: {t.note}" for t in tables if t.note]
    if notes:
        parts.append(_missing("Points without results: " + _e("; ".join(notes))))
    parts.append("<h2>a. Points</h2>")
    parts.append("<p>Each point's name links to its own study report. Every value of this "
                 f'page is in <a href="{CSV_NAME}">{CSV_NAME}</a>, one row per point, '
                 "realization and method.</p>")
    parts.append(_points_table(sweep, tables, stats, reports_coming or set()))
    drawings = [(draw, axis, stats) for _, draw, _ in _SECTIONS for axis in axes_list]
    drawings.append((figures.running_mean_figure, axes_list[0], stats))
    drawn = iter(_draw_all(drawings, jobs))
    for title, _, caption in _SECTIONS:
        parts.append(f"<h2>{_e(title)}</h2>")
        for axis in axes_list:
            parts.append(_figure(next(drawn), f"{title} against {axis.label}",
                                 f"Against {_e(axis.label)}. {caption}"))
    parts.append("<h2>e. Are there enough realizations?</h2>")
    parts.append(_figure(next(drawn),
                         "running means against the number of realizations",
                         "The mean of the first n realizations against n, one line per point "
                         f"(colour: {_e(axes_list[0].label)}, dark low, light high). Where a "
                         "line still moves at the right end, more realizations would move "
                         "the point's result."))
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        f'<meta http-equiv="Content-Security-Policy" content="{_POLICY}">'
        f"<title>Sweep {_e(sweep.folder.name)}</title><style>{_STYLE}</style></head><body>"
        + "\n".join(parts) + "</body></html>\n")
    path = sweep.folder / PAGE_NAME
    _write_atomically(path, page)
    return path
