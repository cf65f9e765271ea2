#!/usr/bin/env python3
"""fracflow-sweep --slurm on a real Slurm: the one-node cluster of tests/slurm, the small
sweep of the sweep tests run as one job array, and every point's folder compared byte for byte
with a plain sequential fracflow run of its parameter file and networks. Skipped (exit 77) as
the job-array test is, without root or slurm-wlm, unless FRACFLOW_REQUIRE_SLURM=1."""
import filecmp
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "slurm"))
sys.path.insert(0, str(HERE))

import slurm_array_test as slurm  # noqa: E402
from conftest import SMALL_SWEEP, make_sweep  # noqa: E402


def files_of(folder):
    return {str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file()}


def compare(fracflow, array, scratch):
    """Each point of the array's sweep against fracflow --jobs 1 on a copy of its inputs."""
    problems = []
    points = sorted((array / "points").iterdir())
    if len(points) != 3:
        problems.append("%d points, not 3" % len(points))
    for point in points:
        plain = scratch / point.name
        plain.mkdir(parents=True)
        for item in point.iterdir():
            if item.name == "Data_and_OutputOptions.txt" or item.name.startswith("Network_data."):
                shutil.copy(item, plain / item.name)
        with open(plain / "console.txt", "wb") as console:
            # The sweep's tasks write the budget files: the plain run too.
            subprocess.run([fracflow, "--jobs", "1", "--budget"], cwd=plain, stdout=console,
                           timeout=300)
        mine = files_of(plain)
        theirs = {f for f in files_of(point) if not f.startswith("report/")}
        if mine != theirs:
            problems.append("%s: files only in the plain run %s, only in the array's %s" % (
                point.name, sorted(mine - theirs), sorted(theirs - mine)))
        for name in sorted(mine & theirs):
            if not filecmp.cmp(plain / name, point / name, shallow=False):
                problems.append("%s/%s differs" % (point.name, name))
        if not (point / "report" / "index.html").is_file():
            problems.append("%s: no study report" % point.name)
    if not (array / "sweep.csv").is_file() or not (array / "index.html").is_file():
        problems.append("no sweep.csv or index.html")
    return problems


def check_sweep(cluster, folder, started):
    """The small sweep as one array, its points against plain runs, and a second run that
    submits nothing."""
    problems = []
    program = os.environ["FRACFLOW_SWEEP"]
    folder = Path(folder)
    array = make_sweep(folder / "array", SMALL_SWEEP)
    submitted = subprocess.run([program, str(array), "--slurm"], capture_output=True,
                               text=True, timeout=300, env=cluster.env)
    if submitted.returncode != 0:
        problems.append("the sweep on Slurm: %d\n%s\n%s" % (
            submitted.returncode, submitted.stderr, cluster.logs()))
    elif "9 tasks submitted as 1 Slurm job array" not in submitted.stderr:
        problems.append("not one array of 9 tasks:\n" + submitted.stderr)
    print("sweep_slurm: the sweep on Slurm: %.1f s" % (time.monotonic() - started))
    logs = list((array.parent / ".fracflow-sweep" / "slurm").glob("slurm-*_*.out"))
    if len(logs) != 9:
        problems.append("%d task logs, not 9" % len(logs))
    if not problems:
        problems += compare(os.environ["FRACFLOW_EXE"], array.parent, folder / "plain")
    again = subprocess.run([program, str(array), "--slurm"], capture_output=True,
                           text=True, timeout=300, env=cluster.env)
    if again.returncode != 0 or "0 tasks ran, 9 were done already" not in again.stderr:
        problems.append("a second --slurm run submitted again:\n" + again.stderr)
    return problems


def main():
    return slurm.run_on_cluster("sweep_slurm", "fracflow-sweep-slurm-", check_sweep)


if __name__ == "__main__":
    sys.exit(main())
