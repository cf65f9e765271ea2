"""Case b: Snow's model (snow.py). DFN: the face flows and k_eq equal Snow's value to rounding.
Grid: the two sets lie along rows and columns of cells through their centres; its face flows
equal those of an independent solve of these channels of cells (snow.grid_face_flows). They
exceed Snow's: each channel's head drop acts over length - cellSizeX (its fixed-head cells sit
half a cell inside, see case a), and the crossing channels take water out through the top and
bottom rows where their heads lie above the face's head at the cell centre and bring it back in
where they lie below: no net flow through those faces, more through the sides."""

from __future__ import annotations

import pytest

import reference
import snow
import study


@pytest.mark.parametrize("name,h0,gx,gy", snow.FIELDS, ids=[f[0] for f in snow.FIELDS])
def test_dfn_is_snow(tmp_path, name, h0, gx, gy):
    budget = study.supports_budget()
    p = study.write_parameters(tmp_path, {**snow.GRID, **snow.faces(h0, gx, gy), "grdcp": 1})
    study.write_network(tmp_path, snow.pieces())
    study.fracflow(tmp_path, *(["--budget"] if budget else []))
    flows = study.read_face_flows(tmp_path, "dfn")
    # the face flows of the linear field: each face takes what the fractures ending on it carry
    q_x = -0.01 * snow.K_X * gx * snow.W            # through a side face, positive to the right
    q_y = -0.01 * snow.K_Y * gy * snow.L            # through the top or bottom face, upwards
    assert flows["right"] == pytest.approx(q_x, abs=2e-9)
    assert flows["left"] == pytest.approx(-q_x, abs=2e-9)
    assert flows["top"] == pytest.approx(q_y, abs=2e-9)
    assert flows["bottom"] == pytest.approx(-q_y, abs=2e-9)
    # the exact graph solve agrees (and so with the field: this checks the reference too)
    faces = reference.Faces.of(p)
    solution = reference.solve(snow.pieces(), faces)
    assert reference.k_eq(solution, gx, gy, snow.L * snow.W) == pytest.approx(
        snow.k_snow(gx, gy), rel=1e-12)
    assert reference.k_snow(snow.pieces(), gx, gy, snow.L * snow.W) == pytest.approx(
        snow.k_snow(gx, gy), rel=1e-12)
    grid = study.read_face_flows(tmp_path, "grid")
    expected = snow.grid_face_flows(p["cellx"], p["celly"], snow.faces(h0, gx, gy))
    for face in ("top", "right", "bottom", "left"):
        assert grid[face] == pytest.approx(expected[face], abs=2e-9), face
    if budget:
        b = study.read_budget(tmp_path)
        assert (b["gradient_x"], b["gradient_y"]) == pytest.approx((gx, gy), rel=1e-12)
        assert b["k_snow"] == pytest.approx(snow.k_snow(gx, gy), rel=1e-12)
        assert b["dfn_k_eq"] == pytest.approx(snow.k_snow(gx, gy), rel=1e-9)
        assert b["grid_k_eq"] == pytest.approx(snow.grid_k_eq(expected, gx, gy), rel=1e-9)
        assert b["dfn_discrepancy_percent"] == pytest.approx(0, abs=1e-7)
        assert b["grid_discrepancy_percent"] == pytest.approx(0, abs=1e-7)
