// The network budget from the segments' flows, and the clusters by union-find over segments.
#include "dfn/budget.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "dfn/flow_system.hpp"

namespace fracflow::dfn {

WaterBudget computeBudget(const SegmentTable& segments, const NodeTable& nodes,
                          const EndNodes& ends, const WellNodes& well, const RunOptions& options) {
  const int boundaryNodes = nodes.boundaryNodes;
  const auto node = [&](int q) -> const Node& { return nodes.nodes[static_cast<std::size_t>(q)]; };
  // Water arriving at each boundary node from its segments, and the right-hand side of each
  // internal node's row (its well flux less the fixed heads it sees), for the tolerance.
  std::vector<double> arriving(static_cast<std::size_t>(boundaryNodes), 0.0);
  std::vector<double> rhs(static_cast<std::size_t>(nodes.internalNodes), 0.0);
  const bool wellOn = options.sink == Switch::On;
  if (wellOn) {
    for (const int q : well.sinkNodes)
      rhs[static_cast<std::size_t>(q - boundaryNodes)] += well.wellFlux;
  }
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const int n1 = ends.node1[s];
    const int n2 = ends.node2[s];
    if (n1 == kNoNode || n2 == kNoNode || n1 == n2) continue;
    const double cond = conductance(segments[s]);
    const double flow = cond * (node(n1).head - node(n2).head);  // from end 1 to end 2
    if (n1 < boundaryNodes) {
      arriving[static_cast<std::size_t>(n1)] -= flow;
      if (n2 >= boundaryNodes)
        rhs[static_cast<std::size_t>(n2 - boundaryNodes)] -= cond * node(n1).head;
    }
    if (n2 < boundaryNodes) {
      arriving[static_cast<std::size_t>(n2)] += flow;
      if (n1 >= boundaryNodes)
        rhs[static_cast<std::size_t>(n1 - boundaryNodes)] -= cond * node(n2).head;
    }
  }

  WaterBudget budget;
  for (int b = 0; b < boundaryNodes; ++b) {
    addExchange(budget, node(b).x, node(b).y, arriving[static_cast<std::size_t>(b)]);
  }
  if (wellOn) {
    for (const int q : well.sinkNodes) addExchange(budget, node(q).x, node(q).y, well.wellFlux);
  }
  double sumSquares = 0.0;
  for (const double r : rhs) sumSquares += r * r;
  budget.explained =
      std::sqrt(static_cast<double>(nodes.internalNodes)) * options.tol * std::sqrt(sumSquares) +
      1e-9 * (budget.in + budget.out);
  return budget;
}

Connectivity findClusters(const SegmentTable& segments, const NodeTable& nodes,
                          const EndNodes& ends, const RunOptions& options) {
  const std::size_t count = segments.size();
  DisjointSets sets(count);
  std::vector<unsigned> faces(count, 0);
  std::vector<double> length(count, 0.0);
  // The first segment met at each internal node stands for the node.
  std::vector<std::size_t> firstAt(static_cast<std::size_t>(nodes.internalNodes), count);
  const auto joinAt = [&](int q, std::size_t s) {
    if (q == kNoNode || q < nodes.boundaryNodes) return;
    std::size_t& first = firstAt[static_cast<std::size_t>(q - nodes.boundaryNodes)];
    if (first == count) {
      first = s;
    } else {
      sets.join(first, s);
    }
  };
  for (std::size_t s = 0; s < count; ++s) {
    const Segment& segment = segments[s];
    joinAt(ends.node1[s], s);
    joinAt(ends.node2[s], s);
    faces[s] = facesAt(segment.x1, segment.y1, options.domainL, options.domainW) |
               facesAt(segment.x2, segment.y2, options.domainL, options.domainW);
    length[s] = segmentLength(segment);
  }
  return summarizeClusters(sets, faces, length);
}

double snowPermeability(const SegmentTable& segments, double gx, double gy, double area) {
  const double g2 = gx * gx + gy * gy;
  double sum = 0.0;
  for (const Segment& s : segments) {
    const double along = (s.x2 - s.x1) * gx + (s.y2 - s.y1) * gy;
    // perm · length · cos² = perm · (d · g)² / (length · |g|²)
    sum += s.perm * along * along / (segmentLength(s) * g2);
  }
  return sum / area;
}

}  // namespace fracflow::dfn
