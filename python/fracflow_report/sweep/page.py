from __future__ import annotations
from pathlib import Path
from .table import point_rows, sweep_csv

def write_sweep_report(sweep) -> Path:
    tables = [point_rows(sweep, p) for p in sweep.points]
    (sweep.folder / "sweep.csv").write_text(sweep_csv(sweep, tables))
    return sweep.folder / "index.html"
