"""Case d: isotropic sticks of one length at rising density n l^2, heads falling linearly in x.
k_eq / k_snow (k_eq from the exact solve of each network's graph, reference.py) rises toward 1
and never exceeds it: the linear head field is an admissible field with the same fixed heads,
and the true one dissipates least, so k_eq <= k_snow for every network (equality in Snow's
lattice, case b). Where fracflow writes its budget, its k_eq and k_snow equal the reference's."""

from __future__ import annotations

import pytest

import networks
import reference
import study

DENSITIES = (6, 15, 30)       # n l^2, l = 10, in a 40 x 40 domain (figures: larger, more seeds)


@pytest.mark.dense
def test_ratio_rises_toward_one(tmp_path):
    budget = study.supports_budget()
    ratios = []
    for density in DENSITIES:
        c = networks.run_and_compare(tmp_path / str(density), networks.sticks(density, 40.0),
                                     10 + density, *(["--budget"] if budget else []))
        area = c.faces.domainL * c.faces.domainW
        _, gx, gy = c.faces.linear_field()
        k_eq = reference.k_eq(c.solution, gx, gy, area)
        k_snow = reference.k_snow(c.solution.pieces, gx, gy, area)
        assert 0 < k_eq <= k_snow
        ratios.append(k_eq / k_snow)
        if budget:
            assert c.budget["dfn_k_eq"] == pytest.approx(k_eq, rel=1e-6)
            assert c.budget["k_snow"] == pytest.approx(k_snow, rel=1e-6)
    assert ratios == sorted(ratios)
    assert ratios[-1] > 0.75
