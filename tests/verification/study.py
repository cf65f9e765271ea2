"""Studies for the verification cases: a parameter file written from named values, network files
written by hand or drawn by fracgen, fracflow run on them, and its result files read back. The
file readers here are written for these tests alone (the references must not lean on the
product's own code, and that includes the report package)."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parents[2]

# The 66 lines of the parameter file: a name per value line, None for the six separators.
LINES = (
    "domainL", "domainW", "cellx", "celly", "scellx", "ecellx", "scelly", "ecelly",
    "totalparticles", "bcsize", "bcstep", "numberruns", "meet_fracs", "fracDen", None,
    "prob1", "minFracL1", "alpha1", "kappa1", "thetaMean1", "perMean1", "perDev1", None,
    "prob2", "minFracL2", "alpha2", "kappa2", "thetaMean2", "perMean2", "perDev2", None,
    "prob3", "minFracL3", "alpha3", "kappa3", "thetaMean3", "perMean3", "perDev3", None,
    "tf1", "tf2", "rf1", "rf2", "bf1", "bf2", "lf1", "lf2", None,
    "sink", "sinkLocX", "sinkLocY", "sinkRad", "sinkFlux",
    "ntwrk", "dfncp", "dfnfl", "bbone", "dfndt", "dfntr", "grdcp", "grdfl", "grddt", "grdtr",
    None, "maxit", "tol",
)
assert len(LINES) == 66

DEFAULTS: dict[str, object] = {
    "domainL": 100.0, "domainW": 100.0, "cellx": 50, "celly": 50,
    "scellx": 1, "ecellx": 1, "scelly": 1, "ecelly": 51,
    "totalparticles": 0, "bcsize": 100, "bcstep": 1000, "numberruns": 1, "meet_fracs": 1000,
    "fracDen": 0.0,
    "prob1": 1.0, "minFracL1": 10.0, "alpha1": 1e9, "kappa1": 0.0, "thetaMean1": 0.0,
    "perMean1": 0.0, "perDev1": 0.0,
    "prob2": 0.0, "minFracL2": 10.0, "alpha2": 1e9, "kappa2": 0.0, "thetaMean2": 0.0,
    "perMean2": 0.0, "perDev2": 0.0,
    "prob3": 0.0, "minFracL3": 10.0, "alpha3": 1e9, "kappa3": 0.0, "thetaMean3": 0.0,
    "perMean3": 0.0, "perDev3": 0.0,
    # heads falling linearly in x on all four faces: 100 at x = 0, 0 at x = domainL
    "tf1": 100.0, "tf2": 0.0, "rf1": 0.0, "rf2": 0.0, "bf1": 100.0, "bf2": 0.0,
    "lf1": 100.0, "lf2": 100.0,
    "sink": 2, "sinkLocX": 50.0, "sinkLocY": 50.0, "sinkRad": 1.0, "sinkFlux": 0.0,
    "ntwrk": 2, "dfncp": 1, "dfnfl": 2, "bbone": 2, "dfndt": 2, "dfntr": 2,
    "grdcp": 2, "grdfl": 2, "grddt": 2, "grdtr": 2,
    "maxit": 100000, "tol": 1e-12,
}


def program(variable: str, name: str) -> Path:
    path = os.environ.get(variable)
    candidate = Path(path) if path else ROOT / "build" / "ci" / name
    if not candidate.exists():
        raise FileNotFoundError(f"{candidate} is missing: build first, or set {variable}")
    return candidate


def write_parameters(folder: Path, values: dict[str, object]) -> dict[str, object]:
    """Writes Data_and_OutputOptions.txt from DEFAULTS updated by values; returns the values."""
    unknown = set(values) - set(DEFAULTS)
    if unknown:
        raise KeyError(f"no parameter line named {sorted(unknown)}")
    p = {**DEFAULTS, **values}
    text = "".join(f"{p[name]!r}   {name}\n" if name else "----\n" for name in LINES)
    (folder / "Data_and_OutputOptions.txt").write_text(text)
    return p


def write_network(folder: Path, pieces, realization: int = 1) -> None:
    """Network_data.NNNN.txt from rows x1 y1 x2 y2 perm (written so they read back exactly)."""
    lines = ("".join(f"{float(v)!r} " for v in row).rstrip() + "\n" for row in pieces)
    (folder / f"Network_data.{realization:04d}.txt").write_text("".join(lines))


def run(command: list[str], folder: Path) -> subprocess.CompletedProcess:
    done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=900)
    (folder / "console.txt").write_text(done.stdout)
    return done


def fracflow(folder: Path, *options: str) -> subprocess.CompletedProcess:
    done = run([str(program("FRACFLOW_EXE", "fracflow")), *options, str(folder)], folder)
    if done.returncode != 0:
        raise RuntimeError(f"fracflow ended with {done.returncode} in {folder}:\n"
                           f"{done.stdout[-2000:]}\n{done.stderr[-2000:]}")
    return done


def fracgen(folder: Path, seed: int) -> None:
    done = subprocess.run([str(program("FRACGEN_EXE", "fracgen")), "--seed", str(seed)],
                          cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=900)
    if done.returncode != 0:
        raise RuntimeError(f"fracgen ended with {done.returncode}: {done.stderr}")


def supports_budget() -> bool:
    done = subprocess.run([str(program("FRACFLOW_EXE", "fracflow")), "--help"],
                          stdout=subprocess.PIPE, text=True, timeout=60)
    return "--budget" in done.stdout


# --- result files --------------------------------------------------------------------------

def read_network(folder: Path, realization: int = 1) -> np.ndarray:
    """Rows x1 y1 x2 y2 perm of a network data file (the first five numbers of each line)."""
    rows = [line.split()[:5] for line in
            (folder / f"Network_data.{realization:04d}.txt").read_text().splitlines()
            if line.strip()]
    return np.array(rows, dtype=float).reshape(-1, 5)


def read_face_flows(folder: Path, method: str, realization: int = 1) -> dict[str, float]:
    """top, right, bottom, left and global flow of DFN_flow. or Grd_flow., and the counts
    written after them."""
    name = ("DFN_flow." if method == "dfn" else "Grd_flow.") + f"{realization:04d}.txt"
    values: dict[str, float] = {}
    keys = {"Flow Through Top Face": "top", "Flow Through Right Face": "right",
            "Flow Through Bottom Face": "bottom", "Flow Through Left Face": "left",
            "Global DFN Flow": "global", "Global Grid Flow": "global"}
    for line in (folder / name).read_text().splitlines():
        if "=" in line:
            label, value = (part.strip() for part in line.split("=", 1))
            values[keys.get(label, label)] = float(value)
    return values


def read_budget(folder: Path, realization: int = 1) -> dict[str, object]:
    """Budget.NNNN.txt: name = value per line; numbers as floats, other values as text."""
    values: dict[str, object] = {}
    for line in (folder / f"Budget.{realization:04d}.txt").read_text().splitlines():
        if " = " not in line:
            continue
        name, value = line.split(" = ", 1)
        try:
            values[name] = float(value)
        except ValueError:
            values[name] = value
    return values


def read_last_locations(folder: Path, realization: int = 1) -> np.ndarray:
    """Particles_last_location.: start x, y, last x, y and travel time per DFN particle."""
    path = folder / f"Particles_last_location.{realization:04d}.txt"
    return np.loadtxt(path, ndmin=2)


def read_curve(folder: Path, method: str, realization: int = 1) -> np.ndarray:
    """The breakthrough curve file's rows of numbers (the bin's time, then the counts)."""
    name = ("DFN_bcrv." if method == "dfn" else "Grd_bcrv.") + f"{realization:04d}.txt"
    rows = []
    for line in (folder / name).read_text().splitlines():
        parts = line.replace(",", " ").split()
        try:
            rows.append([float(x) for x in parts])
        except ValueError:
            continue
    return np.array([r for r in rows if r], dtype=float)


def console_count(folder: Path, label: str) -> float:
    """The number after the first console line starting with label."""
    for line in (folder / "console.txt").read_text().splitlines():
        if line.startswith(label):
            return float(line[len(label):].split()[0])
    raise KeyError(label)
