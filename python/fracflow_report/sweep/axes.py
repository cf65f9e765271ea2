"""Dimensionless axes of a sweep: the cell size over the smallest fracture length, and the
percolation parameter of the fracture population.

fracgen draws the length of a set's fractures from the power law P(L > l) = (l / m)^-a truncated
at the domain diagonal M (src/generator/fracture_draw.cpp: the tail beyond M is cut off and
the rest renormalised), so its density is f(l) = a m^a l^(-a-1) / (1 - r) on [m, M] with
r = (M / m)^-a, and

    E[L^k] = m^k a / (1 - r) * ((M / m)^(k - a) - 1) / (k - a)      (k != a)
    E[L^k] = m^k a / (1 - r) * ln(M / m)                             (k == a)

written with M / m so that a very large exponent (sticks of one length m) gives m^k.  The
sets mix with their probabilities.  fracDen is the fracture length per unit area, so the
number of fractures per unit area is fracDen / E[L] and the percolation parameter
p = n E[L^2] = fracDen E[L^2] / E[L] (for sticks of one length l: n l^2).
"""

from __future__ import annotations

import math

from ..parameters import Parameters

# Isotropic sticks of one length percolate at n l^2 = 5.6372858 (Mertens and Moore 2012,
# Phys. Rev. E 86, 061109): the threshold drawn on the percolation axis for such networks.
STICK_THRESHOLD = 5.6372858


def length_moment(minimum: float, alpha: float, maximum: float, k: int) -> float:
    """E[L^k] of fracgen's truncated power law of lengths."""
    ratio = maximum / minimum
    if ratio <= 1.0:
        return minimum**k
    tail = ratio ** -alpha
    if k == alpha:
        return minimum**k * alpha / (1.0 - tail) * math.log(ratio)
    return minimum**k * alpha / (1.0 - tail) * (ratio ** (k - alpha) - 1.0) / (k - alpha)


def active_sets(p: Parameters) -> list[int]:
    return [s for s in (1, 2, 3) if p.values[f"prob{s}"] > 0]


def percolation_parameter(p: Parameters) -> float:
    diagonal = math.hypot(p.domainL, p.domainW)
    first = second = 0.0
    for s in active_sets(p):
        weight = p.values[f"prob{s}"]
        minimum, alpha = p.values[f"minFracL{s}"], p.values[f"alpha{s}"]
        first += weight * length_moment(minimum, alpha, diagonal, 1)
        second += weight * length_moment(minimum, alpha, diagonal, 2)
    return p.fracDen * second / first if first > 0 else math.nan


def cell_over_min_length(p: Parameters) -> float:
    lengths = [p.values[f"minFracL{s}"] for s in active_sets(p)]
    return p.cellSizeX / min(lengths) if lengths else math.nan


def sticks_of_one_length(p: Parameters) -> bool:
    """Isotropic fractures of (nearly) one length: where the sticks' threshold applies."""
    sets = active_sets(p)
    return bool(sets) and all(p.values[f"kappa{s}"] == 0 and p.values[f"alpha{s}"] >= 50
                              for s in sets)


# name -> (label, function of the parameters, the varied names it follows)
AXES = {
    "cell_over_min_length": ("cell size / smallest fracture length", cell_over_min_length,
                             {"cellx", "domainL", "minFracL1", "minFracL2", "minFracL3",
                              "prob1", "prob2", "prob3"}),
    "percolation_parameter": ("percolation parameter p = fracDen E[l²] / E[l]",
                              percolation_parameter,
                              {"fracDen", "minFracL1", "minFracL2", "minFracL3", "alpha1",
                               "alpha2", "alpha3", "prob1", "prob2", "prob3", "domainL",
                               "domainW"}),
}
