"""The threshold fit of examples/sweeps/percolation-sizes on shares drawn from a known step:
it gives back the step's p50 for each size and, from sizes that follow the finite-size law,
the plane's threshold."""

from __future__ import annotations

import csv
import importlib.util
import math

from conftest import ROOT

_SPEC = importlib.util.spec_from_file_location(
    "thresholds", ROOT / "examples" / "sweeps" / "percolation-sizes" / "thresholds.py")
thresholds = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(thresholds)

PC, A, WIDTH, N = 5.6, 1.2, 0.5, 400


def _sweep_csv(path):
    """Rows as fracflow-sweep writes them: per size and n l^2, N realizations, of which the
    share (1 + erf((p - p50(L)) / WIDTH)) / 2 span, p50(L) = PC + A L^(-3/4)."""
    with open(path, "w", newline="") as stream:
        out = csv.writer(stream)
        out.writerow(["domainL", "percolation_parameter", "method", "spans_left_right",
                      "network_spans_left_right"])
        for size in (10.0, 20.0, 40.0):
            p50 = PC + A * size ** -0.75
            for p in (4.5, 5.0, 5.25, 5.5, 5.75, 6.0, 6.25, 6.5, 7.0):
                spans = round(N * (1 + math.erf((p - p50) / WIDTH)) / 2)
                for k in range(N):
                    out.writerow([size, p, "dfn", int(k < spans), ""])
                    out.writerow([size, p, "grid", "", int(k < spans)])


def test_the_fit_gives_back_each_size_and_the_plane(tmp_path):
    _sweep_csv(tmp_path / "sweep.csv")
    for method in ("dfn", "grid"):  # the grid's rows: the network's own spanning column
        rows, plane = thresholds.analyse(thresholds.shares(tmp_path / "sweep.csv", method),
                                         resamples=20)
        assert [r[0] for r in rows] == [10.0, 20.0, 40.0]
        for size, _, _, _, p50, width, (low, high) in rows:
            assert abs(p50 - (PC + A * size ** -0.75)) < 0.01
            assert abs(width - WIDTH) < 0.03
            assert low <= p50 <= high
        pc, a, (low, high) = plane
        assert abs(pc - PC) < 0.02 and abs(a - A) < 0.1
        assert low <= pc <= high
