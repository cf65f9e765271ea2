"""Case c: the DFN on fracgen networks against an exact solve of each network's graph
(reference.py: scipy, written apart from fracflow's code). The DFN's face flows must equal the
model's face-flow rule applied to the exact heads within 1e-6 of the global flow, and, where the
run writes its budget, the budget must close within what the solver tolerance explains."""

from __future__ import annotations

import pytest

import networks
import study

DENSE = pytest.mark.dense
# n l^2, fracgen seed
STICKS = [(4, 1), (8, 3), pytest.param(15, 3, marks=DENSE), pytest.param(30, 4, marks=DENSE),
          pytest.param(30, 6, marks=DENSE)]
TWO_SETS = [(0.6, 2), pytest.param(0.9, 1, marks=DENSE)]     # fracDen, seed


def _check(c: networks.Comparison) -> None:
    assert c.exact["threshold_margin"] > 1e-6, "a face piece sits on the backbone threshold"
    assert c.face_error() <= 1e-6, (
        f"DFN face flows differ from the exact graph solve by {c.face_error():.3g} of the "
        f"global flow: program {c.program}, exact {c.exact}")
    if c.budget is not None:
        b = c.budget
        # what the solver's tolerance explains, and the rounding of summing the exchanges
        gap = abs(b["dfn_in"] - b["dfn_out"])
        assert gap <= c.tolerance_bound() + 1e-12 * b["dfn_in"], (gap, c.tolerance_bound())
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


# Network files of an earlier fracgen hold pieces written twice (two fractures through the
# same two points); fracgen no longer writes them, so these cases write some twice on purpose:
# fracflow must take each pair as two parallel pieces, as the graph does.
@pytest.mark.parametrize("population,seed", [
    pytest.param(networks.sticks(15, 40.0), 3, marks=DENSE, id="sticks"),
    pytest.param(networks.two_sets(60.0, 0.6), 2, id="two-sets")])
def test_pieces_written_twice(tmp_path, population, seed):
    options = ["--budget"] if study.supports_budget() else []
    c = networks.run_and_compare(tmp_path, population, seed, *options, tol=1e-12,
                                 written_twice=12)
    assert c.parallel_pairs() >= 10  # the copies join the same nodes (a tiny pass may merge one)
    _check(c)
