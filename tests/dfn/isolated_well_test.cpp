/*
 * Builds flow systems for a small hand-made network, with wells at chosen nodes, and checks that
 * findIsolatedWellNodes, working from the assembled matrix alone, reports the well nodes whose
 * connected pieces reach no fixed-head node. It also checks how many such clusters there are and
 * how many nodes they hold together.
 */
#include "dfn/isolated_well.hpp"

#include <gtest/gtest.h>

#include "dfn/flow_system.hpp"

namespace fracflow::dfn {
namespace {

// A piece from face to face through node 2, a cross around node 3 and a lone piece (8, 9),
// neither of which reaches a face.
NodeTable islandNodes() {
  // Node 0 sits at (0, 20) at head 100 and node 1 at (100, 20) at head 0; nodes 2 to 9 are the
  // internal ones.
  NodeTable t;
  t.boundaryNodes = 2;
  t.internalNodes = 8;
  t.nodes = {{100, 0, 20}, {0, 100, 20}, {0, 50, 20}, {0, 50, 60}, {0, 40, 60},
             {0, 60, 60},  {0, 50, 50},  {0, 50, 70}, {0, 20, 80}, {0, 30, 80}};
  return t;
}

SegmentTable islandSegments() {
  return {{1, 0, 20, 50, 20},  {1, 50, 20, 100, 20}, {1, 40, 60, 50, 60}, {1, 50, 60, 60, 60},
          {1, 50, 50, 50, 60}, {1, 50, 60, 50, 70},  {1, 20, 80, 30, 80}};
}

TEST(IsolatedWell, FindsTheWellNodesInClustersThatReachNoFace) {
  // Perm 0 gives this link a conductance of 0, so the last case expects the cross to stay
  // isolated.
  const SegmentTable joinedByZeroPerm = [] {
    SegmentTable s = islandSegments();
    s.push_back({0, 50, 20, 50, 50});  // joins the cross to the face piece, but carries nothing
    return s;
  }();
  struct Case {
    const char* what;
    SegmentTable segments;
    std::vector<int> sinkNodes;
    double wellFlux;
    std::vector<int> isolated;
    int clusters;
    int clusterNodes;
  };
  // The cross holds nodes 3 to 7 (five) and the lone piece nodes 8 and 9, so wells in both give 5
  // + 2 = 7 nodes; a well flux of 0 expects no isolated node.
  const Case cases[] = {
      {"on the piece from face to face", islandSegments(), {2}, -1, {}, 0, 0},
      {"in the cross", islandSegments(), {3}, -1, {3}, 1, 5},
      {"one of two nodes in the cross", islandSegments(), {2, 3}, -0.5, {3}, 1, 5},
      {"in the cross and on the lone piece", islandSegments(), {3, 9}, -0.5, {3, 9}, 2, 7},
      {"in the cross, taking nothing out", islandSegments(), {3}, 0, {}, 0, 0},
      {"in a cross joined to a face by a piece of zero perm", joinedByZeroPerm, {3}, -1, {3}, 1, 5},
  };
  const NodeTable nodes = islandNodes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WellNodes well;
    well.sinkNodes = c.sinkNodes;
    well.sinkCount = static_cast<int>(c.sinkNodes.size());
    well.wellFlux = c.wellFlux;
    // The search runs on the assembled system.
    const solvers::LinearSystem system = assembleFlowSystem(c.segments, nodes, well);
    const IsolatedWell isolated = findIsolatedWellNodes(system.A, nodes, well);
    EXPECT_EQ(isolated.wellNodes, c.isolated);
    EXPECT_EQ(isolated.clusters, c.clusters);
    EXPECT_EQ(isolated.clusterNodes, c.clusterNodes);
  }
}

}  // namespace
}  // namespace fracflow::dfn
