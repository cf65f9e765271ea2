"""A sweep's tasks as one Slurm job array: task T of the array runs line T of a task list
(a point's folder and one realization) with the project's job-array script
(scripts/slurm/fracflow-array.sbatch), in that folder, as its array task for that realization.

The array script's #SBATCH lines (time, memory, cores per task) are copied into the small
script that is submitted, so they are set in one place; sbatch's own SBATCH_* variables
(SBATCH_PARTITION, SBATCH_TIMELIMIT, SBATCH_ACCOUNT, ...) add to them as usual.
"""

from __future__ import annotations

import os
import re
import shlex
import subprocess
import time
from pathlib import Path

from .runner import PARTS_FOLDER, STATE_FOLDER, Programs, Progress

# Slurm's default MaxArraySize is 1001: larger sweeps go as several arrays.
ARRAY_LIMIT = 1000

_TASK_SCRIPT = """#!/bin/bash
# One task of a fracflow-sweep array: line SLURM_ARRAY_TASK_ID of {tasks} names a point's
# folder and a realization; the project's array script runs that realization there.
#SBATCH --job-name=fracflow-sweep
#SBATCH --output={logs}/slurm-%A_%a.out
{directives}
set -euo pipefail
line=$(sed -n "$((SLURM_ARRAY_TASK_ID + ${{FRACFLOW_SWEEP_OFFSET:-0}}))p" {tasks})
folder=${{line%$'\\t'*}}
realization=${{line##*$'\\t'}}
cd "$folder"
SLURM_ARRAY_TASK_ID=$realization BLOCK=1 exec bash {script}
"""


def task_script(array_script: Path, tasks: Path, logs: Path) -> str:
    kept = []
    for line in array_script.read_text().splitlines():
        if line.startswith("#SBATCH") and not re.search(r"--(output|job-name)\b", line):
            kept.append(line)
    return _TASK_SCRIPT.format(tasks=shlex.quote(str(tasks)), logs=logs,
                               directives="\n".join(kept),
                               script=shlex.quote(str(array_script)))


def run_array(sweep, points, programs: Programs, options: list[str], progress: Progress,
              failures: list[str]) -> None:
    """Submits every pending task and waits for the arrays to end (sbatch --wait), showing
    the tasks done as their part records appear."""
    tasks = [(point, k) for point in points for k in point.pending]
    if not tasks:
        return
    if programs.array_script is None or not programs.array_script.is_file():
        failures.append(f"the job-array script {programs.array_script} is missing (set "
                        "FRACFLOW_ARRAY_SCRIPT to scripts/slurm/fracflow-array.sbatch)")
        return
    folder = sweep.folder / STATE_FOLDER / "slurm"
    folder.mkdir(parents=True, exist_ok=True)
    task_list = folder / "tasks.txt"
    task_list.write_text("".join(f"{point.folder}\t{k}\n" for point, k in tasks))
    script = folder / "sweep-task.sbatch"
    script.write_text(task_script(programs.array_script, task_list, folder))
    for point, k in tasks:
        (point.folder / PARTS_FOLDER / f"{k:04d}.part").unlink(missing_ok=True)

    environment = dict(os.environ, FRACFLOW=str(programs.fracflow),
                       FRACFLOW_OPTIONS=" ".join(options))
    submitted = []
    for offset in range(0, len(tasks), ARRAY_LIMIT):
        size = min(ARRAY_LIMIT, len(tasks) - offset)
        command = ["sbatch", "--wait", "--parsable", f"--array=1-{size}",
                   f"--chdir={sweep.folder}",
                   f"--export=ALL,FRACFLOW_SWEEP_OFFSET={offset}", str(script)]
        process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        submitted.append(process)
    progress.note(f"{len(tasks)} tasks submitted as {len(submitted)} Slurm job "
                  f"arra{'ys' if len(submitted) > 1 else 'y'} (sbatch --wait)")
    try:
        while any(p.poll() is None for p in submitted):
            progress.done = progress.skipped + sum(
                (point.folder / PARTS_FOLDER / f"{k:04d}.part").is_file() for point, k in tasks)
            progress.show()
            time.sleep(0.5)
    except KeyboardInterrupt:
        for process in submitted:
            job = process.stdout.readline().strip().split(";")[0] if process.stdout else ""
            if job:
                subprocess.run(["scancel", job], capture_output=True)
        raise
    for process in submitted:
        out, error = process.communicate()
        if process.returncode != 0 and not out.strip():
            failures.append(f"sbatch failed: {error.strip() or out.strip()}")
    progress.clear()
