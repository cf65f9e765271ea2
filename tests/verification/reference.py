"""References for the verification cases, written apart from fracflow's code: the exact solve of
a network's graph with scipy, the model's face-flow rule applied to its heads, Snow's bound and
the equivalent permeability of a flow field.

The network's graph: the distinct end points of the pieces (exact coordinates) are the nodes,
the pieces the edges, each with the conductance 0.01 perm / length; pieces that join the same
two nodes act side by side. An end point on a face has that face's head, interpolated along the
face between its two input values (top, right, bottom, left: the first face that holds the
point). Before that, the tiny-piece pass of the model is applied to the pieces as they are read
(docs/model.md): its result, not the file, is the network that is solved.
"""

from __future__ import annotations

import math
from dataclasses import dataclass

import numpy as np
import scipy.sparse as sp
from scipy.sparse.csgraph import connected_components
from scipy.sparse.linalg import spsolve
from scipy.spatial import cKDTree


# --- the tiny-piece pass -------------------------------------------------------------------

def _slope(p: np.ndarray) -> np.ndarray:
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.abs(p[..., 3] - p[..., 1]) / np.abs(p[..., 2] - p[..., 0])


def remove_tiny_pieces(pieces: np.ndarray, domainL: float) -> np.ndarray:
    """The pieces (x1 y1 x2 y2 perm) after the model's tiny-piece pass: each piece of length at
    most 1e-5 domainL, visited in order, is dropped; with one collinear neighbour (same perm,
    slope magnitudes within 3 %, an end point in common) that neighbour is stretched over it
    when both its ends are junctions, with two the neighbour at the end with fewer touching
    pieces is stretched onto the other end; with three or more it stays."""
    p = np.array(pieces, dtype=float)
    removed = np.zeros(len(p), dtype=bool)
    length = np.hypot(p[:, 2] - p[:, 0], p[:, 3] - p[:, 1])
    # visited in index order with their present coordinates: the tiny ones, and any piece a
    # stretch has moved (it may have become tiny)
    candidates = set(np.flatnonzero(length <= 1e-5 * domainL).tolist())
    i = -1
    while True:
        later = [k for k in candidates if k > i]
        if not later:
            break
        i = min(later)
        si = p[i]
        li = math.hypot(si[2] - si[0], si[3] - si[1])
        if li <= 1e-9 * domainL:
            raise ValueError(f"piece {i} is too short for the model ({li})")
        if li > 1e-5 * domainL:
            continue  # a neighbour stretched earlier in the pass
        others = np.ones(len(p), dtype=bool)
        others[i] = False
        others &= ~removed
        e1 = (si[0], si[1])
        e2 = (si[2], si[3])

        def at(end, which):
            x, y = (0, 1) if which == 1 else (2, 3)
            return (p[:, x] == end[0]) & (p[:, y] == end[1])

        # the first pairing that holds decides which end of i a piece touches
        touch1 = others & (at(e1, 1) | at(e1, 2))
        touch2 = others & ~touch1 & (at(e2, 1) | at(e2, 2))
        slope_i = _slope(si)
        slopes = _slope(p)
        with np.errstate(invalid="ignore"):
            collinear = (0.97 * slopes <= slope_i) & (slope_i <= 1.03 * slopes) & (p[:, 4] == si[4])
        neighbours = np.flatnonzero(collinear & (touch1 | touch2))
        c = len(neighbours)
        if c >= 3:
            continue
        t1, t2 = int(touch1.sum()), int(touch2.sum())

        def move(n, end_from, end_to):
            """Moves the end of piece n that lies at end_from to end_to; True when one did."""
            for x, y in ((0, 1), (2, 3)):
                if p[n, x] == end_from[0] and p[n, y] == end_from[1]:
                    p[n, x], p[n, y] = end_to
                    candidates.add(int(n))
                    return True
            return False

        if c == 1 and t1 > 1 and t2 > 1:
            n = neighbours[0]
            if not move(n, e1, e2):
                move(n, e2, e1)
        elif c == 2:
            source, target = (e2, e1) if t1 >= t2 else (e1, e2)
            for n in neighbours:
                if move(n, source, target):
                    break
        removed[i] = True
        p[i, 0] = p[i, 2] = np.nan  # out of every later comparison
    return p[~removed]


# --- the graph and its exact solve ---------------------------------------------------------

@dataclass(frozen=True)
class Faces:
    """The domain and the eight face heads."""

    domainL: float
    domainW: float
    tf1: float
    tf2: float
    rf1: float
    rf2: float
    bf1: float
    bf2: float
    lf1: float
    lf2: float

    @classmethod
    def of(cls, p: dict) -> "Faces":
        return cls(*(float(p[k]) for k in ("domainL", "domainW", "tf1", "tf2", "rf1", "rf2",
                                           "bf1", "bf2", "lf1", "lf2")))

    def head(self, x: np.ndarray, y: np.ndarray) -> np.ndarray:
        """The fixed head of points on the faces (top, right, bottom, left: the first face
        that holds the point decides); NaN inside."""
        L, W = self.domainL, self.domainW
        head = np.full(np.shape(x), np.nan)
        for where, value in reversed((
                (y == W, self.tf1 + (self.tf2 - self.tf1) * (x / L)),
                (x == L, self.rf1 + (self.rf2 - self.rf1) * (y / W)),
                (y == 0, self.bf1 + (self.bf2 - self.bf1) * (x / L)),
                (x == 0, self.lf1 + (self.lf2 - self.lf1) * (y / W)))):
            head = np.where(where, value, head)
        return head

    def linear_field(self) -> tuple[float, float, float] | None:
        """(h0, gx, gy) when the eight values are those of h = h0 + gx x + gy y."""
        L, W = self.domainL, self.domainW
        h0 = self.bf1
        gx = (self.bf2 - self.bf1) / L
        gy = (self.lf2 - self.lf1) / W
        expected = (h0 + gy * W, h0 + gx * L + gy * W, h0 + gx * L, h0 + gx * L + gy * W,
                    h0, h0 + gx * L, h0, h0 + gy * W)
        given = (self.tf1, self.tf2, self.rf1, self.rf2, self.bf1, self.bf2, self.lf1, self.lf2)
        scale = max(abs(v) for v in given) or 1.0
        if all(abs(a - b) <= 1e-12 * scale for a, b in zip(expected, given)):
            return h0, gx, gy
        return None


@dataclass
class Solution:
    """The exact heads of a network: per piece the head at each end (NaN in clusters that
    reach no fixed head), per node its position, head and whether it is fixed."""

    pieces: np.ndarray
    head1: np.ndarray
    head2: np.ndarray
    node_xy: np.ndarray
    node_head: np.ndarray
    fixed: np.ndarray
    end_node: np.ndarray  # per piece, the node of end 1 and of end 2
    norm_b: float          # |b| of the system on the internal nodes (for the tolerance bound)
    internal: int

    def conductance(self) -> np.ndarray:
        p = self.pieces
        return 0.01 * p[:, 4] / np.hypot(p[:, 2] - p[:, 0], p[:, 3] - p[:, 1])

    def exchanges(self) -> np.ndarray:
        """Per fixed-head node the flow leaving the domain there (its pieces' flows into it)."""
        c = self.conductance()
        q = np.zeros(len(self.node_xy))
        a, b = self.end_node[:, 0], self.end_node[:, 1]
        flow = np.nan_to_num(c * (self.head1 - self.head2))  # from end 1 to end 2
        np.add.at(q, b, flow)
        np.add.at(q, a, -flow)
        q[~self.fixed] = 0.0
        return q

    def budget(self) -> tuple[float, float]:
        q = self.exchanges()
        return float(-q[q < 0].sum()), float(q[q > 0].sum())


def merge_points(points: np.ndarray, faces: Faces) -> tuple[np.ndarray, np.ndarray]:
    """The nodes of a set of end points and each point's node: equal points are one node, and
    so are points inside the domain within one part in a million of each other in both
    coordinates (the model's rule); a node keeps the coordinates of its first point."""
    unique, index = np.unique(points, axis=0, return_inverse=True)
    index = index.reshape(-1)
    x, y = unique[:, 0], unique[:, 1]
    inside = (x > 0) & (x < faces.domainL) & (y > 0) & (y < faces.domainW)
    tree = cKDTree(unique)
    reach = 1e-6 * math.hypot(faces.domainL, faces.domainW) * 1.000001
    pairs = np.array(sorted(tree.query_pairs(reach)), dtype=int).reshape(-1, 2)
    if len(pairs):
        a, b = pairs[:, 0], pairs[:, 1]
        near = (inside[a] & inside[b] &
                (np.abs(x[a] - x[b]) < 1e-6 * np.abs(x[a])) &
                (np.abs(y[a] - y[b]) < 1e-6 * np.abs(y[a])))
        a, b = a[near], b[near]
    else:
        a = b = np.zeros(0, dtype=int)
    graph = sp.coo_matrix((np.ones(len(a)), (a, b)), shape=(len(unique), len(unique)))
    _, group = connected_components(graph, directed=False)
    # the first point (in the order of the points) of each group gives its coordinates
    first_point = np.full(group.max() + 1 if len(group) else 0, len(points))
    np.minimum.at(first_point, group[index], np.arange(len(points)))
    return points[first_point], group[index]


def solve(pieces: np.ndarray, faces: Faces) -> Solution:
    """Exact heads of the graph of the pieces (after the tiny-piece pass, see above)."""
    p = np.asarray(pieces, dtype=float)
    ends = np.concatenate([p[:, 0:2], p[:, 2:4]])
    node_xy, index = merge_points(ends, faces)
    end_node = np.stack([index[:len(p)], index[len(p):]], axis=1)
    fixed_head = faces.head(node_xy[:, 0], node_xy[:, 1])
    fixed = np.isfinite(fixed_head)
    n = len(node_xy)
    c = 0.01 * p[:, 4] / np.hypot(p[:, 2] - p[:, 0], p[:, 3] - p[:, 1])
    a, b = end_node[:, 0], end_node[:, 1]
    keep = a != b
    a, b, c_k = a[keep], b[keep], c[keep]
    # graph Laplacian: parallel pieces add
    lap = sp.coo_matrix((np.concatenate([-c_k, -c_k, c_k, c_k]),
                         (np.concatenate([a, b, a, b]), np.concatenate([b, a, a, b]))),
                        shape=(n, n)).tocsr()
    _, cluster = connected_components(abs(lap) > 0, directed=False)
    anchored_clusters = np.unique(cluster[fixed])
    anchored = np.isin(cluster, anchored_clusters)
    head = np.full(n, np.nan)
    head[fixed] = fixed_head[fixed]
    free = anchored & ~fixed
    rhs = -(lap[free][:, fixed] @ head[fixed])
    if free.any():
        head[free] = spsolve(lap[free][:, free].tocsc(), rhs)
    # |b| of the system on all internal nodes: the boundary terms of each row
    inner = ~fixed
    b_all = -(lap[inner][:, fixed] @ head[fixed]) if fixed.any() else np.zeros(inner.sum())
    return Solution(p, head[end_node[:, 0]], head[end_node[:, 1]], node_xy, head, fixed,
                    end_node, float(np.linalg.norm(b_all)), int(inner.sum()))


# --- the model's face-flow rule ----------------------------------------------------------

def face_flow_rule(s: Solution, faces: Faces, cellSizeX: float, cellSizeY: float,
                   pieces_read: int) -> dict[str, float]:
    """The DFN face flows as the model defines them (docs/model.md): over the backbone pieces
    with an end on a face, conductance x (inner head - face head), corner pieces left out.
    Pieces of clusters without a fixed head keep equal heads at both ends (no flow)."""
    p = s.pieces
    L, W = faces.domainL, faces.domainW
    x1, y1, x2, y2, perm = p.T
    length = np.hypot(x2 - x1, y2 - y1)
    h1 = np.where(np.isfinite(s.head1), s.head1, 0.0)
    h2 = np.where(np.isfinite(s.head2), s.head2, 0.0)
    dh = np.abs(h1 - h2)
    flowing = dh / length >= 0.02 * abs(faces.tf1 - faces.bf1) / W
    n_flow = int(flowing.sum())
    with np.errstate(invalid="ignore", divide="ignore"):
        thr = (1 / (2 * pieces_read)) * (perm[flowing].sum() * dh[flowing].sum()) / (
            n_flow * length[flowing].sum())
        backbone = dh * perm / length >= thr
    dx, dy = cellSizeX, cellSizeY

    def corner(ax, ay, bx, by):
        return (((ax == L) & (ay > W - dy) & (by == W) & (bx > L - dx)) |
                ((ax == L) & (ay < dy) & (by == 0) & (bx > L - dx)) |
                ((ax == 0) & (ay < dy) & (by == 0) & (bx < dx)) |
                ((ax == 0) & (ay > W - dy) & (by == W) & (bx < dx)))

    use = backbone & ~corner(x1, y1, x2, y2) & ~corner(x2, y2, x1, y1)
    cond = 0.01 * perm / length
    out = {}
    for name, at1, at2 in (("top", y1 == W, y2 == W), ("right", x1 == L, x2 == L),
                           ("bottom", y1 == 0, y2 == 0), ("left", x1 == 0, x2 == 0)):
        term = np.where(at1, cond * (h2 - h1), np.where(at2, cond * (h1 - h2), 0.0))
        out[name] = float(term[use & (at1 | at2)].sum())
    out["global"] = (abs(out["top"]) + abs(out["right"]) + abs(out["bottom"]) +
                     abs(out["left"])) / 2
    out["backbone"] = int(backbone.sum())
    # how far the closest piece at a face lies from the threshold (relative): a piece this
    # close can fall on either side with heads that differ in the last digits
    at_face = (y1 == W) | (y2 == W) | (x1 == L) | (x2 == L) | (y1 == 0) | (y2 == 0) | \
        (x1 == 0) | (x2 == 0)
    margin = np.abs(dh * perm / length - thr)[at_face] / thr if np.isfinite(thr) else []
    out["threshold_margin"] = float(np.min(margin)) if len(margin) else math.inf
    return out


# --- equivalent permeability ---------------------------------------------------------------

def k_snow(pieces: np.ndarray, gx: float, gy: float, area: float) -> float:
    """Snow's value along g: sum of perm x length x cos^2(angle to g) over the pieces / area."""
    p = np.asarray(pieces, dtype=float)
    dx, dy = p[:, 2] - p[:, 0], p[:, 3] - p[:, 1]
    length = np.hypot(dx, dy)
    g = math.hypot(gx, gy)
    cos = (dx * gx + dy * gy) / (length * g)
    return float((p[:, 4] * length * cos ** 2).sum() / area)


def k_eq(s: Solution, gx: float, gy: float, area: float) -> float:
    """-(<q> . g) / (0.01 |g|^2), with area <q> = sum of x_b Q_b over the fixed-head nodes."""
    q = s.exchanges()
    qx = float((s.node_xy[:, 0] * q).sum()) / area
    qy = float((s.node_xy[:, 1] * q).sum()) / area
    return -(qx * gx + qy * gy) / (0.01 * (gx * gx + gy * gy))
