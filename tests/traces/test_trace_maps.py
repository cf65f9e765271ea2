"""fracgen --traces as a user meets it: trace maps in every format, GIS files written here through
GDAL's own Python bindings, bad input, and the four published outcrop maps run through fracflow
with both methods, checked against a flow solve of the noded network built here."""

import os
import re
import subprocess
from pathlib import Path

import numpy as np
import pytest
import scipy.sparse as sp
import scipy.sparse.csgraph as csgraph
import scipy.sparse.linalg as spla
from osgeo import ogr

FRACGEN = os.environ["FRACGEN_EXE"]
FRACFLOW = os.environ["FRACFLOW_EXE"]
REPORT = os.environ.get("FRACFLOW_REPORT", "")
ROOT = Path(__file__).resolve().parents[2]
QUICKSTART = ROOT / "examples" / "quickstart" / "Data_and_OutputOptions.txt"

ogr.UseExceptions()


def shared_traces():
    """The shared trace maps: shared/data/traces beside the clone (or beside a folder above it)."""
    for parent in [ROOT.parent, *ROOT.parent.parents]:
        folder = parent / "shared" / "data" / "traces"
        if folder.is_dir():
            return folder
    pytest.fail(f"no shared/data/traces beside {ROOT} or a folder above it")


# Line numbers of the parameter file.
DOMAIN_L, DOMAIN_W, NUMBERRUNS, MEET_FRACS = 1, 2, 12, 13
PER_MEAN1, PER_DEV1 = 21, 22
TF1, TF2, RF1, RF2, BF1, BF2, LF1, LF2 = range(40, 48)


def parameters(values):
    """The quickstart parameter file with the given lines' values replaced (labels kept)."""
    lines = QUICKSTART.read_text().splitlines(keepends=True)
    base = {NUMBERRUNS: 1, 9: 200}  # one realization, 200 particles
    for number, value in {**base, **values}.items():
        label = lines[number - 1].split(None, 1)[1]
        lines[number - 1] = f"{value}   {label}"
    return "".join(lines)


def run(program, folder, *args):
    return subprocess.run([program, *map(str, args)], cwd=folder, capture_output=True, text=True,
                          timeout=120)


def read_pieces(path):
    return np.loadtxt(path, ndmin=2)


def face_flows(path):
    """Top, right, bottom, left face flows of a DFN_flow or Grd_flow file."""
    text = Path(path).read_text()
    return np.array([float(re.search(rf"Flow Through {face} *Face *= *(\S+)", text).group(1))
                     for face in ("Top", "Right", "Bottom", "Left")])


def console_count(text, name):
    return int(re.search(rf"^{name} = (\d+)", text, re.M).group(1))


class Network:
    """The noded pieces as a graph over their exact end points."""

    def __init__(self, pieces, length, width):
        self.pieces, self.L, self.W = pieces, length, width
        ends = np.vstack([pieces[:, 0:2], pieces[:, 2:4]])
        self.points, index = np.unique(ends, axis=0, return_inverse=True)
        index = index.reshape(-1)
        self.a, self.b = index[: len(pieces)], index[len(pieces):]
        x, y = self.points[:, 0], self.points[:, 1]
        # A corner belongs to the first of its faces in this order, as fracflow's nodes do.
        top = y == width
        right = (x == length) & ~top
        bottom = (y == 0) & ~top & ~right
        left = (x == 0) & ~top & ~right & ~bottom
        self.faces = {"top": top, "right": right, "bottom": bottom, "left": left}
        self.boundary = top | right | bottom | left
        n = len(self.points)
        graph = sp.coo_matrix((np.ones(len(pieces)), (self.a, self.b)), shape=(n, n))
        _, self.cluster = csgraph.connected_components(graph, directed=False)

    def joins(self, face, other):
        """Whether one cluster of pieces reaches both faces."""
        return bool(set(self.cluster[self.faces[face]]) & set(self.cluster[self.faces[other]]))

    def face_flows(self, heads):
        """Top, right, bottom, left flows (out of the domain positive) of the steady network
        flow with conductance 0.01 perm / length and the faces' linear heads."""
        tf1, tf2, rf1, rf2, bf1, bf2, lf1, lf2 = heads
        x, y = self.points[:, 0], self.points[:, 1]
        fixed = np.full(len(self.points), np.nan)
        for face, value in (("left", lf1 + (lf2 - lf1) * (y / self.W)),
                            ("bottom", bf1 + (bf2 - bf1) * (x / self.L)),
                            ("right", rf1 + (rf2 - rf1) * (y / self.W)),
                            ("top", tf1 + (tf2 - tf1) * (x / self.L))):
            fixed = np.where(self.faces[face], value, fixed)
        p = self.pieces
        conductance = 0.01 * p[:, 4] / np.hypot(p[:, 2] - p[:, 0], p[:, 3] - p[:, 1])
        # Only clusters that reach a face have heads.
        reached = set(self.cluster[self.boundary])
        free = ~self.boundary & np.isin(self.cluster, list(reached))
        unknown = np.flatnonzero(free)
        row = np.full(len(self.points), -1)
        row[unknown] = np.arange(len(unknown))
        n = len(self.points)
        laplacian = sp.coo_matrix(
            (np.concatenate([conductance, conductance, -conductance, -conductance]),
             (np.concatenate([self.a, self.b, self.a, self.b]),
              np.concatenate([self.a, self.b, self.b, self.a]))), shape=(n, n)).tocsr()
        heads_all = np.where(self.boundary, fixed, 0.0)
        if len(unknown):
            known = np.flatnonzero(self.boundary)
            rhs = -laplacian[unknown][:, known] @ fixed[known]
            heads_all[unknown] = spla.spsolve(laplacian[unknown][:, unknown].tocsc(), rhs)
        flows = []
        for face in ("top", "right", "bottom", "left"):
            on = self.faces[face]
            # Into the end on the face from the other end, and so out of the domain.
            out = np.where(on[self.b], conductance * (heads_all[self.a] - heads_all[self.b]), 0.0)
            out += np.where(on[self.a], conductance * (heads_all[self.b] - heads_all[self.a]), 0.0)
            flows.append(out.sum())
        self.heads = heads_all
        return np.array(flows)


def crossings_away_from_shared_ends(pieces):
    """Pairs of pieces that cross or touch anywhere but at an end point both share exactly."""
    a, b = pieces[:, 0:2], pieces[:, 2:4]
    r = b - a
    i, j = np.triu_indices(len(pieces), 1)
    shared = ((a[i] == a[j]).all(1) | (a[i] == b[j]).all(1) | (b[i] == a[j]).all(1)
              | (b[i] == b[j]).all(1))
    den = r[i, 0] * r[j, 1] - r[i, 1] * r[j, 0]
    w = a[j] - a[i]
    with np.errstate(divide="ignore", invalid="ignore"):
        t = (w[:, 0] * r[j, 1] - w[:, 1] * r[j, 0]) / den
        u = (w[:, 0] * r[i, 1] - w[:, 1] * r[i, 0]) / den
    parallel = np.abs(den) <= 1e-12 * np.hypot(*r[i].T) * np.hypot(*r[j].T)
    meet = ~parallel & (t >= 0) & (t <= 1) & (u >= 0) & (u <= 1) & ~shared
    return list(zip(i[meet], j[meet]))


MAPS = ["sotra_benchmark_segments.csv", "outcrop_segments.csv", "algeroyna_1to10_polylines.csv",
        "souter_red_fracpaq.txt"]

# Unit head on one face, 0 on the others: with no cluster joining it to the opposite face, the
# network carries nothing through that face.
WEST_HIGH = (0, 0, 0, 0, 0, 0, 1, 1)
SOUTH_HIGH = (0, 0, 0, 0, 1, 1, 0, 0)


@pytest.mark.parametrize("name", MAPS)
def test_real_map_runs_with_closed_budgets_and_the_map_s_connectivity(tmp_path, name):
    trace_map = shared_traces() / name
    study = tmp_path / "study"
    study.mkdir()
    (study / "Data_and_OutputOptions.txt").write_text(parameters({}))
    made = run(FRACGEN, study, "--traces", trace_map, "--set-domain")
    assert made.returncode == 0, made.stderr
    options = (study / "Data_and_OutputOptions.txt").read_text().splitlines()
    length, width = float(options[0].split()[0]), float(options[1].split()[0])
    pieces = read_pieces(study / "Network_data.0001.txt")
    assert f"{len(pieces)} pieces" in made.stdout

    # Pieces meet only at end points they share exactly, and none is tiny to fracflow.
    assert crossings_away_from_shared_ends(pieces) == []
    lengths = np.hypot(pieces[:, 2] - pieces[:, 0], pieces[:, 3] - pieces[:, 1])
    assert lengths.min() > 1e-5 * length
    assert (pieces[:, [0, 2]] >= 0).all() and (pieces[:, [0, 2]] <= length).all()
    assert (pieces[:, [1, 3]] >= 0).all() and (pieces[:, [1, 3]] <= width).all()
    network = Network(pieces, length, width)
    # On the faces, every end has a point of its own, and none is at a corner.
    ends = np.vstack([pieces[:, 0:2], pieces[:, 2:4]])
    on_face = ((ends[:, 0] == 0) | (ends[:, 0] == length) | (ends[:, 1] == 0)
               | (ends[:, 1] == width))
    assert len(np.unique(ends[on_face], axis=0)) == on_face.sum()
    assert not (np.isin(ends[:, 0], [0, length]) & np.isin(ends[:, 1], [0, width])).any()

    def run_with(heads, folder, cells=None):
        folder.mkdir()
        values = dict(zip(range(TF1, LF2 + 1), heads))
        if cells:
            values.update({3: cells, 4: cells, 8: cells + 1})
        text = (study / "Data_and_OutputOptions.txt").read_text().splitlines(keepends=True)
        for number, value in values.items():
            text[number - 1] = f"{value}   " + text[number - 1].split(None, 1)[1]
        (folder / "Data_and_OutputOptions.txt").write_text("".join(text))
        (folder / "Network_data.0001.txt").write_bytes(
            (study / "Network_data.0001.txt").read_bytes())
        return run(FRACFLOW, folder)

    for heads in (WEST_HIGH, SOUTH_HIGH):
        folder = tmp_path / f"heads_{heads.index(1)}"
        flow = run_with(heads, folder)
        assert flow.returncode == 0, flow.stdout + flow.stderr
        # fracflow reads every exact point as its own node: nothing merged, nothing split.
        interior = ~network.boundary
        assert console_count(flow.stdout, "Internal Nodes") == interior.sum()
        ends = np.vstack([pieces[:, 0:2], pieces[:, 2:4]])
        on_face = ((ends[:, 0] == 0) | (ends[:, 0] == length) | (ends[:, 1] == 0)
                   | (ends[:, 1] == width))
        assert console_count(flow.stdout, "Boundary Nodes") == on_face.sum()
        assert console_count(flow.stdout, "TinyFracs") == 0

        dfn = face_flows(folder / "DFN_flow.0001.txt")
        grid = face_flows(folder / "Grd_flow.0001.txt")
        reference = network.face_flows(heads)
        scale = np.abs(reference).sum()
        # Both budgets close (the files' nine decimals, the solvers' tolerances), and the
        # network's face flows are those of the exact solve. (fracflow sums the backbone only;
        # on these maps it holds every piece with an end on a face.)
        assert abs(dfn.sum()) <= 1e-8 + 1e-6 * scale
        assert abs(grid.sum()) <= 1e-8 + 1e-4 * np.abs(grid).sum()
        assert np.allclose(dfn, reference, rtol=0, atol=1e-8 + 1e-6 * scale), (dfn, reference)

        high, opposite = ("left", "right") if heads == WEST_HIGH else ("bottom", "top")
        through = dfn[("top", "right", "bottom", "left").index(opposite)]
        if network.joins(high, opposite):
            assert through > 1e-6 * scale
        else:
            assert abs(through) <= 1e-8

    if name == "sotra_benchmark_segments.csv":
        # The benchmark's statement: no cluster joins the west and east edges, so the network
        # carries no west-east flow; the continuum joins clusters that pass through one cell,
        # and on a grid of 10 x 10 cells (70 m x 60 m) it does.
        assert not network.joins("left", "right")
        coarse = run_with(WEST_HIGH, tmp_path / "coarse", cells=10)
        assert coarse.returncode == 0, coarse.stdout + coarse.stderr
        assert face_flows(tmp_path / "coarse" / "DFN_flow.0001.txt")[1] == 0
        grid = face_flows(tmp_path / "coarse" / "Grd_flow.0001.txt")
        assert grid[1] > 1e-6
        assert abs(grid.sum()) <= 1e-8 + 1e-4 * np.abs(grid).sum()


def write_layer(path, driver, layers):
    """A vector file with line layers: {layer name: [(coordinate lists..., k)]}; a feature with
    two coordinate lists is a MultiLineString."""
    data = ogr.GetDriverByName(driver).CreateDataSource(str(path))
    for layer_name, features in layers.items():
        layer = data.CreateLayer(layer_name, geom_type=ogr.wkbUnknown)
        layer.CreateField(ogr.FieldDefn("k", ogr.OFTReal))
        for *parts, k in features:
            geometry = ogr.Geometry(ogr.wkbMultiLineString if len(parts) > 1 else ogr.wkbLineString)
            for part in parts:
                line = geometry if len(parts) == 1 else ogr.Geometry(ogr.wkbLineString)
                for x, y in part:
                    line.AddPoint_2D(x, y)
                if len(parts) > 1:
                    geometry.AddGeometry(line)
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetField("k", k)
            feature.SetGeometry(geometry)
            layer.CreateFeature(feature)
    data = None  # closes and writes the file


# A small map in UTM coordinates: two polylines crossing, a straight trace ending 1 cm short
# of one of them, and a two-part trace.
UTM_MAP = [
    ([(452300.0, 6732800.0), (452310.0, 6732805.0), (452320.0, 6732803.0)], 2.0),
    ([(452305.0, 6732795.0), (452306.0, 6732812.0)], 3.0),
    ([(452315.0, 6732790.0), (452315.0, 6732803.99)], 4.0),
    ([(452301.0, 6732808.0), (452303.0, 6732811.0)], [(452312.0, 6732809.0), (452318.0, 6732811.0)],
     5.0),
]


def utm_map_csv():
    lines = ["#FID, PT_X, PT_Y, k"]
    fid = 0
    for *parts, k in UTM_MAP:
        for part in parts:
            fid += 1
            lines += [f"{fid}, {x!r}, {y!r}, {k!r}" for x, y in part]
    return "\r\n".join(lines) + "\r\n"


def test_shapefile_and_geopackage_read_as_the_same_csv(tmp_path):
    write_layer(tmp_path / "map.shp", "ESRI Shapefile", {"map": UTM_MAP})
    write_layer(tmp_path / "map.gpkg", "GPKG",
                {"points_first": [([(452300.0, 6732800.0), (452301.0, 6732801.0)], 1.0)],
                 "traces": UTM_MAP})
    (tmp_path / "map.csv").write_text(utm_map_csv())
    networks = {}
    for name, extra in (("map.csv", []), ("map.shp", []), ("map.gpkg", ["--layer", "traces"])):
        folder = tmp_path / name.replace(".", "_")
        folder.mkdir()
        (folder / "Data_and_OutputOptions.txt").write_text(parameters({}))
        made = run(FRACGEN, folder, "--traces", tmp_path / name, "--set-domain", "--perm-column",
                   "k", *extra)
        assert made.returncode == 0, made.stderr
        assert "5 traces in the window" in made.stdout
        assert "1 snapped ends" in made.stdout
        networks[name] = (folder / "Network_data.0001.txt").read_text()
    assert networks["map.shp"] == networks["map.csv"]
    assert networks["map.gpkg"] == networks["map.csv"]
    pieces = read_pieces(tmp_path / "map_csv" / "Network_data.0001.txt")
    # Translated to the window's corner, with each trace's permeability value.
    assert pieces[:, :4].min() == 0 and pieces[:, :4].max() == 22
    assert sorted(set(pieces[:, 4])) == [2.0, 3.0, 4.0, 5.0]
    # The trace ending 1 cm short of the first polyline now ends on it, at a shared point.
    network = Network(pieces, 20, 22)
    end = np.flatnonzero((network.points[:, 0] == 15) & (network.points[:, 1] > 13))
    assert len(end) == 1
    assert (np.bincount(np.concatenate([network.a, network.b]))[end] == 3).all()


def test_bad_input_exits_2_names_file_and_line_and_writes_nothing(tmp_path):
    write_layer(tmp_path / "map.gpkg", "GPKG", {"traces": UTM_MAP})
    points = ogr.GetDriverByName("GPKG").CreateDataSource(str(tmp_path / "points.gpkg"))
    layer = points.CreateLayer("wells", geom_type=ogr.wkbPoint)
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetGeometry(ogr.CreateGeometryFromWkt("POINT (1 2)"))
    layer.CreateFeature(feature)
    points = None
    cases = [
        ("an unreadable number", "a.csv", "x0,y0,x1,y1\r1,2,3,4\r1,2,3,x\r", [],
         r"a\.csv:3: unreadable number 'x' in column Y1"),
        ("a polyline with one vertex", "b.txt", "1 2 3 4\n5 6\n", [],
         r"b\.txt:2: a polyline with one vertex"),
        ("an odd count of coordinates", "c.txt", "1 2 3 4 5\n", [],
         r"c\.txt:1: an odd count of coordinates \(5\)"),
        ("no trace in the window", "d.csv", "0,0,10,10\n", ["--window", 20, 20, 5, 5],
         r"d\.csv: no trace in the window 20 20 5 5"),
        ("an unknown layer", "map.gpkg", None, ["--layer", "faults"],
         r"map\.gpkg: no layer 'faults'; the data set holds the layers 'traces'"),
        ("a layer of points", "points.gpkg", None, [],
         r"points\.gpkg: feature 1: a POINT geometry, not a line"),
        ("a parameter file of another domain", "e.csv", "0,0,10,10\n", [],
         r"Data_and_OutputOptions\.txt:1: domainL is 100 and domainW \(line 2\) 100, but the "
         r"window is 10 x 10: set line 1 to 10 and line 2 to 10, or run with --set-domain"),
        ("a missing map", "none.csv", None, [], r"none\.csv: cannot read the trace map"),
    ]
    for name, file_name, text, extra, message in cases:
        folder = tmp_path / name.replace(" ", "_")
        folder.mkdir()
        parameter_text = parameters({})
        (folder / "Data_and_OutputOptions.txt").write_text(parameter_text)
        if text is not None:
            (tmp_path / file_name).write_text(text, newline="")
        result = run(FRACGEN, folder, "--traces", tmp_path / file_name, *extra)
        assert result.returncode == 2, name
        assert re.search(message, result.stderr), (name, result.stderr)
        assert sorted(p.name for p in folder.iterdir()) == ["Data_and_OutputOptions.txt"], name
        assert (folder / "Data_and_OutputOptions.txt").read_text() == parameter_text, name


def test_set_domain_keeps_labels_and_realizations_redraw_permeability(tmp_path):
    (tmp_path / "map.txt").write_text("10 10 90 50\t30 90\n20 80 80 20\n", newline="")
    before = parameters({NUMBERRUNS: 3, MEET_FRACS: 2, PER_MEAN1: -1.5, PER_DEV1: 0.5})
    (tmp_path / "Data_and_OutputOptions.txt").write_text(before)
    made = run(FRACGEN, tmp_path, "--traces", "map.txt", "--set-domain", "--seed", 5)
    assert made.returncode == 0, made.stderr
    after = (tmp_path / "Data_and_OutputOptions.txt").read_text().splitlines(keepends=True)
    expected = before.splitlines(keepends=True)
    for number, value in ((DOMAIN_L, "80"), (DOMAIN_W, "80"), (MEET_FRACS, "5")):
        expected[number - 1] = value + expected[number - 1][len(expected[number - 1].split()[0]):]
    assert after == expected
    assert "written into Data_and_OutputOptions.txt" in made.stdout
    assert "meet_fracs is 5 in Data_and_OutputOptions.txt: fracflow reads every piece" in made.stdout

    files = [read_pieces(tmp_path / f"Network_data.000{k}.txt") for k in (1, 2, 3)]
    for other in files[1:]:
        assert (other[:, :4] == files[0][:, :4]).all()  # the same pieces
        assert (other[:, 4] != files[0][:, 4]).any()  # other draws
    for pieces in files:  # one value per trace
        assert len(set(pieces[:, 4])) == 2
    # Run again with the domain now agreeing: the same files, the parameter file untouched.
    again = run(FRACGEN, tmp_path, "--traces", "map.txt", "--seed", 5, "--output-dir", "again")
    assert again.returncode == 0, again.stderr
    assert "as in Data_and_OutputOptions.txt" in again.stdout
    for k in (1, 2, 3):
        assert ((tmp_path / "again" / f"Network_data.000{k}.txt").read_bytes()
                == (tmp_path / f"Network_data.000{k}.txt").read_bytes())
    fixed = run(FRACGEN, tmp_path, "--traces", "map.txt", "--perm", 0.25, "--output-dir", "fixed")
    assert fixed.returncode == 0, fixed.stderr
    assert set(read_pieces(tmp_path / "fixed" / "Network_data.0002.txt")[:, 4]) == {0.25}


def test_the_report_draws_a_map_study(tmp_path):
    if not REPORT:
        pytest.skip("no fracflow-report")
    study = tmp_path / "study"
    study.mkdir()
    (study / "Data_and_OutputOptions.txt").write_text(parameters({NUMBERRUNS: 2}))
    made = run(FRACGEN, study, "--traces", shared_traces() / "sotra_benchmark_segments.csv",
               "--set-domain")
    assert made.returncode == 0, made.stderr
    assert run(FRACFLOW, study).returncode == 0
    report = run(REPORT, study, study)
    assert report.returncode == 0, report.stderr
    summary = (study / "report" / "summary.csv").read_text().splitlines()
    assert len(summary) >= 3
    assert (study / "report" / "index.html").stat().st_size > 0
