"""fracflow-sweep: many studies that differ in a few parameters, run as one pool of tasks and
compared on one page.

    from fracflow_report.sweep import load_sweep
    sweep = load_sweep("examples/sweeps/resolution/sweep.toml")
    [p.name for p in sweep.points]            # "cellx=12,celly=12", ...

The command-line program is ``fracflow-sweep``; docs/sweeps.md describes the sweep file, the
folders it makes and the report.
"""

from .sweep_file import Point, Sweep, SweepFileError, load_sweep

__all__ = ["Point", "Sweep", "SweepFileError", "load_sweep"]
