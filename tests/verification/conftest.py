"""The verification cases run fracflow (and fracgen) of the build under test: FRACFLOW_EXE and
FRACGEN_EXE name them, as ctest sets them; by default build/ci of this checkout."""

from __future__ import annotations

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "dense: a network of thousands of pieces (the sanitizer build leaves these out)")
