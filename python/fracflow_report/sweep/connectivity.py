"""Which faces the fracture network itself connects, from a network data file: an independent
check of the connectivity the simulator reports, and the sweep's spanning values where no
budget file gives them.

Pieces that meet share their end point exactly (fracgen splits every fracture where it crosses
another), so the network's clusters are the connected parts of the graph whose nodes are the
distinct end points and whose edges are the pieces.  A cluster spans left-right when it holds
an end point on the left face (x = 0) and one on the right face (x = domainL), compared
exactly as the simulator places its boundary nodes; top-bottom likewise.
"""

from __future__ import annotations

import json
import os
from pathlib import Path

import numpy as np

from ..files import read_network_data


def cluster_labels(first: np.ndarray, second: np.ndarray, count: int) -> np.ndarray:
    """The smallest node of each node's cluster, for the edges first[i] - second[i]: labels
    are hooked to the smaller one across every edge and the pointers compressed, until every
    edge joins two nodes of one label."""
    label = np.arange(count)
    while True:
        a, b = label[first], label[second]
        if np.array_equal(a, b):
            return label
        low = np.minimum(a, b)
        np.minimum.at(label, a, low)
        np.minimum.at(label, b, low)
        while True:  # every label points at a smaller or equal one: this ends
            jumped = label[label]
            if np.array_equal(jumped, label):
                break
            label = jumped


def spans(pieces: np.ndarray, domain_l: float, domain_w: float) -> dict[str, int]:
    """spans_left_right, spans_top_bottom (1 or 0) and the number of clusters of the pieces
    (rows x1, y1, x2, y2)."""
    if len(pieces) == 0:
        return {"spans_left_right": 0, "spans_top_bottom": 0, "clusters": 0}
    ends = np.concatenate([pieces[:, 0:2], pieces[:, 2:4]])
    points, node = np.unique(ends, axis=0, return_inverse=True)
    node = node.reshape(-1)
    m = len(pieces)
    label = cluster_labels(node[:m], node[m:], len(points))

    def joined(one: np.ndarray, other: np.ndarray) -> int:
        return int(bool(np.intersect1d(label[one], label[other]).size))

    x, y = points[:, 0], points[:, 1]
    return {"spans_left_right": joined(np.flatnonzero(x == 0.0), np.flatnonzero(x == domain_l)),
            "spans_top_bottom": joined(np.flatnonzero(y == 0.0), np.flatnonzero(y == domain_w)),
            "clusters": int(np.unique(label).size)}


class Cache:
    """Network connectivity by file (device, inode, size, time and lines read), kept in a
    JSON file: the networks a population shares are looked at once, however many points
    use them, and once for all later reports."""

    def __init__(self, path: Path):
        self.path = path
        try:
            self.known = json.loads(path.read_text())
        except (OSError, ValueError):
            self.known = {}
        self.changed = False

    def spans(self, network: Path, lines: int, domain_l: float, domain_w: float) -> dict | None:
        try:
            info = network.stat()
        except OSError:
            return None
        key = f"{info.st_dev}:{info.st_ino}:{info.st_size}:{info.st_mtime_ns}:{lines}:" \
              f"{domain_l!r}:{domain_w!r}"
        if key not in self.known:
            self.known[key] = spans(read_network_data(network, lines)[:, :4], domain_l,
                                    domain_w)
            self.changed = True
        return self.known[key]

    def save(self) -> None:
        if self.changed:
            self.path.parent.mkdir(parents=True, exist_ok=True)
            temporary = self.path.with_name(f".{self.path.name}.part")
            temporary.write_text(json.dumps(self.known))
            os.replace(temporary, self.path)
            self.changed = False
