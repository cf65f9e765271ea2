// Boundary end points are not merged: a point of a face where several pieces end is several
// boundary nodes with one head. Each piece must join that fixed head once, whatever the
// number of other pieces ending there, or the heads near the point are pulled towards the
// face's head and the face flows stop balancing. Checked on networks taken through the
// tiny-segment pass and the node builder against conductances and heads worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>

#include "dfn/backbone_selection.hpp"
#include "dfn/end_heads.hpp"
#include "dfn/face_flows.hpp"
#include "dfn/flow_system.hpp"
#include "dfn/node_heads.hpp"
#include "network/nodes.hpp"
#include "network/tiny_segments.hpp"
#include "solvers/dense_matrix.hpp"

namespace fracflow::dfn {
namespace {

// 100 x 100, head 100 on the left face, 0 on the other three.
RunOptions leftToRight() {
  RunOptions o;
  o.domainL = 100.0;
  o.domainW = 100.0;
  o.cellSizeX = 1.0;
  o.cellSizeY = 1.0;
  o.lf1 = o.lf2 = 100.0;
  o.tf1 = o.tf2 = o.rf1 = o.rf2 = o.bf1 = o.bf2 = 0.0;
  o.maxit = 1000;
  o.tol = 1e-13;
  return o;
}

bool samePoint(double ax, double ay, double bx, double by) { return ax == bx && ay == by; }

// Every row against the segment table, each piece counted once: the diagonal is minus the
// sum of the conductances of the pieces ending at the node, b minus the sum of conductance
// times face head over those whose other end lies on a face (every end point of these
// fixtures is either exactly a node or exactly a face point).
void expectEachPieceOncePerRow(const SegmentTable& segments, const NodeTable& nodes,
                               const RunOptions& options) {
  const solvers::LinearSystem system = assembleFlowSystem(segments, nodes, WellNodes{});
  const solvers::DenseMatrix A = solvers::toDense(system.A);
  for (int r = 0; r < nodes.internalNodes; ++r) {
    const Node& node = nodes.nodes[static_cast<std::size_t>(nodes.boundaryNodes + r)];
    double diagonal = 0.0;
    double b = 0.0;
    for (const Segment& s : segments) {
      const bool at1 = samePoint(s.x1, s.y1, node.x, node.y);
      const bool at2 = samePoint(s.x2, s.y2, node.x, node.y);
      if (!at1 && !at2) continue;
      const double cond = 0.01 * s.perm / std::hypot(s.x2 - s.x1, s.y2 - s.y1);
      diagonal -= cond;
      double head = 0.0;
      if (network::faceHead(at1 ? s.x2 : s.x1, at1 ? s.y2 : s.y1, options, head)) {
        b -= cond * head;
      }
    }
    EXPECT_NEAR(A.at(r, r), diagonal, 1e-15) << "row " << r;
    EXPECT_NEAR(system.b[static_cast<std::size_t>(r)], b, 1e-13) << "row " << r;
  }
}

struct Solved {
  std::vector<double> heads;  // internal nodes in order
  FaceFlows flows;
};

Solved solveAndTakeFaceFlows(const SegmentTable& segments, NodeTable nodes,
                             const RunOptions& options, int fractureCount) {
  std::ostringstream quiet;
  io::TextStream console(quiet);
  const solvers::LinearSystem system = assembleFlowSystem(segments, nodes, WellNodes{});
  EXPECT_TRUE(solveHeads(system, nodes, options, console).converged());
  Solved solved;
  for (int r = 0; r < nodes.internalNodes; ++r) {
    solved.heads.push_back(nodes.nodes[static_cast<std::size_t>(nodes.boundaryNodes + r)].head);
  }
  const EndHeads ends = findEndHeads(segments, nodes);
  const Backbone backbone = findBackbone(segments, ends, options, fractureCount, console);
  solved.flows = computeFaceFlows(backbone, options);
  return solved;
}

struct FacePointCase {
  std::string name;
  SegmentTable segments;
  int boundaryNodes;
  int fractureCount;
  std::vector<double> heads;  // by hand, internal nodes in order
  double left;                // face flows by hand (positive out of the domain)
  double right;
  double top;
};

// Straight line (0, 50) - (50, 50) - (100, 50), perm 1: two conductances of 0.01 / 50 in
// series carry 0.01 from head 100 to head 0, the junction at 50. A third piece from the
// right end of the line to (70, 90), a dead end, carries nothing and must change nothing.
// The same with the dead end joined at the corner (100, 100) (the line then runs from
// (0, 50) through (50, 75); the corner takes the head of the top face, 0) and with two dead
// ends at the face point (three boundary nodes there).
std::vector<FacePointCase> facePointCases() {
  const double q = 0.01 * 100.0 / (2.0 * 50.0);
  const double len = std::hypot(50.0, 25.0);
  const double qCorner = 0.01 * 100.0 / (2.0 * len);
  return {
      {"line alone",
       {{1.0, 0.0, 50.0, 50.0, 50.0}, {1.0, 50.0, 50.0, 100.0, 50.0}},
       2,
       1,
       {50.0},
       -q,
       q,
       0.0},
      {"dead end at the face point",
       {{1.0, 0.0, 50.0, 50.0, 50.0},
        {1.0, 50.0, 50.0, 100.0, 50.0},
        {1.0, 100.0, 50.0, 70.0, 90.0}},
       3,
       2,
       {50.0, 0.0},
       -q,
       q,
       0.0},
      {"two dead ends at the face point",
       {{1.0, 0.0, 50.0, 50.0, 50.0},
        {1.0, 50.0, 50.0, 100.0, 50.0},
        {1.0, 100.0, 50.0, 70.0, 90.0},
        {2.0, 60.0, 20.0, 100.0, 50.0}},
       4,
       3,
       {50.0, 0.0, 0.0},
       -q,
       q,
       0.0},
      // The corner end adds to the top and to the right face flows (both rules test exact
      // equality with the face); the node takes the top face's head.
      {"dead end at the corner",
       {{1.0, 0.0, 50.0, 50.0, 75.0},
        {1.0, 50.0, 75.0, 100.0, 100.0},
        {1.0, 100.0, 100.0, 70.0, 90.0}},
       3,
       2,
       {50.0, 0.0},
       -qCorner,
       qCorner,
       qCorner},
  };
}

TEST(SharedFacePoint, EachPieceJoinsTheFixedHeadOnce) {
  const RunOptions options = leftToRight();
  for (const FacePointCase& c : facePointCases()) {
    SCOPED_TRACE(c.name);
    SegmentTable segments = c.segments;
    const network::TinySegmentPass pass = network::removeTinySegments(segments, options.domainL);
    ASSERT_FALSE(pass.tooTiny.has_value());
    const NodeTable nodes = network::buildNodes(segments, options);
    ASSERT_EQ(nodes.boundaryNodes, c.boundaryNodes);
    ASSERT_EQ(nodes.internalNodes, static_cast<int>(c.heads.size()));
    expectEachPieceOncePerRow(segments, nodes, options);

    const Solved solved = solveAndTakeFaceFlows(segments, nodes, options, c.fractureCount);
    for (std::size_t r = 0; r < c.heads.size(); ++r) {
      EXPECT_NEAR(solved.heads[r], c.heads[r], 1e-9) << "node " << r;
    }
    EXPECT_NEAR(solved.flows.left, c.left, 1e-12);
    EXPECT_NEAR(solved.flows.right, c.right, 1e-12);
    EXPECT_NEAR(solved.flows.top, c.top, 1e-12);
    EXPECT_NEAR(solved.flows.bottom, 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace fracflow::dfn
