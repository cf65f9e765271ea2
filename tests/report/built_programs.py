"""The built programs the Python tests run: build/ci/NAME of this repository, or the path an
environment variable names (ctest sets them to the build being tested)."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]


def built_program(variable: str, name: str) -> Path:
    path = os.environ.get(variable)
    candidate = Path(path) if path else ROOT / "build" / "ci" / name
    if not candidate.exists():
        pytest.fail(f"{candidate} is missing: build first, or set {variable}")
    return candidate
