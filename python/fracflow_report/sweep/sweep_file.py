"""The sweep file (TOML) and the points it describes.

    study = "base"          # folder with Data_and_OutputOptions.txt (and maybe network files)
    realizations = 20       # numberruns of every point (default: the base study's)
    seed = 0                # fracgen's seed
    combine = "product"     # or "zip"
    [vary]
    cellx = [25, 50, 100]
    celly = "cellx"         # the same value as cellx at every point

Everything the file says is checked here, before anything runs; a fault raises
SweepFileError with a message that names the key.  What only the simulator and the generator
can judge (a value their parameter file checks refuse) is checked by ``check_points``, which
runs them on each point's parameter file.
"""

from __future__ import annotations

import dataclasses
import hashlib
import itertools
import math
import re
import subprocess
import tempfile
import tomllib
from pathlib import Path

from ..parameters import LINE_OF, LINES, PARAMETER_FILE_NAME, ParameterFileError, Parameters, \
    parse_parameters

KEYS = ("study", "realizations", "seed", "combine", "options", "vary")
# Options the runner gives fracflow itself: a sweep file cannot pass them.
RUNNER_OPTIONS = ("--jobs", "--realizations", "--collect", "--help", "--version")
KINDS = {name: kind for name, kind in LINES if name}

# What fracgen reads from the parameter file to draw a network: a point that differs from
# another only in other values shares its networks.
_SET_FIELDS = ("prob", "minFracL", "alpha", "kappa", "thetaMean", "perMean", "perDev")
POPULATION = ("domainL", "domainW", "fracDen") + tuple(
    f"{field}{s}" for s in (1, 2, 3) for field in _SET_FIELDS)

# fracgen's seed is a 64-bit unsigned number.
_SEED_MAX = 2**64 - 1


class SweepFileError(ValueError):
    """A sweep file that cannot be run; the message names the file and the key."""


@dataclasses.dataclass(frozen=True)
class Point:
    """One study of the sweep: its varied values (name -> value, in the order of [vary]),
    its folder name ``NAME=VALUE,...`` and the text of its parameter file (before the
    networks are known: ``meet_fracs`` may still be set from them)."""

    name: str
    values: dict[str, int | float]
    parameters: Parameters
    population: str


@dataclasses.dataclass(frozen=True)
class Sweep:
    path: Path                 # the sweep file
    folder: Path               # the folder that holds it and everything the sweep makes
    study: Path                # the base study folder
    base_text: str             # the base study's parameter file
    realizations: int
    seed: int
    combine: str
    options: tuple[str, ...]   # fracflow options of every task ("--solver", "direct", ...)
    varied: tuple[str, ...]    # the varied names, in file order (aliases included)
    aliases: dict[str, str]    # name -> the name whose value it takes
    points: tuple[Point, ...]
    base_networks: bool        # the base study holds the networks (fracgen draws none)

    @property
    def listed(self) -> tuple[str, ...]:
        """The varied names that have lists of their own (not aliases)."""
        return tuple(n for n in self.varied if n not in self.aliases)

    def populations(self) -> dict[str, list[Point]]:
        groups: dict[str, list[Point]] = {}
        for point in self.points:
            groups.setdefault(point.population, []).append(point)
        return groups

    def parameter_text(self, point: Point, meet_fracs: int | None = None) -> str:
        """The point's parameter file: the base file with the varied values, numberruns set
        to the sweep's realizations and, when given, meet_fracs."""
        values: dict[str, object] = dict(point.values)
        values["numberruns"] = self.realizations
        if meet_fracs is not None and "meet_fracs" not in point.values:
            values["meet_fracs"] = meet_fracs
        return set_values(self.base_text, values)

    def population_text(self, point: Point) -> str:
        """The parameter file fracgen draws a population's networks from: the base file with
        the point's population values only, so it changes only when the population does."""
        values: dict[str, object] = {n: v for n, v in point.values.items() if n in POPULATION}
        values["numberruns"] = self.realizations
        return set_values(self.base_text, values)


def value_text(value: int | float) -> str:
    """A value as the parameter file and the folder names write it: integers as they are,
    reals in the fewest digits that read back to the same double."""
    return str(value) if isinstance(value, int) else repr(float(value))


_VALUE_LINE = re.compile(r"^(\s*)(\S*)(.*)$", re.DOTALL)


def set_values(text: str, values: dict[str, object]) -> str:
    """The parameter file text with the value token of the named lines replaced; the label
    after it stays as it was."""
    lines = text.splitlines(keepends=True)
    for name, value in values.items():
        i = LINE_OF[name] - 1
        indent, _, rest = _VALUE_LINE.match(lines[i]).groups()
        if not rest.strip():
            rest = rest if rest.endswith("\n") else rest + "\n"
        elif not rest[0].isspace():
            rest = " " + rest
        lines[i] = indent + value_text(value) + rest
    return "".join(lines)


def _fail(path: Path, key: str, message: str) -> SweepFileError:
    return SweepFileError(f"{path}: {key}: {message}")


def _is_int(value: object) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value: object) -> bool:
    return _is_int(value) or isinstance(value, float)


def _check_value(path: Path, key: str, name: str, value: object) -> int | float:
    if KINDS[name] == "int":
        if not _is_int(value):
            raise _fail(path, key, f"{name} is an integer parameter, not {value!r}")
        return value
    if not _is_number(value):
        raise _fail(path, key, f"{name} takes a number, not {value!r}")
    if not math.isfinite(value):
        raise _fail(path, key, f"{name} must be a finite number, not {value!r}")
    return value


def _network_files(study: Path) -> list[int]:
    found = []
    for item in study.glob("Network_data.*.txt"):
        match = re.fullmatch(r"Network_data\.(\d{4})\.txt", item.name)
        if match:
            found.append(int(match.group(1)))
    return sorted(found)


def load_sweep(path: str | Path) -> Sweep:
    """Reads and checks a sweep file; raises SweepFileError naming the key at fault."""
    path = Path(path)
    try:
        data = tomllib.loads(path.read_text(encoding="utf-8"))
    except OSError as error:
        raise SweepFileError(f"{path}: {error.strerror or error}") from None
    except UnicodeDecodeError:
        raise SweepFileError(f"{path}: not a UTF-8 text file") from None
    except tomllib.TOMLDecodeError as error:
        raise SweepFileError(f"{path}: not a valid TOML file: {error}") from None
    folder = path.resolve().parent

    unknown = [k for k in data if k not in KEYS]
    if unknown:
        raise _fail(path, unknown[0], f"unknown key (the keys are {', '.join(KEYS)})")

    if "study" not in data:
        raise _fail(path, "study", "missing: name the base study folder (relative to the "
                                   "sweep file)")
    if not isinstance(data["study"], str) or not data["study"]:
        raise _fail(path, "study", "expected the name of a folder, as a string")
    study = (folder / data["study"]).resolve()
    parameter_file = study / PARAMETER_FILE_NAME
    if not parameter_file.is_file():
        raise _fail(path, "study", f"{parameter_file} is missing")
    try:
        base_text = parameter_file.read_text(encoding="utf-8", errors="replace")
        base = parse_parameters(base_text, str(parameter_file))
    except (OSError, ParameterFileError) as error:
        raise _fail(path, "study", str(error)) from None

    realizations = data.get("realizations", base.numberruns)
    if not _is_int(realizations):
        raise _fail(path, "realizations", f"expected a whole number, not {realizations!r}")
    if realizations < 1:
        raise _fail(path, "realizations",
                    f"{realizations}: a sweep needs at least one realization per point"
                    + ("" if "realizations" in data else " (taken from the base study's "
                                                         "numberruns)"))
    seed = data.get("seed", 0)
    if not _is_int(seed) or not 0 <= seed <= _SEED_MAX:
        raise _fail(path, "seed", f"expected a whole number from 0 to {_SEED_MAX}, "
                                  f"not {seed!r}")
    combine = data.get("combine", "product")
    if combine not in ("product", "zip"):
        raise _fail(path, "combine", f"expected \"product\" or \"zip\", not {combine!r}")

    options = data.get("options", [])
    if not isinstance(options, list) or not all(isinstance(o, str) for o in options):
        raise _fail(path, "options", "expected a list of fracflow's options as strings, "
                                     "for example [\"--solver\", \"direct\"]")
    for option in options:
        if option.split("=", 1)[0] in RUNNER_OPTIONS:
            raise _fail(path, "options", f"{option}: fracflow-sweep sets it for each task")
        if not option.startswith("-") and (options.index(option) == 0
                                           or options[options.index(option) - 1] != "--solver"):
            raise _fail(path, "options", f"'{option}': a study folder is not an option; the "
                                         "sweep gives each task its point's folder")

    vary = data.get("vary", {})
    if not isinstance(vary, dict):
        raise _fail(path, "vary", "expected a table: [vary] with one parameter per line")
    lists: dict[str, list] = {}
    aliases: dict[str, str] = {}
    for name, given in vary.items():
        key = f"vary.{name}"
        if name not in KINDS:
            raise _fail(path, key, "not a parameter of the parameter file (the names are "
                                   "those of docs and README: domainL, cellx, fracDen, ...)")
        if name == "numberruns":
            raise _fail(path, key, "set the realizations of every point with the key "
                                   "realizations, not under [vary]")
        if isinstance(given, str):
            aliases[name] = given
        elif isinstance(given, list):
            if not given:
                raise _fail(path, key, "an empty list: give at least one value")
            lists[name] = [_check_value(path, key, name, v) for v in given]
        else:
            raise _fail(path, key, "expected a list of values, or the name of another "
                                   f"varied parameter, not {given!r}")
    for name, target in aliases.items():
        key = f"vary.{name}"
        if target not in lists:
            raise _fail(path, key, f"'{target}' is not a parameter with a list under [vary]")
        if KINDS[name] != KINDS[target] and KINDS[name] == "int":
            for v in lists[target]:
                _check_value(path, key, name, v)
    if combine == "zip" and len({len(v) for v in lists.values()}) > 1:
        lengths = ", ".join(f"{n} has {len(v)}" for n, v in lists.items())
        raise _fail(path, "combine", f"\"zip\" needs lists of one length: {lengths}")

    networks = _network_files(study)
    varied_population = [n for n in vary if n in POPULATION]
    if networks:
        if varied_population:
            raise _fail(path, f"vary.{varied_population[0]}",
                        f"fracgen reads it, but the base study {study} holds network files, "
                        "which every point would share: remove them to let fracgen draw the "
                        "networks of each population")
        missing = sorted(set(range(1, realizations + 1)) - set(networks))
        if missing:
            raise _fail(path, "realizations",
                        f"{realizations}, but the base study has no network file for "
                        f"realization{'s' if len(missing) > 1 else ''} "
                        f"{_runs(missing)}: draw the networks with fracgen, or remove all of "
                        "them to let the sweep draw them")

    names = list(lists)
    combinations = (zip(*lists.values()) if combine == "zip"
                    else itertools.product(*lists.values()))
    points = []
    seen: set[str] = set()
    for combination in combinations:
        chosen = dict(zip(names, combination))
        values = {}
        for name in vary:
            values[name] = chosen[aliases[name]] if name in aliases else chosen[name]
        point_name = ",".join(f"{n}={value_text(v)}" for n, v in values.items()) or "base"
        if point_name in seen:
            raise _fail(path, "vary", f"the point {point_name} comes twice")
        seen.add(point_name)
        population = ",".join(f"{n}={value_text(values[n])}" for n in vary
                              if n in POPULATION) or "all"
        text = set_values(base_text, {**values, "numberruns": realizations})
        points.append(Point(point_name, values, parse_parameters(text), population))
    return Sweep(path=path, folder=folder, study=study, base_text=base_text,
                 realizations=realizations, seed=seed, combine=combine,
                 options=tuple(options), varied=tuple(vary),
                 aliases=aliases, points=tuple(points), base_networks=bool(networks))


def _runs(numbers: list[int]) -> str:
    parts, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            parts.append(str(start) if start == n else f"{start}-{n}")
            start = None
    return ",".join(parts)


def _product_message(output: str, folder: Path) -> str:
    """The line of the program's output that says what it refused, without the scratch
    folder it ran in."""
    output = output.replace(f"{folder}/", "").replace("fracflow: ", "").replace("fracgen: ", "")
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    useful = [line for line in lines if PARAMETER_FILE_NAME in line or ":" in line]
    return (useful or lines or ["refused it"])[-1]


def check_points(sweep: Sweep, fracflow: Path, fracgen: Path) -> None:
    """Runs the simulator and the generator on each point's parameter file, in a scratch
    folder without networks, and raises SweepFileError with their message when one refuses
    it.  fracflow is asked for its first realization alone: its checks come before any
    realization, and with no network file the realization is skipped at once."""
    with tempfile.TemporaryDirectory(prefix="fracflow-sweep-check-") as scratch:
        checked_populations: set[str] = set()
        passed: list[Point] = []
        for point in sweep.points:
            folder = Path(scratch) / hashlib.sha1(point.name.encode()).hexdigest()
            folder.mkdir()
            (folder / PARAMETER_FILE_NAME).write_text(sweep.parameter_text(point))
            result = subprocess.run([str(fracflow), "--jobs", "1", "--realizations", "1",
                                     *sweep.options, str(folder)], capture_output=True,
                                    text=True, errors="replace", timeout=120)
            if result.returncode == 2:
                raise _point_error(sweep, point, passed, _product_message(
                    result.stderr + "\n" + result.stdout, folder))
            passed.append(point)
            if sweep.base_networks or point.population in checked_populations:
                continue
            checked_populations.add(point.population)
            (folder / PARAMETER_FILE_NAME).write_text(
                set_values(sweep.population_text(point), {"numberruns": 0}))
            result = subprocess.run([str(fracgen), "--output-dir", str(folder),
                                     str(folder / PARAMETER_FILE_NAME)], capture_output=True,
                                    text=True, errors="replace", timeout=120)
            if result.returncode != 0:
                raise _point_error(sweep, point, passed[:-1], _product_message(
                    result.stderr + "\n" + result.stdout, folder))


def _point_error(sweep: Sweep, point: Point, passed: list[Point],
                 message: str) -> SweepFileError:
    """The product's message with the sweep's key it comes from: the field its message names
    ("file:line: field: ..."), else the one varied value of the point that no point checked
    before had."""
    match = re.search(r":(\d+): (\w+):", message)
    field = match.group(2) if match else None
    new = [n for n in point.values if n not in sweep.aliases
           and all(p.values[n] != point.values[n] for p in passed)]
    if field in point.values:
        key = f"vary.{field}"
    elif field == "numberruns" or (field is None and "realizations" in message):
        key = "realizations"
    elif field is None and any(o in message for o in sweep.options if o.startswith("--")):
        return SweepFileError(f"{sweep.path}: options: fracflow refuses them: {message}")
    elif field is None and len(new) == 1:
        key = f"vary.{new[0]}"
    elif field is None and point.values:
        key = "vary"
    else:
        key = "study"
    where = f"at the point {point.name}" if point.values else "in the base study"
    return SweepFileError(f"{sweep.path}: {key}: {where}, the parameter file is refused: "
                          f"{message}")
