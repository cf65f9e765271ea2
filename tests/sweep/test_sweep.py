"""fracflow-sweep end to end: the table against the points' own files, the networks a
population shares, a rerun after an interrupt, and the sweep files it refuses."""

from __future__ import annotations

import csv
import filecmp
import math
import os
import re
import shutil
import signal
import subprocess
import time
import urllib.parse
from pathlib import Path

import pytest

from conftest import SMALL_SWEEP, make_sweep, run_sweep

POINTS = ("fracDen=0.3,cellx=10,celly=10,ecelly=11", "fracDen=0.3,cellx=20,celly=20,ecelly=21",
          "fracDen=0.4,cellx=10,celly=10,ecelly=11")


def _labelled(path: Path) -> list[str]:
    """The values of a flow file's 'label = value' lines, as written."""
    return [line.split("=", 1)[1].strip() for line in path.read_text().splitlines() if "=" in line]


def _curve(path: Path) -> list[list[float]]:
    return [[float(v) for v in line.split()] for line in path.read_text().splitlines() if line.strip()]


def test_sweep_table_equals_the_points_own_files(small_sweep):
    sweep_file, result = small_sweep
    assert result.returncode == 0, result.stderr
    folder = sweep_file.parent
    assert sorted(p.name for p in (folder / "points").iterdir()) == sorted(POINTS)
    with open(folder / "sweep.csv", newline="") as stream:
        rows = list(csv.DictReader(stream))
    assert len(rows) == 3 * 3 * 2
    assert {(r["point"], r["realization"], r["method"]) for r in rows} == {
        (p, str(k), m) for p in POINTS for k in (1, 2, 3) for m in ("dfn", "grid")}
    for row in rows:
        point = folder / "points" / row["point"]
        assert row["point"].startswith(f"fracDen={row['fracDen']},cellx={row['cellx']},")
        assert row["celly"] == row["cellx"]
        k = int(row["realization"])
        prefix = "DFN" if row["method"] == "dfn" else "Grd"
        flows = _labelled(point / f"{prefix}_flow.{k:04d}.txt")
        assert [row[c] for c in ("top_flow", "right_flow", "bottom_flow", "left_flow",
                                 "global_flow")] == flows[:5]
        # The budget from the face flows: what enters equals what leaves.
        faces = [float(v) for v in flows[:4]]
        inflow, outflow = -sum(f for f in faces if f < 0), sum(f for f in faces if f > 0)
        assert float(row["inflow"]) == pytest.approx(inflow, rel=1e-12)
        assert abs(inflow - outflow) <= 1e-4 * (inflow + outflow) / 2
        curve = _curve(point / f"{prefix}_bcrv.{k:04d}.txt")
        totals = [line[5] for line in curve]
        arrived = sum(totals)
        assert float(row["arrivals_total"]) == arrived
        assert float(row["never_arrived"]) == 100 - arrived
        running = 0
        for line in curve:  # the first bin that holds a tenth of the arrivals
            running += line[5]
            if running >= 0.1 * arrived:
                assert float(row["p10_arrival_time"]) == line[0]
                break
        if row["method"] == "dfn":  # a particle from the left face on the right: a path
            assert row["network_spans_left_right"] in ("0", "1")
            assert row["network_spans_left_right"] == "1" or row["arrivals_right"] == "0"
        budget = point / f"Budget.{k:04d}.txt"
        if budget.exists():  # fracflow --budget: the columns carry its values
            values = dict(line.split(" = ", 1) for line in budget.read_text().splitlines())
            assert row["budget_in"] == values.get(f"{row['method']}_in", "")
            assert row["budget_out"] == values.get(f"{row['method']}_out", "")
            assert row["spans_left_right"] == values.get(f"{row['method']}_spans_left_right", "")
            if row["method"] == "grid":
                assert row["false_connections"] == values.get("grid_false_connections", "")
    # The Kolmogorov-Smirnov distance of one realization, from the two curves directly.
    point = folder / "points" / POINTS[0]
    dfn = [line[5] for line in _curve(point / "DFN_bcrv.0002.txt")]
    grid = [line[5] for line in _curve(point / "Grd_bcrv.0002.txt")]
    distance, a, b = 0.0, 0.0, 0.0
    for x, y in zip(dfn, grid):
        a, b = a + x / sum(dfn), b + y / sum(grid)
        distance = max(distance, abs(a - b))
    row = next(r for r in rows if r["point"] == POINTS[0] and r["realization"] == "2")
    assert float(row["ks_distance"]) == pytest.approx(distance, abs=1e-9)
    # The percolation parameter of sticks drawn from the length law.
    assert float(row["percolation_parameter"]) > 0 and math.isfinite(float(row["cell_over_min_length"]))


def test_each_point_is_a_sequential_run(small_sweep, programs, tmp_path):
    """Tasks and collect leave a point's folder as one plain fracflow run would."""
    sweep_file, _ = small_sweep
    for name in (POINTS[1], POINTS[2]):
        point = sweep_file.parent / "points" / name
        plain = tmp_path / name
        plain.mkdir()
        for item in point.iterdir():
            if item.name == "Data_and_OutputOptions.txt" or item.name.startswith("Network_data."):
                shutil.copy(item, plain / item.name)
        # The sweep's tasks pass --budget where fracflow has it: the plain run too.
        usage = subprocess.run([str(programs["fracflow"]), "--help"], capture_output=True,
                               text=True).stdout
        options = ["--budget"] if "--budget" in usage else []
        with open(plain / "console.txt", "wb") as console:
            assert subprocess.run([str(programs["fracflow"]), "--jobs", "1", *options],
                                  cwd=plain, stdout=console).returncode == 0
        # The results; the hidden run records hold when and how the run went.
        made = {p.name for p in plain.iterdir() if not p.name.startswith(".")}
        kept = {p.name for p in point.iterdir()
                if p.name != "report" and not p.name.startswith(".")}
        assert made == kept
        for file in made:
            assert filecmp.cmp(plain / file, point / file, shallow=False), file
        # meet_fracs was set to the largest piece count the population drew.
        lines = (point / "Data_and_OutputOptions.txt").read_text().splitlines()
        pieces = max(sum(1 for line in open(point / f"Network_data.{k:04d}.txt") if line.strip())
                     for k in (1, 2, 3))
        assert int(lines[12].split()[0]) == pieces
        assert (point / "report" / "index.html").is_file()


def test_a_population_shares_its_networks(small_sweep):
    sweep_file, _ = small_sweep
    folder = sweep_file.parent
    for k in (1, 2, 3):
        name = f"Network_data.{k:04d}.txt"
        drawn = folder / "networks" / "fracDen=0.3" / name
        first, second, other = (folder / "points" / p / name for p in POINTS)
        assert os.path.samefile(first, drawn) and os.path.samefile(second, drawn)
        assert first.read_bytes() == second.read_bytes()
        assert not os.path.samefile(other, drawn)
        assert other.read_bytes() != first.read_bytes()
        assert os.path.samefile(other, folder / "networks" / "fracDen=0.4" / name)


def test_a_rerun_runs_nothing_that_is_done(small_sweep, programs):
    sweep_file, _ = small_sweep
    before = (sweep_file.parent / "sweep.csv").read_bytes()
    result = run_sweep(programs, sweep_file, "--jobs", "2")
    assert result.returncode == 0, result.stderr
    assert "0 tasks ran, 9 were done already" in result.stderr
    assert (sweep_file.parent / "sweep.csv").read_bytes() == before


def test_the_page_drawn_on_one_process_or_two_is_the_same(small_sweep, programs):
    sweep_file, _ = small_sweep
    page = sweep_file.parent / "index.html"
    run_sweep(programs, sweep_file, "--report-only", "--jobs", "2")
    two = page.read_bytes()
    result = run_sweep(programs, sweep_file, "--report-only", "--jobs", "1")
    assert result.returncode == 0, result.stderr
    assert page.read_bytes() == two


_LOGGING_FRACFLOW = """#!/bin/bash
# fracflow, with a line per task of a point that starts and ends in {log}.
for last; do :; done
if [ "$1" = --jobs ] && [[ $last == */points/* ]]; then
  echo "start $(basename "$last") $4" >> {log}
  # A signal in this pause ends the task as fracflow would end it.
  trap 'echo "end $(basename "$last") $4 130" >> {log}; exit 130' INT TERM
  sleep 0.5 & wait $!
  trap - INT TERM
  {fracflow} "$@"
  status=$?
  echo "end $(basename "$last") $4 $status" >> {log}
  exit $status
fi
exec {fracflow} "$@"
"""


def test_resumption_after_an_interrupt(tmp_path, programs):
    """SIGINT in the middle: the tasks that ended are kept, the interrupted ones run again,
    and no task that ended runs twice."""
    log = tmp_path / "tasks.log"
    wrapper = tmp_path / "fracflow"
    wrapper.write_text(_LOGGING_FRACFLOW.format(log=log, fracflow=programs["fracflow"]))
    wrapper.chmod(0o755)
    sweep_file = make_sweep(tmp_path / "sweep", SMALL_SWEEP)
    environment = {**os.environ, "FRACFLOW": str(wrapper)}
    process = subprocess.Popen([str(programs["sweep"]), str(sweep_file), "--jobs", "2"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               env=environment)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:  # two tasks ended and one just started: in its pause
        lines = log.read_text().splitlines() if log.exists() else []
        if sum(l.startswith("end ") for l in lines) >= 2 and lines[-1].startswith("start "):
            break
        time.sleep(0.02)
    process.send_signal(signal.SIGINT)
    _, error = process.communicate(timeout=120)
    assert process.returncode == 130, error
    assert "interrupted (SIGINT)" in error
    first = log.read_text().splitlines()
    started = {tuple(l.split()[1:3]) for l in first if l.startswith("start ")}
    ended = {tuple(l.split()[1:3]) for l in first
             if l.startswith("end ") and l.split()[3] in ("0", "1")}
    assert started - ended, first  # a task was interrupted
    assert not (sweep_file.parent / "sweep.csv").exists()

    result = run_sweep({**programs, "sweep": programs["sweep"]}, sweep_file, "--jobs", "2",
                       environment={"FRACFLOW": str(wrapper)})
    assert result.returncode == 0, result.stderr
    lines = log.read_text().splitlines()
    completed = [tuple(l.split()[1:3]) for l in lines
                 if l.startswith("end ") and l.split()[3] in ("0", "1")]
    tasks = {(p, str(k)) for p in POINTS for k in (1, 2, 3)}
    assert sorted(completed) == sorted(tasks)  # each once: none twice, none skipped
    second = [tuple(l.split()[1:3]) for l in lines[len(first):] if l.startswith("start ")]
    done_first = {tuple(l.split()[1:3]) for l in first
                  if l.startswith("end ") and l.split()[3] in ("0", "1")}
    assert set(second) == tasks - done_first
    with open(sweep_file.parent / "sweep.csv") as stream:
        assert len(list(csv.DictReader(stream))) == 18


BAD = [
    ("unknown key", 'study = "base"\nrealisations = 3\n', "realisations: unknown key"),
    ("unknown parameter", 'study = "base"\n[vary]\ncellsize = [1, 2]\n',
     "vary.cellsize: not a parameter"),
    ("empty list", 'study = "base"\n[vary]\ncellx = []\n', "vary.cellx: an empty list"),
    ("zip of unequal lists", 'study = "base"\ncombine = "zip"\n[vary]\ncellx = [10, 20]\n'
     'celly = [10, 20, 40]\n', "combine: \"zip\" needs lists of one length"),
    ("an integer parameter given a fraction", 'study = "base"\n[vary]\ncellx = [10, 2.5]\n',
     "vary.cellx: cellx is an integer parameter"),
    ("a value fracflow refuses", 'study = "base"\n[vary]\ncellx = [10, 0]\n',
     "vary.cellx: at the point cellx=0, the parameter file is refused"),
    ("a switch fracflow refuses", 'study = "base"\n[vary]\ndfntr = [1, 3]\n',
     "vary.dfntr: at the point dfntr=3"),
    ("a population fracgen refuses", 'study = "base"\n[vary]\nprob1 = [0.6, 0.9]\n',
     "vary.prob1: at the point prob1=0.9"),
    ("too many realizations", 'study = "base"\nrealizations = 101\n', "realizations:"),
    ("an alias to nothing", 'study = "base"\n[vary]\ncellx = [10]\ncelly = "cellz"\n',
     "vary.celly: 'cellz' is not a parameter with a list"),
    ("numberruns under vary", 'study = "base"\n[vary]\nnumberruns = [2, 3]\n',
     "vary.numberruns: set the realizations"),
    ("an unknown combination", 'study = "base"\ncombine = "cross"\n', "combine: expected"),
    ("a missing study", 'study = "nowhere"\n', "study: "),
    ("not TOML", 'study = base\n', "not a valid TOML file"),
]


@pytest.mark.parametrize("toml, message", [(t, m) for _, t, m in BAD], ids=[c for c, _, _ in BAD])
def test_bad_sweep_files_run_nothing(toml, message, tmp_path, programs):
    sweep_file = make_sweep(tmp_path, toml)
    result = run_sweep(programs, sweep_file)
    assert result.returncode == 2, result.stderr
    assert message in result.stderr, result.stderr
    assert result.stderr.count("\n") == 1
    assert sorted(p.name for p in tmp_path.iterdir()) == ["base", "sweep.toml"]


SPANS = [  # pieces (x1, y1, x2, y2) in a 10 x 10 domain -> left-right, top-bottom, clusters
    ("one piece across", [(0, 5, 10, 5)], 1, 0, 1),
    ("two pieces sharing their end", [(0, 5, 5, 5), (5, 5, 10, 2)], 1, 0, 1),
    ("crossing without a shared point", [(0, 5, 10, 5), (5, 0, 5, 10)], 1, 1, 2),
    ("split where they cross", [(0, 5, 5, 5), (5, 5, 10, 5), (5, 0, 5, 5), (5, 5, 5, 10)],
     1, 1, 1),
    ("a gap of one part in 1e12", [(0, 5, 5, 5), (5 + 5e-12, 5, 10, 5)], 0, 0, 2),
    ("corner to corner", [(0, 0, 10, 10)], 1, 1, 1),
    ("short of the right face", [(0, 5, 9.999999, 5)], 0, 0, 1),
    ("a chain joined at its far end", [(0, 1, 3, 3), (6, 6, 10, 9), (3, 3, 4, 4), (4, 4, 6, 6)],
     1, 0, 1),
]


@pytest.mark.parametrize("pieces, lr, tb, clusters", [c[1:] for c in SPANS],
                         ids=[c[0] for c in SPANS])
def test_network_spans(pieces, lr, tb, clusters):
    import numpy as np

    from fracflow_report.sweep.connectivity import spans

    found = spans(np.array(pieces, dtype=float), 10.0, 10.0)
    assert found == {"spans_left_right": lr, "spans_top_bottom": tb, "clusters": clusters}


def test_figures_take_shares_of_none_and_all():
    """Wilson's interval of a share of 0 can start a rounding above 0: the page is drawn."""
    import numpy as np

    from fracflow_report.sweep import figures
    from fracflow_report.sweep.statistics import point_statistics

    rows = [{"realization": str(k), "method": m, "global_flow": "1", "spans_left_right": s,
             "spans_top_bottom": s, "particles_released": "10", "never_arrived": "0"}
            for k in range(1, 8) for m, s in (("dfn", "0"), ("grid", "1"))]
    stats = [point_statistics("a", rows, 7, np.random.default_rng(0))]
    assert stats[0].summaries["spans_left_right_dfn"].mean == 0
    axis = figures.Axis("x", "x", [1.0], [""])
    assert figures.connectivity_figure(axis, stats).startswith(b"\x89PNG")


def test_a_changed_sweep_runs_what_changed(tmp_path, programs):
    """A new grid value adds its point's tasks only; a changed base value that fracgen does
    not read runs every task again on the same networks, which are not drawn again."""
    sweep_file = make_sweep(tmp_path, 'study = "base"\nrealizations = 2\n[vary]\ncellx = [10]\n')
    assert run_sweep(programs, sweep_file).returncode == 0
    network = tmp_path / "networks" / "all" / "Network_data.0001.txt"
    drawn = network.stat().st_mtime_ns

    sweep_file.write_text('study = "base"\nrealizations = 2\n[vary]\ncellx = [10, 12]\n')
    result = run_sweep(programs, sweep_file)
    assert result.returncode == 0, result.stderr
    assert "2 tasks ran, 2 were done already" in result.stderr
    assert "drawing" not in result.stderr

    base = tmp_path / "base" / "Data_and_OutputOptions.txt"
    base.write_text(base.read_text().replace("1e-09   tol", "1e-10   tol"))
    result = run_sweep(programs, sweep_file)
    assert result.returncode == 0, result.stderr
    assert "4 tasks ran, 0 were done already" in result.stderr
    assert "drawing" not in result.stderr
    assert network.stat().st_mtime_ns == drawn
    assert "1e-10" in (tmp_path / "points" / "cellx=12" / "Data_and_OutputOptions.txt").read_text()


def test_another_fracgen_draws_again_and_runs_what_its_networks_changed(tmp_path, programs):
    """Networks an earlier fracgen drew are drawn again by another one: when they come out
    the same nothing runs again; when one changed, its (collected) point runs again."""
    sweep_file = make_sweep(tmp_path, 'study = "base"\nrealizations = 2\n[vary]\ncellx = [10]\n')
    wrapper = tmp_path / "fracgen"
    wrapper.write_text(f'#!/bin/bash\nexec {programs["fracgen"].resolve()} "$@"\n')
    wrapper.chmod(0o755)
    environment = {"FRACGEN": str(wrapper)}
    assert run_sweep(programs, sweep_file, environment=environment).returncode == 0

    # The same networks from a changed program: drawn again, nothing to run.
    wrapper.write_text(f'#!/bin/bash\n# mended\nexec {programs["fracgen"].resolve()} "$@"\n')
    result = run_sweep(programs, sweep_file, environment=environment)
    assert result.returncode == 0, result.stderr
    assert "drawing the networks of 1 population" in result.stderr
    assert "0 tasks ran, 2 were done already" in result.stderr

    # A fracgen whose second network differs.
    wrapper.write_text(f'#!/bin/bash\n{programs["fracgen"].resolve()} "$@" || exit\n'
                       'second="$4/Network_data.0002.txt"\n'
                       'if [ -f "$second" ]; then sed -i "1s/[^ ]*$/2/" "$second"; fi\n')
    result = run_sweep(programs, sweep_file, environment=environment)
    assert result.returncode == 0, result.stderr
    assert "2 tasks ran, 0 were done already" in result.stderr


def test_a_point_report_that_fails_leaves_no_dead_link(tmp_path, programs):
    """The page is made while the last points' reports are written, linking them; when one
    of them fails, the page is made again without its link."""
    sweep_file = make_sweep(tmp_path, SMALL_SWEEP)
    report = programs["sweep"].resolve().parent / "fracflow-report"
    wrapper = tmp_path / "fracflow-report"
    wrapper.write_text('#!/bin/bash\nfor last; do :; done\n'
                       f'case "$last" in *fracDen=0.4*) exit 3 ;; esac\nexec {report} "$@"\n')
    wrapper.chmod(0o755)
    result = run_sweep(programs, sweep_file, "--jobs", "2",
                       environment={"FRACFLOW_REPORT": str(wrapper)})
    assert result.returncode == 1
    assert "fracflow-report exited with status 3" in result.stderr
    page = sweep_file.parent / "index.html"
    links = [urllib.parse.unquote(h) for h in re.findall(r'<a href="([^"]+)"', page.read_text())]
    reports = sorted(h for h in links if h.endswith("/report/index.html"))
    assert reports == [f"points/{name}/report/index.html" for name in sorted(POINTS)
                       if "fracDen=0.4" not in name]
    for link in links:
        assert (page.parent / link).is_file(), link
