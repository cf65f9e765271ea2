// Reference versions of the network-flow searches, written as plain scans over every
// segment and node in the documented order. The indexed code must agree with them bit
// for bit.
#pragma once

#include <cstddef>
#include <vector>

#include "dfn/end_heads.hpp"
#include "dfn/well_nodes.hpp"
#include "network/node.hpp"
#include "network/point_windows.hpp"
#include "network/segment.hpp"
#include "solvers/dense_matrix.hpp"

namespace fracflow::dfn::literal {

// A dense copy of the flow system, so that each entry can be compared with the sparse one.
struct DenseSystem {
  solvers::DenseMatrix A;
  std::vector<double> b;
  // Each row's diagonal is always set, and so is each column of an internal node reached by a
  // segment; boundary links change only the diagonal and b.
  std::vector<std::vector<bool>> touched;  // entries the assembly wrote
};

inline DenseSystem assemble(const SegmentTable& segments, const NodeTable& table,
                            const WellNodes& well) {
  const int B = table.boundaryNodes;
  const int n = table.internalNodes;
  const int T = table.totalNodes();
  const std::vector<Node>& nodes = table.nodes;
  // The extra entry is at least T, so it can never equal a row's node B + r.
  std::vector<int> sinkNodes = well.sinkNodes;
  sinkNodes.push_back(T + 100);
  DenseSystem sys{solvers::DenseMatrix(n), std::vector<double>(static_cast<std::size_t>(n), 0.0),
                  std::vector<std::vector<bool>>(static_cast<std::size_t>(n),
                                                 std::vector<bool>(static_cast<std::size_t>(n)))};
  // A node listed k times among the sinks starts its right-hand side at k times wellFlux.
  for (int r = 0; r < n; ++r) {
    for (const int q : sinkNodes) {
      if (q == B + r) sys.b[static_cast<std::size_t>(r)] += well.wellFlux;
    }
  }
  for (int q = B; q < T; ++q) {
    const int r = q - B;
    const Node& node = nodes[static_cast<std::size_t>(q)];
    // Each row is cleared before its segments are added.
    for (int c = 0; c < n; ++c) sys.A.at(r, c) = 0.0;
    sys.touched[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = true;
    for (const Segment& s : segments) {
      // Conductance is 0.01 · perm / length: perm 3 over length 3 gives 0.01.
      const double cond = 0.01 * s.perm / segmentLength(s);
      double fx = 0.0, fy = 0.0, d = 0.0;
      // End 1 is tested first: a segment whose first end matches takes its far end 2 with offset
      // 1e-6. Only when end 1 does not match does end 2 count, with far end 1 and offset 1e-5.
      if (network::inRelativeWindow(node.x, node.y, s.x1, s.y1)) {
        fx = s.x2, fy = s.y2, d = 1e-6;
      } else if (network::inRelativeWindow(node.x, node.y, s.x2, s.y2)) {
        fx = s.x1, fy = s.y1, d = 1e-5;
      } else {
        continue;
      }
      // The far end joins one boundary node at most: the first at its own position, else
      // the first whose window holds it.
      int fixedHead = -1;
      // The scan runs downward, so each later hit has a lower index. A hit replaces the one kept
      // unless the kept node lies exactly at the far end and this one does not. The result is the
      // lowest-index exact node, or else the lowest-index window hit.
      for (int p = B - 1; p >= 0; --p) {
        const Node& far = nodes[static_cast<std::size_t>(p)];
        if (!network::inWidenedWindow(fx, fy, far.x, far.y, d)) continue;
        const bool own = far.x == fx && far.y == fy;
        const bool ownTaken = fixedHead >= 0 &&
                              nodes[static_cast<std::size_t>(fixedHead)].x == fx &&
                              nodes[static_cast<std::size_t>(fixedHead)].y == fy;
        if (own || !ownTaken) fixedHead = p;
      }
      // Every internal node whose window holds the far end adds the conductance, so several close
      // nodes each get a link.
      for (int p = 0; p < T; ++p) {
        const Node& far = nodes[static_cast<std::size_t>(p)];
        if (!network::inWidenedWindow(fx, fy, far.x, far.y, d)) continue;
        if (p == q) continue;  // a segment back to the row's own node carries nothing
        if (p < B && p != fixedHead) continue;
        if (p < B) {
          // A fixed head moves to the right-hand side with its sign flipped: conductance 0.01 to
          // head 1 adds -0.01 to b.
          sys.b[static_cast<std::size_t>(r)] -= cond * far.head;
          sys.A.at(r, r) -= cond;
        } else {
          sys.A.at(r, p - B) += cond;
          sys.touched[static_cast<std::size_t>(r)][static_cast<std::size_t>(p - B)] = true;
          sys.A.at(r, r) -= cond;
        }
      }
    }
  }
  return sys;
}

// Returns, per segment, the head at each end, taken from nodes whose window (offset 1e-5) holds
// that end. Ends that no node reaches keep unset.
inline EndHeads endHeads(const SegmentTable& segments, const NodeTable& table, double unset) {
  EndHeads heads{std::vector<double>(segments.size(), unset),
                 std::vector<double>(segments.size(), unset)};
  // Later nodes overwrite earlier ones, so the last matching node in the table wins. A node that
  // matches end 1 is never tested against end 2.
  for (const Node& node : table.nodes) {
    for (std::size_t s = 0; s < segments.size(); ++s) {
      if (network::inWidenedWindow(segments[s].x1, segments[s].y1, node.x, node.y, 1e-5)) {
        heads.head1[s] = node.head;
      } else if (network::inWidenedWindow(segments[s].x2, segments[s].y2, node.x, node.y, 1e-5)) {
        heads.head2[s] = node.head;
      }
    }
  }
  return heads;
}

}  // namespace fracflow::dfn::literal
