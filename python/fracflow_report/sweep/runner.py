"""Running a sweep: the networks of each population, the point folders, and one pool of tasks
(point, realization) over the whole sweep, on this machine or as one Slurm job array.

Folders, all in the sweep's folder:

    networks/POPULATION/     the networks fracgen drew for a population, with its parameter file
    points/NAME=VALUE,.../   one study per point: its parameter file, its networks as hard
                             links to networks/POPULATION/, and the results of fracflow
    .fracflow-sweep/         what the runner keeps: a record per finished task and collected
                             point (the hash of its inputs), and every task's console log

A task is ``fracflow --jobs 1 --realizations K`` in the point's folder; once every task of a
point has ended, ``fracflow --collect`` assembles the point's study and ``fracflow-report``
writes its report.  A task counts as done when fracflow ended it with a result (status 0 or 1,
its part record written) and the runner recorded the hash of its inputs (the point's parameter
file and the realization's network file); a rerun skips exactly those tasks whose record
matches the inputs as they are now.
"""

from __future__ import annotations

import dataclasses
import functools
import hashlib
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path
from typing import Callable

from ..parameters import PARAMETER_FILE_NAME, parse_parameters
from .sweep_file import POPULATION, Point, Sweep

STATE_FOLDER = ".fracflow-sweep"
POINTS_FOLDER = "points"
NETWORKS_FOLDER = "networks"
PARTS_FOLDER = ".fracflow-parts"


@dataclasses.dataclass(frozen=True)
class Programs:
    fracflow: Path
    fracgen: Path
    report: Path
    array_script: Path | None = None


class Interrupted(Exception):
    def __init__(self, signal_number: int):
        super().__init__(signal.Signals(signal_number).name)
        self.signal_number = signal_number


def network_name(k: int) -> str:
    return f"Network_data.{k:04d}.txt"


def point_folder(sweep: Sweep, point: Point) -> Path:
    return sweep.folder / POINTS_FOLDER / point.name


def _write_atomic(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(f".{path.name}.part")
    temporary.write_text(text)
    os.replace(temporary, path)


def _read(path: Path) -> str | None:
    try:
        return path.read_text()
    except OSError:
        return None


def _sha(*parts: bytes) -> str:
    digest = hashlib.sha256()
    for part in parts:
        digest.update(len(part).to_bytes(8, "little"))
        digest.update(part)
    return digest.hexdigest()


def fracflow_options(fracflow: Path) -> list[str]:
    """The options every task passes: --budget when this fracflow writes budget files."""
    try:
        usage = subprocess.run([str(fracflow), "--help"], capture_output=True, text=True,
                               timeout=30).stdout
    except OSError:
        return []
    return ["--budget"] if "--budget" in usage else []


# --- the pool -----------------------------------------------------------------------------


@dataclasses.dataclass
class Job:
    """A program to run: ``finished(status)`` is called with its exit status (negative: the
    signal that ended it) and may add jobs to the pool."""

    command: list[str]
    cwd: Path
    log: Path | None
    finished: Callable[[int], None]
    counts: bool = False  # a (point, realization) task: counted by the progress line
    report: bool = False  # a point's study report: the sweep's results do not wait for it


def _wait_for_an_end(processes: list[subprocess.Popen], timeout: float) -> None:
    """Returns once one of the processes has ended (at once when one has), or after timeout
    seconds: a task of a small study takes a few tens of milliseconds, so a fixed pause
    between looks would leave the cores idle for a good part of the sweep."""
    descriptors = []
    try:
        for process in processes:
            try:
                descriptors.append(os.pidfd_open(process.pid))
            except (AttributeError, OSError):  # no pidfd on this system: look again soon
                timeout = min(timeout, 0.005)
        if descriptors:
            select.select(descriptors, [], [], timeout)
        else:
            time.sleep(timeout)
    finally:
        for descriptor in descriptors:
            os.close(descriptor)


class Pool:
    """Up to ``jobs`` programs at once, in the order they were added.  SIGINT and SIGTERM
    stop it: no new job starts, the running ones get the same signal, and once they have
    ended ``run`` raises Interrupted."""

    def __init__(self, jobs: int, progress: "Progress"):
        self.jobs = max(1, jobs)
        self.queue: list[Job] = []
        self.running: dict[subprocess.Popen, Job] = {}
        self.progress = progress
        self.stop: int | None = None
        # Called after each round of starting jobs, while the started ones run.
        self.tick: Callable[[], None] = lambda: None

    def add(self, job: Job, first: bool = False) -> None:
        """Queues a job; ``first`` puts it before the jobs queued so far."""
        if first:
            self.queue.insert(0, job)
        else:
            self.queue.append(job)
        if job.counts:
            self.progress.total += 1

    def _on_signal(self, number, _frame) -> None:
        if self.stop is None:
            self.stop = number
            for process in self.running:
                try:  # the job's whole group: a program and what it started
                    os.killpg(process.pid, number)
                except ProcessLookupError:
                    pass

    def run(self) -> None:
        previous = {s: signal.signal(s, self._on_signal) for s in (signal.SIGINT, signal.SIGTERM)}
        try:
            while self.queue or self.running:
                while self.stop is None and self.queue and len(self.running) < self.jobs:
                    job = self.queue.pop(0)
                    out = open(job.log, "wb") if job.log else subprocess.DEVNULL
                    try:
                        # A group of its own: a Ctrl-C on the terminal reaches the runner,
                        # which hands it on once.
                        process = subprocess.Popen(job.command, cwd=job.cwd, stdout=out,
                                                   stderr=subprocess.STDOUT,
                                                   stdin=subprocess.DEVNULL, process_group=0)
                    finally:
                        if job.log:
                            out.close()
                    self.running[process] = job
                    self.progress.running = len(self.running)
                if self.stop is None:
                    self.tick()
                ended = [p for p in self.running if p.poll() is not None]
                for process in ended:
                    job = self.running.pop(process)
                    self.progress.running = len(self.running)
                    job.finished(process.returncode)
                if self.stop is not None and not self.running:
                    break
                self.progress.show()
                if not ended:
                    _wait_for_an_end(list(self.running), 0.25)
        finally:
            for s, handler in previous.items():
                signal.signal(s, handler)
            self.progress.clear()
        if self.stop is not None:
            raise Interrupted(self.stop)


class Progress:
    """The progress line over the whole sweep, on standard error when it is a terminal."""

    def __init__(self, stream=sys.stderr):
        self.stream = stream
        self.enabled = stream.isatty()
        self.total = 0
        self.done = 0
        self.skipped = 0
        self.running = 0
        self.start = time.monotonic()
        self._last = 0.0
        self._started_done: float | None = None

    def show(self, force: bool = False) -> None:
        if not self.enabled:
            return
        now = time.monotonic()
        if not force and now - self._last < 0.25:
            return
        self._last = now
        elapsed = now - self.start
        ran = self.done - self.skipped
        todo = self.total - self.done
        left = ""
        if ran > 0 and todo > 0:
            left = f", about {_clock(elapsed / ran * todo)} left"
        self.stream.write(f"\r\x1b[Kfracflow-sweep: {self.done} of {self.total} tasks done, "
                          f"{self.running} running, {_clock(elapsed)} elapsed{left}")
        self.stream.flush()

    def clear(self) -> None:
        if self.enabled:
            self.stream.write("\r\x1b[K")
            self.stream.flush()

    def note(self, text: str) -> None:
        self.clear()
        print(f"fracflow-sweep: {text}", file=self.stream, flush=True)


def _clock(seconds: float) -> str:
    seconds = int(seconds)
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}" if seconds >= 3600 \
        else f"{seconds // 60}:{seconds % 60:02d}"


# --- networks and point folders -------------------------------------------------------------


@dataclasses.dataclass
class Population:
    name: str
    folder: Path          # where its network files are
    text: str             # the parameter file fracgen draws from ("" for the base's networks)
    largest: int | None = None  # the largest piece count, once drawn


def populations(sweep: Sweep) -> dict[str, Population]:
    found = {}
    for name, members in sweep.populations().items():
        if sweep.base_networks:
            found[name] = Population(name, sweep.study, "")
        else:
            found[name] = Population(name, sweep.folder / NETWORKS_FOLDER / name,
                                     sweep.population_text(members[0]))
    return found


def _draw_key(sweep: Sweep, population: Population, fracgen: str) -> str:
    """What the networks of a population depend on: the values fracgen reads and the seed
    (realization k depends only on them and k), not the rest of the parameter file; and
    fracgen itself (the digest of its file), so that networks an earlier fracgen drew are
    drawn again by a mended one. Tasks run again only where a network's bytes changed."""
    values = parse_parameters(population.text).values
    return _sha(repr([(name, values[name]) for name in POPULATION]).encode(),
                str(sweep.seed).encode(), fracgen.encode())


@functools.lru_cache(maxsize=None)
def _file_digest(path: Path) -> str:
    try:
        return hashlib.sha256(path.read_bytes()).hexdigest()
    except OSError:
        return "missing"


def _piece_count(path: Path) -> int:
    with open(path, "rb") as stream:
        return sum(1 for line in stream if line.strip())


def _drawn(sweep: Sweep, population: Population, fracgen: str) -> bool:
    record = _read(population.folder / ".drawn")
    if record is None:
        return False
    try:
        saved = json.loads(record)
    except ValueError:
        return False
    if saved.get("key") != _draw_key(sweep, population, fracgen) or not all(
            (population.folder / network_name(k)).is_file()
            for k in range(1, sweep.realizations + 1)):
        return False
    population.largest = saved.get("largest")
    return True


def draw_job(sweep: Sweep, population: Population, programs: Programs,
             failures: list[str]) -> Job | None:
    """The fracgen run that draws a population, or None when its networks are there."""
    fracgen = _file_digest(programs.fracgen)
    if sweep.base_networks or _drawn(sweep, population, fracgen):
        return None
    folder = population.folder
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ".drawn").unlink(missing_ok=True)
    (folder / PARAMETER_FILE_NAME).write_text(population.text)

    def finished(status: int) -> None:
        if status != 0:
            failures.append(f"fracgen could not draw the networks of {folder} (exit status "
                            f"{status}; see {folder / 'fracgen.log'})")
            return
        population.largest = max(_piece_count(folder / network_name(k))
                                 for k in range(1, sweep.realizations + 1))
        _write_atomic(folder / ".drawn", json.dumps(
            {"key": _draw_key(sweep, population, fracgen), "largest": population.largest}))

    return Job([str(programs.fracgen), "--seed", str(sweep.seed), "--output-dir", str(folder),
                str(folder / PARAMETER_FILE_NAME)], folder, folder / "fracgen.log", finished)


@dataclasses.dataclass
class PointState:
    point: Point
    folder: Path
    state: Path                         # .fracflow-sweep/points/NAME
    keys: dict[int, str]                # realization -> hash of the task's inputs
    pending: list[int]
    collected: bool
    failed: bool = False

    def task_record(self, k: int) -> Path:
        return self.state / f"{k:04d}.done"

    def collected_key(self) -> str:
        return _sha(*(self.keys[k].encode() for k in sorted(self.keys)))


class _Hashes:
    """File hashes by inode: the networks a population shares are read once."""

    def __init__(self):
        self.known: dict[tuple[int, int], str] = {}

    def __call__(self, path: Path) -> str:
        try:
            info = path.stat()
        except OSError:
            return "missing"
        key = (info.st_dev, info.st_ino)
        if key not in self.known:
            self.known[key] = hashlib.sha256(path.read_bytes()).hexdigest()
        return self.known[key]


def _link(source: Path, target: Path) -> None:
    if target.exists() and os.path.samefile(source, target):
        return
    target.unlink(missing_ok=True)
    try:
        os.link(source, target)
    except OSError:  # a file system without hard links: a copy
        shutil.copyfile(source, target)


def prepare_point(sweep: Sweep, point: Point, population: Population, options: list[str],
                  hashes: _Hashes) -> PointState:
    """Writes the point's folder (parameter file, links to its networks) and finds which of
    its tasks are still to run.  A point collected from other inputs starts afresh."""
    folder = point_folder(sweep, point)
    state = sweep.folder / STATE_FOLDER / POINTS_FOLDER / point.name
    meet_fracs = population.largest if not sweep.base_networks else None
    text = sweep.parameter_text(point, meet_fracs)
    text_hash = _sha(text.encode(), " ".join(options).encode())
    keys = {k: _sha(text_hash.encode(),
                    hashes(population.folder / network_name(k)).encode())
            for k in range(1, sweep.realizations + 1)}
    result = PointState(point, folder, state, keys, [], False)

    collected = _read(state / "collected")
    if collected is not None:
        if collected == result.collected_key() and (folder / "console.txt").is_file():
            result.collected = True
            return result
        # Collected from other inputs: its results are those of another study.
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(state, ignore_errors=True)
    folder.mkdir(parents=True, exist_ok=True)
    state.mkdir(parents=True, exist_ok=True)
    parameter_file = folder / PARAMETER_FILE_NAME
    if _read(parameter_file) != text:
        _write_atomic(parameter_file, text)
    for k in range(1, sweep.realizations + 1):
        _link(population.folder / network_name(k), folder / network_name(k))
    for k in range(1, sweep.realizations + 1):
        if not (_read(result.task_record(k)) == keys[k]
                and (folder / PARTS_FOLDER / f"{k:04d}.part").is_file()):
            result.task_record(k).unlink(missing_ok=True)
            result.pending.append(k)
    return result


def task_ended(point: PointState, k: int, status: int) -> str | None:
    """Records a task that ended with a result; returns what went wrong otherwise (None
    for an interrupted task, which simply stays to do)."""
    if status < 0 or status in (130, 143):
        return None
    record = point.folder / PARTS_FOLDER / f"{k:04d}.part"
    if status in (0, 1) and record.is_file():
        _write_atomic(point.task_record(k), point.keys[k])
        return ""
    return (f"{point.point.name}: realization {k}: fracflow exited with status {status} "
            f"(its log: {log_path(point, k)})")


def log_path(point: PointState, k: int) -> Path:
    return point.state / f"{k:04d}.log"


# --- a whole run ------------------------------------------------------------------------------


@dataclasses.dataclass
class Outcome:
    points: list[PointState]
    failures: list[str]
    ran: int
    skipped: int


def run_sweep(sweep: Sweep, programs: Programs, jobs: int, slurm: bool = False,
              progress: Progress | None = None,
              results_in: Callable[[set[str], int], None] | None = None) -> Outcome:
    """Runs every task of the sweep that is not done, collects and reports each point.
    Once every point is collected (or has failed), only points' study reports are left and
    fewer run than ``jobs``, calls ``results_in(names, free)`` once with the names of the
    points whose reports are still to come and the number of jobs free: the sweep's own report
    is made meanwhile, on the cores the reports leave.
    Raises Interrupted on SIGINT or SIGTERM (the tasks that ended stay done)."""
    progress = progress or Progress()
    failures: list[str] = []
    options = list(sweep.options) + fracflow_options(programs.fracflow)
    found = populations(sweep)

    pool = Pool(jobs, progress)
    for population in found.values():
        job = draw_job(sweep, population, programs, failures)
        if job:
            pool.add(job)
    if pool.queue:
        progress.note(f"drawing the networks of {len(pool.queue)} "
                      f"population{'s' if len(pool.queue) > 1 else ''}")
        pool.run()
    if failures:
        return Outcome([], failures, 0, 0)

    hashes = _Hashes()
    points = [prepare_point(sweep, p, found[p.population], options, hashes)
              for p in sweep.points]
    total = sweep.realizations * len(points)
    pending = sum(len(p.pending) for p in points)
    skipped = total - pending
    if skipped:
        progress.note(f"{skipped} of {total} tasks done already, {pending} to run")

    pool = Pool(jobs, progress)
    progress.done = progress.skipped = skipped
    progress.total = skipped

    def tick() -> None:
        nonlocal results_in
        waiting = pool.queue + list(pool.running.values())
        free = pool.jobs - len(pool.running)
        if results_in is None or free < 1 or any(not job.report for job in waiting) or not all(
                point.collected or point.failed for point in points):
            return
        call, results_in = results_in, None
        call({job.cwd.name for job in waiting}, free)

    pool.tick = tick

    def collect_and_report(point: PointState) -> None:
        def reported(status: int) -> None:
            if status != 0:
                failures.append(f"{point.point.name}: fracflow-report exited with status "
                                f"{status} (see {point.state / 'report.log'})")

        def collected(status: int) -> None:
            if status in (0, 1):
                _write_atomic(point.state / "collected", point.collected_key())
                point.collected = True
                pool.add(Job([str(programs.report), str(point.folder)], point.folder,
                              point.state / "report.log", reported, report=True), first=True)
            elif status >= 0 and status not in (130, 143):
                point.failed = True
                failures.append(f"{point.point.name}: fracflow --collect exited with status "
                                f"{status} (see {point.state / 'collect.log'})")

        pool.add(Job([str(programs.fracflow), "--collect", str(point.folder)], point.folder,
                     point.state / "collect.log", collected), first=True)

    def task_job(point: PointState, k: int, left: list[int]) -> Job:
        def finished(status: int) -> None:
            problem = task_ended(point, k, status)
            if problem is None:
                return
            if problem:
                point.failed = True
                failures.append(problem)
                return
            progress.done += 1
            left.remove(k)
            if not left and not point.failed:
                collect_and_report(point)

        return Job([str(programs.fracflow), "--jobs", "1", "--realizations", str(k), *options,
                    str(point.folder)], point.folder, log_path(point, k), finished, counts=True)

    for point in points:  # collected before, its report lost or never written
        if point.collected and not (point.folder / "report" / "index.html").is_file():
            pool.add(Job([str(programs.report), str(point.folder)], point.folder,
                         point.state / "report.log", lambda status: None, report=True))
    if slurm:
        from .slurm import run_array

        progress.total = total
        run_array(sweep, points, programs, options, progress, failures)
        progress.done = skipped
        for point in points:
            for k in list(point.pending):
                # A task's status stays with Slurm: its part record tells that it ended
                # with a result.
                if task_ended(point, k, 0) == "":
                    point.pending.remove(k)
                    progress.done += 1
            if not point.pending and not point.collected:
                collect_and_report(point)
            elif point.pending:
                point.failed = True
                failures.append(f"{point.point.name}: realization"
                                f"{'s' if len(point.pending) > 1 else ''} "
                                f"{', '.join(map(str, point.pending))} ended with no result: "
                                f"see the task logs in {sweep.folder / STATE_FOLDER / 'slurm'}")
    else:
        for point in points:
            if point.collected:
                continue
            if not point.pending:
                collect_and_report(point)
                continue
            left = list(point.pending)
            for k in point.pending:
                pool.add(task_job(point, k, left))
    pool.run()
    return Outcome(points, failures, progress.done - skipped, skipped)
