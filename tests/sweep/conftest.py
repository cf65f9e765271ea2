"""Fixtures of the sweep tests: the built programs, and a small base study (a 30 x 30 domain,
a few hundred fracture pieces, 100 particles) whose sweeps run in seconds."""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python"))
sys.path.insert(0, str(ROOT / "tests" / "report"))

from built_programs import built_program  # noqa: E402
from fracflow_report.sweep.sweep_file import set_values  # noqa: E402

QUICKSTART = ROOT / "examples" / "quickstart" / "Data_and_OutputOptions.txt"
SMALL = {"domainL": 30.0, "domainW": 30.0, "cellx": 10, "celly": 10, "ecelly": 11,
         "totalparticles": 100, "bcsize": 30, "numberruns": 3, "meet_fracs": 1}


def pytest_configure(config):
    config.addinivalue_line("markers", "browser: opens the sweep's page in headless chromium")



@pytest.fixture(scope="session")
def programs() -> dict[str, Path]:
    return {"fracflow": built_program("FRACFLOW_EXE", "fracflow"),
            "fracgen": built_program("FRACGEN_EXE", "fracgen"),
            "sweep": built_program("FRACFLOW_SWEEP", "fracflow-sweep")}


def make_sweep(folder: Path, toml: str, **parameters) -> Path:
    """A sweep folder: base/ with the small study's parameter file (values changed by name)
    and sweep.toml; returns the sweep file."""
    base = folder / "base"
    base.mkdir(parents=True)
    (base / "Data_and_OutputOptions.txt").write_text(
        set_values(QUICKSTART.read_text(), {**SMALL, **parameters}))
    (folder / "sweep.toml").write_text(toml)
    return folder / "sweep.toml"


def run_sweep(programs, sweep_file: Path, *options: str, environment: dict | None = None,
              timeout: float = 1200) -> subprocess.CompletedProcess:
    return subprocess.run([str(programs["sweep"]), str(sweep_file), *options],
                          capture_output=True, text=True, timeout=timeout,
                          env={**os.environ, **(environment or {})})


# Three points, two populations: the first two share their networks (fracDen 0.3), the third
# draws its own; the grid differs between the first two.
SMALL_SWEEP = """\
study = "base"
realizations = 3
seed = 7
combine = "zip"
[vary]
fracDen = [0.3, 0.3, 0.4]
cellx = [10, 20, 10]
celly = "cellx"
ecelly = [11, 21, 11]     # the injection window: the whole left face
"""


@pytest.fixture(scope="session")
def small_sweep(tmp_path_factory, programs):
    """The small sweep, run once with --jobs 2: (sweep file, the finished process)."""
    sweep_file = make_sweep(tmp_path_factory.mktemp("small"), SMALL_SWEEP)
    result = run_sweep(programs, sweep_file, "--jobs", "2")
    return sweep_file, result
