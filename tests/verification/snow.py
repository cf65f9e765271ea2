"""Snow's model: two orthogonal sets of evenly spaced fractures across the domain, pieces split
at the crossings, under a linear head field h = h0 + gx x + gy y on all four faces. The linear
field itself solves the network (every piece between two crossings, or between a crossing and a
face, carries the mean gradient), so the equivalent permeability along g is Snow's value:
k = (kx gx^2 + ky gy^2) / |g|^2 with kx = perm_h * (number of horizontal fractures) / domainW
and ky = perm_v * (number of vertical fractures) / domainL."""

from __future__ import annotations

import numpy as np

L, W = 100.0, 60.0
SPACING = 10.0
PERM_H, PERM_V = 2.0, 1.0
XS = np.arange(SPACING / 2, L, SPACING)     # vertical fractures x = 5, 15, ..., 95
YS = np.arange(SPACING / 2, W, SPACING)     # horizontal fractures y = 5, 15, ..., 55
GRID = {"domainL": L, "domainW": W, "cellx": 50, "celly": 30}   # lines through cell centres
K_X = PERM_H * len(YS) / W
K_Y = PERM_V * len(XS) / L


def pieces() -> list[tuple[float, ...]]:
    """The horizontal fractures cut at every vertical one and the other way round."""
    out = []
    for y in YS:
        stops = [0.0, *XS, L]
        out += [(a, y, b, y, PERM_H) for a, b in zip(stops[:-1], stops[1:])]
    for x in XS:
        stops = [0.0, *YS, W]
        out += [(x, a, x, b, PERM_V) for a, b in zip(stops[:-1], stops[1:])]
    return out


def faces(h0: float, gx: float, gy: float) -> dict[str, float]:
    """The eight face heads of the field h0 + gx x + gy y."""
    h = lambda x, y: h0 + gx * x + gy * y  # noqa: E731
    return {"tf1": h(0, W), "tf2": h(L, W), "rf1": h(L, 0), "rf2": h(L, W),
            "bf1": h(0, 0), "bf2": h(L, 0), "lf1": h(0, 0), "lf2": h(0, W)}


def k_snow(gx: float, gy: float) -> float:
    return (K_X * gx * gx + K_Y * gy * gy) / (gx * gx + gy * gy)


# (name, h0, gx, gy): along x, along y, and at an angle
FIELDS = [("along x", 100.0, -1.0, 0.0), ("along y", 100.0, 0.0, -100.0 / W),
          ("at an angle", 150.0, -1.0, -0.5)]


def grid_face_flows(cellx: int, celly: int, heads: dict[str, float]) -> dict[str, float]:
    """The fracture-continuum of this network solved apart from fracflow: with the fractures
    along rows and columns of cells through their centres, every cell on a fracture is active,
    neighbours along a fracture are joined by 0.01 perm / (cell size) (the harmonic mean of two
    equal face values is that value), the outermost ring of cells holds the face heads at the
    cell centres (top and bottom rows with the corners, then the side columns), and the face
    flows are the flows into those cells; "xQ", "yQ": the sums of centre x (y) times the flow
    into each of those cells."""
    import scipy.sparse as sp
    from scipy.sparse.linalg import spsolve

    dx, dy = L / cellx, W / celly
    cols = {int(x // dx) for x in XS}
    rows = {int(y // dy) for y in YS}
    cells = sorted({(i, j) for j in rows for i in range(cellx)} |
                   {(i, j) for i in cols for j in range(celly)})
    number = {c: n for n, c in enumerate(cells)}
    links = []   # (a, b, conductance) with b to the right of or above a
    for (i, j) in cells:
        if j in rows and (i + 1, j) in number:
            links.append((number[(i, j)], number[(i + 1, j)], 0.01 * PERM_H / dx))
        if i in cols and (i, j + 1) in number:
            links.append((number[(i, j)], number[(i, j + 1)], 0.01 * PERM_V / dy))
    n = len(cells)
    fixed = np.full(n, np.nan)
    for (i, j), k in number.items():
        cx, cy = (i + 0.5) * dx, (j + 0.5) * dy
        if j == celly - 1:
            fixed[k] = heads["tf1"] + (heads["tf2"] - heads["tf1"]) * cx / L
        elif i == cellx - 1:
            fixed[k] = heads["rf1"] + (heads["rf2"] - heads["rf1"]) * cy / W
        elif j == 0:
            fixed[k] = heads["bf1"] + (heads["bf2"] - heads["bf1"]) * cx / L
        elif i == 0:
            fixed[k] = heads["lf1"] + (heads["lf2"] - heads["lf1"]) * cy / W
    a, b, c = (np.array(v) for v in zip(*links))
    lap = sp.coo_matrix((np.concatenate([-c, -c, c, c]),
                         (np.concatenate([a, b, a, b]), np.concatenate([b, a, a, b]))),
                        shape=(n, n)).tocsr()
    is_fixed = np.isfinite(fixed)
    head = fixed.copy()
    free = ~is_fixed
    head[free] = spsolve(lap[free][:, free].tocsc(), -(lap[free][:, is_fixed] @ fixed[is_fixed]))
    inflow = -(lap @ head)          # what each cell takes in from its neighbours
    out = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0, "xQ": 0.0, "yQ": 0.0}
    for (i, j), k in number.items():
        if not is_fixed[k]:
            continue
        face = ("top" if j == celly - 1 else "right" if i == cellx - 1 else
                "bottom" if j == 0 else "left")
        out[face] += inflow[k]
        # the sum of position x flow leaving there, over the fixed-head cells at their centres
        out["xQ"] += (i + 0.5) * dx * inflow[k]
        out["yQ"] += (j + 0.5) * dy * inflow[k]
    return out


def grid_k_eq(flows: dict[str, float], gx: float, gy: float) -> float:
    """k_eq = -(<q> . g) / (0.01 |g|^2) of the grid's channels, with area <q> the sum of
    centre x flow over the fixed-head cells (grid_face_flows)."""
    return -(flows["xQ"] * gx + flows["yQ"] * gy) / (L * W) / (0.01 * (gx * gx + gy * gy))
