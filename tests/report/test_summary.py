"""report/summary.csv holds exactly the numbers of the flow and breakthrough-curve files."""

from __future__ import annotations

import csv
import os
from pathlib import Path

import pytest

from conftest import run_report, stage

REQUIRED = ("realization,method,top_flow,right_flow,bottom_flow,left_flow,global_flow,"
            "arrivals_top,arrivals_right,arrivals_bottom,arrivals_left,arrivals_total")
FLOW_FILE = {"dfn": "DFN_flow.{:04d}.txt", "grid": "Grd_flow.{:04d}.txt"}
CURVE_FILE = {"dfn": "DFN_bcrv.{:04d}.txt", "grid": "Grd_bcrv.{:04d}.txt"}


def flow_values(path: Path) -> list[str]:
    """The five numbers after '=' on the first five lines, as written."""
    lines = path.read_text().splitlines()[:5]
    return [line.split("=")[1].strip() for line in lines]


def curve_sums(path: Path) -> list[int]:
    """Sums of the top, right, bottom, left and total columns."""
    sums = [0] * 5
    for line in path.read_text().splitlines():
        fields = line.split()
        for i in range(5):
            sums[i] += int(fields[1 + i])
    return sums


def read_summary(folder: Path) -> tuple[str, list[dict[str, str]]]:
    text = (folder / "report" / "summary.csv").read_text()
    return text.splitlines()[0], list(csv.DictReader(text.splitlines()))


@pytest.mark.parametrize("case", ["rand_iso_sparse", "rand_three_sets_rect", "edge_diag45",
                                  "runs3_missing_0002"])
def test_summary_equals_the_files(case, study, report_program):
    folder = study(case)
    assert run_report(report_program, folder).returncode == 0
    header, rows = read_summary(folder)
    assert header.startswith(REQUIRED + ",")
    expected_rows = sorted((int(f.name.split(".")[1]), method)
                           for method, pattern in FLOW_FILE.items()
                           for f in folder.glob(pattern.replace("{:04d}", "*")))
    assert [(int(r["realization"]), r["method"]) for r in rows] == expected_rows
    for row in rows:
        k, method = int(row["realization"]), row["method"]
        written = flow_values(folder / FLOW_FILE[method].format(k))
        summary = [row[c] for c in ("top_flow", "right_flow", "bottom_flow", "left_flow",
                                    "global_flow")]
        assert summary == written
        assert [float(v) for v in summary] == [float(v) for v in written]
        sums = curve_sums(folder / CURVE_FILE[method].format(k))
        assert [int(row[f"arrivals_{face}"]) for face in
                ("top", "right", "bottom", "left", "total")] == sums
        assert int(row["never_arrived"]) == int(row["particles_released"]) - sums[4]


def test_summary_leaves_out_what_was_not_computed(study, report_program):
    folder = study("rand_iso_sparse", dfntr=2, grdcp=2)
    assert run_report(report_program, folder).returncode == 0
    _, rows = read_summary(folder)
    assert [(r["realization"], r["method"]) for r in rows] == [("1", "dfn"), ("2", "dfn")]
    for row in rows:
        assert row["arrivals_total"] == "" and row["mean_arrival_time"] == ""
        assert row["global_flow"] == flow_values(folder / f"DFN_flow.{int(row['realization']):04d}.txt")[4]


BUDGET_COLUMNS = ("budget_in", "budget_out", "budget_discrepancy_percent", "spans_left_right",
                  "spans_top_bottom", "k_eq", "k_snow")
# A budget file as fracflow --budget writes it (hand-made: names of both methods, some absent)
BUDGET = """dfn_in = 0.125
dfn_out = 0.12500000000000003
dfn_in_minus_out = -2.7755575615628914e-17
dfn_discrepancy_percent = -2.220446049250313e-14
dfn_in_minus_out_allowed = 1e-12
dfn_face_rule_in = 0.1
dfn_face_rule_out = 0.11
dfn_clusters = 3
dfn_spans_left_right = 1
dfn_spans_top_bottom = 0
dfn_isolated_share = 0.25
grid_in = 0.2
grid_out = 0.2
grid_discrepancy_percent = 0
grid_clusters = 1
grid_spans_left_right = 1
grid_spans_top_bottom = 1
grid_false_connections = 1
grid_false_connection_pairs = top-bottom
gradient_x = -1
gradient_y = 0
head_h0 = 100
dfn_k_eq = 0.0625
grid_k_eq = 0.075
k_snow = 0.5
"""


def test_summary_budget_columns_come_last_and_stay_empty_without_budget(study, report_program):
    folder = study("rand_iso_sparse")
    assert run_report(report_program, folder).returncode == 0
    header, rows = read_summary(folder)
    assert header.endswith("," + ",".join(BUDGET_COLUMNS))
    assert header.startswith(REQUIRED + ",")
    for row in rows:
        assert all(row[c] == "" for c in BUDGET_COLUMNS)
    page = (folder / "report" / "index.html").read_text()
    assert "run <code>fracflow --budget</code>" in page


def test_summary_budget_columns_from_the_budget_file(tmp_path, fracflow, report_program):
    from conftest import run_fracflow
    folder = stage("rand_iso_sparse", tmp_path / "study")
    assert run_fracflow(fracflow, folder) == 0
    (folder / "Budget.0001.txt").write_text(BUDGET)
    # realization 2: a budget file left by an earlier run (older than its results) is not read
    stale = folder / "Budget.0002.txt"
    stale.write_text(BUDGET)
    old = (folder / "DFN_flow.0002.txt").stat().st_mtime - 3600
    os.utime(stale, (old, old))
    assert run_report(report_program, folder).returncode == 0
    _, rows = read_summary(folder)
    by = {(r["realization"], r["method"]): r for r in rows}
    assert [by[("1", "dfn")][c] for c in BUDGET_COLUMNS] == [
        "0.125", "0.12500000000000003", "-2.220446049250313e-14", "1", "0", "0.0625", "0.5"]
    assert [by[("1", "grid")][c] for c in BUDGET_COLUMNS] == [
        "0.2", "0.2", "0", "1", "1", "0.075", "0.5"]
    for method in ("dfn", "grid"):
        assert all(by[("2", method)][c] == "" for c in BUDGET_COLUMNS)
    page = (folder / "report" / "index.html").read_text()
    assert "Connectivity and equivalent permeability" in page
    assert "top-bottom" in page                     # the grid's false connection
    assert "No budget file for realization 2" in page
    # 20 % of the true inflow is not in the DFN's face flows
    assert "DFN's face flows miss 20 % of the inflow" in page


def test_summary_budget_columns_from_fracflow_budget(tmp_path, fracflow, report_program):
    import subprocess
    usage = subprocess.run([str(fracflow), "--help"], stdout=subprocess.PIPE, text=True).stdout
    if "--budget" not in usage:
        pytest.skip("this fracflow has no --budget")
    folder = stage("rand_iso_sparse", tmp_path / "study")
    done = subprocess.run([str(fracflow), "--budget", str(folder)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert run_report(report_program, folder).returncode == 0
    _, rows = read_summary(folder)
    assert len(rows) == 4
    for row in rows:
        k, method = int(row["realization"]), row["method"]
        written = dict(line.split(" = ", 1) for line in
                       (folder / f"Budget.{k:04d}.txt").read_text().splitlines())
        for column, name in (("budget_in", "_in"), ("budget_out", "_out"),
                             ("budget_discrepancy_percent", "_discrepancy_percent"),
                             ("spans_left_right", "_spans_left_right"),
                             ("spans_top_bottom", "_spans_top_bottom"), ("k_eq", "_k_eq")):
            assert row[column] == written.get(method + name, ""), (k, method, column)
        assert row["k_snow"] == written.get("k_snow", "")
        # the true budget closes within what the solver's tolerance explains
        gap = abs(float(row["budget_in"]) - float(row["budget_out"]))
        assert gap <= float(written[method + "_in_minus_out_allowed"]) + 1e-9 * float(
            row["budget_in"])
    page = (folder / "report" / "index.html").read_text()
    assert "Connectivity and equivalent permeability" in page
    assert "run <code>fracflow --budget</code>" not in page


def test_the_page_names_a_realization_whose_budget_does_not_close(tmp_path, fracflow,
                                                                    report_program):
    from conftest import run_fracflow
    folder = stage("rand_iso_sparse", tmp_path / "study")
    assert run_fracflow(fracflow, folder) == 0
    # a planted leak: the grid loses 5 % of its inflow where the tolerance explains 1e-12
    leaking = BUDGET.replace("grid_out = 0.2\n", "grid_out = 0.19\n").replace(
        "grid_discrepancy_percent = 0\n",
        "grid_discrepancy_percent = 5.128205128205128\ngrid_in_minus_out_allowed = 1e-12\n")
    (folder / "Budget.0002.txt").write_text(leaking)
    (folder / "Budget.0001.txt").write_text(BUDGET)
    assert run_report(report_program, folder).returncode == 0
    page = (folder / "report" / "index.html").read_text()
    assert "In realization 2 the grid" in page and "gains or loses water" in page
    assert "In realization 1 " not in page
