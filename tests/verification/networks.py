"""The fracgen populations of the verification cases and the comparison of one fracflow run
with the exact solve of its network's graph."""

from __future__ import annotations

import math
from dataclasses import dataclass
from pathlib import Path

import numpy as np

import reference
import study

# heads falling linearly in x on all four faces (100 at x = 0, 0 at x = domainL)
X_GRADIENT = {"tf1": 100.0, "tf2": 0.0, "rf1": 0.0, "rf2": 0.0, "bf1": 100.0, "bf2": 0.0,
              "lf1": 100.0, "lf2": 100.0}


def sticks(density: float, domain: float, length: float = 10.0) -> dict[str, object]:
    """Isotropic sticks of one length at n l^2 = density (n sticks per unit area): fracgen
    draws until the length inside the domain per unit area, n l, reaches density / l."""
    return {"domainL": domain, "domainW": domain, "fracDen": density / length,
            "prob1": 1.0, "minFracL1": length, "alpha1": 1e9, "kappa1": 0.0,
            "perMean1": 0.0, "perDev1": 0.0, "prob2": 0.0, "prob3": 0.0}


def two_sets(domain: float, fracDen: float) -> dict[str, object]:
    """Two sets of power-law lengths (exponent 2.5 above 5), at 30 and 120 degrees, with
    log-normal permeability values."""
    return {"domainL": domain, "domainW": domain, "fracDen": fracDen,
            "prob1": 0.6, "minFracL1": 5.0, "alpha1": 2.5, "kappa1": 8.0, "thetaMean1": 30.0,
            "perMean1": 0.0, "perDev1": 0.3,
            "prob2": 0.4, "minFracL2": 5.0, "alpha2": 2.5, "kappa2": 8.0, "thetaMean2": 120.0,
            "perMean2": -0.3, "perDev2": 0.3, "prob3": 0.0}


@dataclass
class Comparison:
    pieces_read: int
    pieces: int            # after the tiny-piece pass
    program: dict          # DFN face flows of the run
    exact: dict            # the face-flow rule on the exact heads
    budget: dict | None    # Budget.0001.txt when the run wrote one
    solution: reference.Solution
    faces: reference.Faces
    parameters: dict

    def face_error(self) -> float:
        """Largest |program - exact| over the four face flows, relative to the global flow."""
        g = self.exact["global"]
        return max(abs(self.program[f] - self.exact[f]) for f in
                   ("top", "right", "bottom", "left")) / g

    def parallel_pairs(self) -> int:
        """Pairs of nodes joined by more than one piece, after the tiny-piece pass."""
        pairs = np.sort(self.solution.end_node, axis=1)
        _, count = np.unique(pairs, axis=0, return_counts=True)
        return int((count > 1).sum())

    def tolerance_bound(self) -> float:
        """What the solver's tolerance explains of in - out: the residual r of the internal
        rows has |r| <= tol |b|, and in - out is the sum of r, so |in - out| <= sqrt(n) tol |b|
        (n internal nodes)."""
        s = self.solution
        return math.sqrt(max(s.internal, 1)) * float(self.parameters["tol"]) * s.norm_b


def write_twice(folder: Path, count: int, domainL: float) -> None:
    """Appends to the network file, reversed, a copy of `count` of its pieces longer than
    1e-3 domainL spread over the file: pieces written twice, as an earlier fracgen wrote some
    (two fractures through the same two points), which fracflow takes as parallel pieces."""
    path = folder / "Network_data.0001.txt"
    lines = [line for line in path.read_text().splitlines() if line.strip()]
    long = [line for line in lines
            if math.hypot(float(line.split()[2]) - float(line.split()[0]),
                          float(line.split()[3]) - float(line.split()[1])) > 1e-3 * domainL]
    copies = []
    for line in long[:: max(1, len(long) // count)][:count]:
        x1, y1, x2, y2, perm = line.split()[:5]
        copies.append(f"{x2} {y2} {x1} {y1} {perm}")
    path.write_text("\n".join(lines + copies) + "\n")


def run_and_compare(folder: Path, population: dict, seed: int, *options: str,
                    written_twice: int = 0, **values) -> Comparison:
    """Draws one network with fracgen (with `written_twice` of its pieces written a second
    time), runs fracflow's DFN on it and solves its graph."""
    folder.mkdir(parents=True, exist_ok=True)
    p = study.write_parameters(folder, {**population, **X_GRADIENT, **values})
    study.fracgen(folder, seed)
    if written_twice:
        write_twice(folder, written_twice, p["domainL"])
    read = study.read_network(folder)
    # fracflow reads the first meet_fracs lines: make it read every piece, as the reference does
    p = study.write_parameters(folder, {**population, **X_GRADIENT, **values,
                                        "meet_fracs": max(len(read), 1)})
    study.fracflow(folder, *options)
    faces = reference.Faces.of(p)
    kept = reference.remove_tiny_pieces(read, faces.domainL)
    solution = reference.solve(kept, faces)
    exact = reference.face_flow_rule(solution, faces, faces.domainL / p["cellx"],
                                     faces.domainW / p["celly"], len(read))
    budget_file = folder / "Budget.0001.txt"
    budget = study.read_budget(folder) if budget_file.exists() else None
    return Comparison(len(read), len(kept), study.read_face_flows(folder, "dfn"), exact,
                      budget, solution, faces, p)
