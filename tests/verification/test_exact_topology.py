"""Case c: the DFN on fracgen networks against an exact solve of each network's graph
(reference.py: scipy, written apart from fracflow's code). The DFN's face flows must equal the
model's face-flow rule applied to the exact heads within 1e-6 of the global flow, and, where the
run writes its budget, the budget must close within what the solver tolerance explains."""

from __future__ import annotations

import pytest

import networks
import study

STICKS = [(4, 1), (8, 3), (15, 3), (30, 4), (30, 6)]   # n l^2, fracgen seed (30: 4 and 6 hold
                                                    # two pieces joining one pair of nodes)
TWO_SETS = [(0.6, 2), (0.9, 1)]                     # fracDen, seed


def _check(c: networks.Comparison) -> None:
    assert c.exact["threshold_margin"] > 1e-6, "a face piece sits on the backbone threshold"
    assert c.face_error() <= 1e-6, (
        f"DFN face flows differ from the exact graph solve by {c.face_error():.3g} of the "
        f"global flow: program {c.program}, exact {c.exact}")
    if c.budget is not None:
        b = c.budget
        assert abs(b["dfn_in"] - b["dfn_out"]) <= c.tolerance_bound() + 1e-15
        exact_in, exact_out = c.solution.budget()
        assert b["dfn_in"] == pytest.approx(exact_in, rel=1e-6)
        assert b["dfn_out"] == pytest.approx(exact_out, rel=1e-6)


@pytest.mark.parametrize("density,seed", STICKS)
def test_isotropic_sticks(tmp_path, density, seed):
    options = ["--budget"] if study.supports_budget() else []
    c = networks.run_and_compare(tmp_path, networks.sticks(density, 40.0), seed, *options,
                                 tol=1e-12)
    _check(c)


@pytest.mark.parametrize("fracDen,seed", TWO_SETS)
def test_two_power_law_sets(tmp_path, fracDen, seed):
    options = ["--budget"] if study.supports_budget() else []
    c = networks.run_and_compare(tmp_path, networks.two_sets(60.0, fracDen), seed, *options,
                                 tol=1e-12)
    _check(c)
