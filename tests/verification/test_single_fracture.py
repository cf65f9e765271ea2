"""Cases a and e: one fracture crossing the domain from the left face to the right face, heads
falling linearly in x (100 at x = 0, 0 at x = domainL).

a. Flow. DFN: the flow through one piece is 0.01 perm dh / length (Darcy's law of the model),
   exactly the face flows out at the right and in at the left. Grid: the fracture lies along a
   row of cells; the fixed-head cells of the left and right columns sit half a cell inside the
   domain, each with its face's head, so the head falls by dh over length - cellSizeX: the
   grid's flow is 0.01 perm dh / (length - cellSizeX).
e. Travel time. DFN: a particle crosses a piece at the speed of the piece's flow,
   0.01 perm dh / length, so in length^2 / (0.01 perm dh). Grid: cellx - 1 moves of cellSizeX
   from the injection cell in the left column to the right column, each at the cell-to-cell
   flow 0.01 perm dh / (length - cellSizeX) divided by the mean orientation factor (1 along a
   grid axis): (length - cellSizeX)^2 / (0.01 perm dh).
"""

from __future__ import annotations

import math

import pytest

import study

PERM = 3.0
DH = 100.0
DOMAIN = {"domainL": 100.0, "domainW": 50.0, "cellx": 50, "celly": 25}
DX = DOMAIN["domainL"] / DOMAIN["cellx"]


def _run(tmp_path, piece, *options, **values):
    study.write_parameters(tmp_path, {**DOMAIN, **values})
    study.write_network(tmp_path, [piece])
    study.fracflow(tmp_path, *options)
    return tmp_path


@pytest.mark.parametrize("piece", [
    (0.0, 25.0, 100.0, 25.0, PERM),      # along x, through the centres of a row of cells
    (0.0, 10.0, 100.0, 40.0, PERM),      # inclined
    (100.0, 37.5, 0.0, 3.0, PERM),       # inclined, written from right to left
], ids=["aligned", "inclined", "reversed"])
def test_dfn_flow_is_darcy_through_one_piece(tmp_path, piece):
    folder = _run(tmp_path, piece)
    length = math.hypot(piece[2] - piece[0], piece[3] - piece[1])
    expected = 0.01 * PERM * DH / length
    flows = study.read_face_flows(folder, "dfn")
    assert flows["right"] == pytest.approx(expected, abs=1e-9)   # written with 9 decimals
    assert flows["left"] == pytest.approx(-expected, abs=1e-9)
    assert flows["top"] == flows["bottom"] == 0.0
    assert flows["global"] == pytest.approx(expected, abs=1e-9)


def test_grid_flow_of_an_aligned_fracture(tmp_path):
    budget = study.supports_budget()
    folder = _run(tmp_path, (0.0, 25.0, 100.0, 25.0, PERM), grdcp=1,
                  *(["--budget"] if budget else []))
    expected = 0.01 * PERM * DH / (DOMAIN["domainL"] - DX)
    flows = study.read_face_flows(folder, "grid")
    assert flows["right"] == pytest.approx(expected, abs=1e-9)
    assert flows["left"] == pytest.approx(-expected, abs=1e-9)
    assert flows["top"] == flows["bottom"] == 0.0
    if budget:
        # Both methods' k_eq along x is perm domainL / area = perm / domainW: the grid's flow is
        # cellx / (cellx - 1) times the network's, and its lever arm, from the centre of the
        # left column to that of the right one, is domainL - cellSizeX.
        b = study.read_budget(folder)
        assert b["dfn_in"] == pytest.approx(0.01 * PERM * DH / DOMAIN["domainL"], rel=1e-12)
        assert b["grid_in"] == pytest.approx(expected, rel=1e-12)
        for name in ("dfn_k_eq", "grid_k_eq", "k_snow"):
            assert b[name] == pytest.approx(PERM / DOMAIN["domainW"], rel=1e-12), name


def test_travel_time_of_both_walks(tmp_path):
    length = DOMAIN["domainL"]
    folder = _run(tmp_path, (0.0, 25.0, 100.0, 25.0, PERM), grdcp=1, dfntr=1, grdtr=1,
                  totalparticles=20, bcsize=5000, bcstep=1,
                  scellx=1, ecellx=2, scelly=1, ecelly=DOMAIN["celly"] + 1)
    dfn_time = length ** 2 / (0.01 * PERM * DH)
    grid_time = (length - DX) ** 2 / (0.01 * PERM * DH)
    last = study.read_last_locations(folder)
    assert len(last) == 20
    assert last[:, 2] == pytest.approx(length)                    # every one at the right face
    assert last[:, 4] == pytest.approx(dfn_time, abs=1e-5)        # written with 5 decimals
    for method, time in (("dfn", dfn_time), ("grid", grid_time)):
        curve = study.read_curve(folder, method)
        # every particle in the right face's column of the bin that holds the hand value
        (bins,) = (curve[:, 2] > 0).nonzero()
        assert list(bins) == [math.floor(time)], method
        assert curve[bins[0], 2] == 20
