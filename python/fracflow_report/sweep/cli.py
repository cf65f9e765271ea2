"""fracflow-sweep SWEEP_FILE [--jobs N] [--slurm] [--report-only]"""

from __future__ import annotations

import argparse
import os
import signal
import sys
from pathlib import Path

from .sweep_file import SweepFileError, check_points, load_sweep

EXIT_OK, EXIT_FAILED, EXIT_BAD_SWEEP = 0, 1, 2

_DESCRIPTION = """\
Runs a sweep: one fracflow study per point of the sweep file (points/NAME=VALUE,.../ in the
sweep file's folder), their networks drawn by fracgen once per population and shared as
hard links, every (point, realization) one task of one pool over the whole sweep. A rerun
skips the tasks that are done with unchanged inputs. Then writes sweep.csv and index.html
beside the sweep file and prints the page's path. See docs/sweeps.md.

exit status: 0 every task ran and the report was written; 1 a task, a collect or a report
failed (the others are kept: run again once it is fixed); 2 the sweep file or the command line
is wrong (nothing ran); 130 or 143 interrupted by SIGINT or SIGTERM (the tasks that ended are
kept, the interrupted ones run again next time)."""


def _cores() -> int:
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:
        return os.cpu_count() or 1


def _programs(here: Path, array_script: str | None):
    """fracflow, fracgen and fracflow-report beside this program (FRACFLOW, FRACGEN and
    FRACFLOW_REPORT name others), and the job-array script (FRACFLOW_ARRAY_SCRIPT)."""
    from .runner import Programs

    def find(variable: str, name: str) -> Path:
        given = os.environ.get(variable)
        return Path(given) if given else here / name

    script = os.environ.get("FRACFLOW_ARRAY_SCRIPT") or array_script
    return Programs(find("FRACFLOW", "fracflow"), find("FRACGEN", "fracgen"),
                    find("FRACFLOW_REPORT", "fracflow-report"), Path(script) if script else None)


def main(argv: list[str] | None = None, here: str | None = None,
         array_script: str | None = None) -> int:
    parser = argparse.ArgumentParser(prog="fracflow-sweep", description=_DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sweep_file", metavar="SWEEP_FILE", help="the sweep file (TOML)")
    parser.add_argument("--jobs", type=int, metavar="N", default=None,
                        help="tasks at once, and the processes that draw the sweep's figures "
                             "(default: the cores this process may use)")
    parser.add_argument("--slurm", action="store_true",
                        help="run the tasks as one Slurm job array (sbatch --wait), then "
                             "collect and report each point here")
    parser.add_argument("--report-only", action="store_true",
                        help="run nothing: write sweep.csv and index.html from the results "
                             "that are there")
    try:
        arguments = parser.parse_args(argv)
    except SystemExit as stop:
        return EXIT_BAD_SWEEP if stop.code else EXIT_OK
    if arguments.jobs is not None and arguments.jobs < 1:
        print(f"fracflow-sweep: --jobs {arguments.jobs}: give 1 or more", file=sys.stderr)
        return EXIT_BAD_SWEEP
    if arguments.slurm and arguments.report_only:
        print("fracflow-sweep: --slurm and --report-only exclude each other", file=sys.stderr)
        return EXIT_BAD_SWEEP

    programs = _programs(Path(here) if here else Path(sys.argv[0]).resolve().parent,
                         array_script)
    try:
        sweep = load_sweep(arguments.sweep_file)
        if not arguments.report_only:
            for program in (programs.fracflow, programs.fracgen, programs.report):
                if not os.access(program, os.X_OK):
                    print(f"fracflow-sweep: {program} is missing: build it, or set "
                          "FRACFLOW, FRACGEN and FRACFLOW_REPORT", file=sys.stderr)
                    return EXIT_FAILED
            check_points(sweep, programs.fracflow, programs.fracgen)
    except SweepFileError as error:
        print(f"fracflow-sweep: {error}", file=sys.stderr)
        return EXIT_BAD_SWEEP

    from .runner import Interrupted, Progress, run_sweep

    from .page import PAGE_NAME, report_path, write_sweep_report

    jobs = arguments.jobs or _cores()
    failures: list[str] = []
    # When the page was made beside the last points' study reports: those points, which it
    # links before their reports are there.
    early: set[str] | None = None

    def results_in(reports_coming: set[str], free: int) -> None:
        nonlocal early
        try:
            write_sweep_report(sweep, free, reports_coming)
            early = reports_coming
        except OSError:
            pass  # made again at the end, which tells the error

    if not arguments.report_only:
        progress = Progress()
        try:
            outcome = run_sweep(sweep, programs, jobs, slurm=arguments.slurm,
                                progress=progress, results_in=results_in)
        except (Interrupted, KeyboardInterrupt) as stop:
            number = stop.signal_number if isinstance(stop, Interrupted) else signal.SIGINT
            progress.clear()
            print(f"fracflow-sweep: interrupted ({signal.Signals(number).name}); "
                  f"{progress.done} of {progress.total} tasks done; run the same command "
                  "again to go on", file=sys.stderr)
            return 128 + number
        failures = outcome.failures
        progress.note(f"{outcome.ran} tasks ran, {outcome.skipped} were done already")

    try:
        if early is not None and all(report_path(sweep, name).is_file() for name in early):
            page = sweep.folder / PAGE_NAME
        else:  # a report the page links failed, or the page was not made during the run
            page = write_sweep_report(sweep, jobs)
    except OSError as error:
        print(f"fracflow-sweep: {error}", file=sys.stderr)
        return EXIT_FAILED
    for failure in failures:
        print(f"fracflow-sweep: {failure}", file=sys.stderr)
    print(page)
    return EXIT_FAILED if failures else EXIT_OK
