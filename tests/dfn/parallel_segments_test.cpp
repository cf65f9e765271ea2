// Two segments joining the same pair of nodes carry water side by side: the network flow
// system must add their conductances, or the shared node leaks. Checked on networks taken
// through the tiny-segment pass and the node builder, against heads solved by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dfn/flow_system.hpp"
#include "dfn/node_heads.hpp"
#include "network/nodes.hpp"
#include "network/tiny_segments.hpp"
#include "solvers/dense_matrix.hpp"

namespace fracflow::dfn {
namespace {

double cond(double perm, double length) { return 0.01 * perm / length; }

// A 10 x 10 domain at head 1 on the top and left faces, 0 on the right and bottom.
RunOptions headsLeftAndTop(double left = 1.0, double top = 1.0, double right = 0.0) {
  RunOptions o;
  o.domainL = 10.0;
  o.domainW = 10.0;
  o.tf1 = o.tf2 = top;
  o.lf1 = o.lf2 = left;
  o.rf1 = o.rf2 = right;
  o.bf1 = o.bf2 = 0.0;
  o.maxit = 1000;
  o.tol = 1e-13;
  return o;
}

struct Network {
  SegmentTable segments;
  NodeTable nodes;
};

// The network phases up to the nodes: the tiny-segment pass, then the node table.
Network prepare(SegmentTable segments, const RunOptions& options) {
  const network::TinySegmentPass pass = network::removeTinySegments(segments, options.domainL);
  EXPECT_FALSE(pass.tooTiny.has_value());
  Network net{segments, network::buildNodes(segments, options)};
  return net;
}

// With every fixed head at 1 the heads are 1 everywhere: A·1 = b row by row. A row that
// counts a segment on the diagonal but not off it fails by that segment's conductance.
void expectConstantHeadsSolveEveryRow(const SegmentTable& segments, NodeTable nodes) {
  for (int p = 0; p < nodes.boundaryNodes; ++p) nodes.nodes[static_cast<std::size_t>(p)].head = 1;
  const solvers::LinearSystem system = assembleFlowSystem(segments, nodes, WellNodes{});
  const solvers::DenseMatrix A = solvers::toDense(system.A);
  for (int r = 0; r < A.n; ++r) {
    double sum = 0.0;
    double scale = 0.0;
    for (int c = 0; c < A.n; ++c) {
      sum += A.at(r, c);
      scale += std::fabs(A.at(r, c));
    }
    EXPECT_NEAR(sum, system.b[static_cast<std::size_t>(r)], 1e-14 * scale) << "row " << r;
  }
}

std::vector<double> solve(const SegmentTable& segments, NodeTable& nodes,
                          const RunOptions& options) {
  std::ostringstream quiet;
  io::TextStream console(quiet);
  const solvers::LinearSystem system = assembleFlowSystem(segments, nodes, WellNodes{});
  EXPECT_TRUE(solveHeads(system, nodes, options, console).converged());
  std::vector<double> heads;
  for (int r = 0; r < nodes.internalNodes; ++r) {
    heads.push_back(nodes.nodes[static_cast<std::size_t>(nodes.boundaryNodes + r)].head);
  }
  return heads;
}

// Three fractures cross in a triangle with one tiny side (2e-6 long, inside the nodes'
// relative window): A along y = 5, B from (1, 10) through T = (4, 7) to (10, 1), crossing A
// at P = (6, 5), and C from T to A at P' = (6.000002, 5). The tiny pass removes PP' and
// stretches A's right piece onto P; P' is merged into the node at P, so B's piece TP and C's
// piece TP' both join T and P.
TEST(ParallelSegments, TinyTriangleLeavesTwoSegmentsBetweenTwoNodesThatConserveWater) {
  const RunOptions options = headsLeftAndTop();
  const double px = 6.000002;
  Network net = prepare({{1.0, 0.0, 5.0, 6.0, 5.0},
                         {1.0, 6.0, 5.0, px, 5.0},
                         {1.0, px, 5.0, 10.0, 5.0},
                         {2.0, 1.0, 10.0, 4.0, 7.0},
                         {2.0, 4.0, 7.0, 6.0, 5.0},
                         {2.0, 6.0, 5.0, 10.0, 1.0},
                         {3.0, 4.0, 7.0, px, 5.0}},
                        options);
  ASSERT_EQ(net.segments.size(), 6u);
  ASSERT_EQ(net.nodes.boundaryNodes, 4);
  ASSERT_EQ(net.nodes.internalNodes, 2);  // P (6, 5), then T (4, 7)
  expectConstantHeadsSolveEveryRow(net.segments, net.nodes);

  // By hand: T joins the top face (B, 3√2 long) and P twice; P joins the left face (A, 6),
  // the right face twice (A, 4; B, 4√2) and T.
  const double cTop = cond(2.0, 3.0 * std::sqrt(2.0));
  const double cLeft = cond(1.0, 6.0);
  const double cRight = cond(1.0, 4.0) + cond(2.0, 4.0 * std::sqrt(2.0));
  const double g = cond(2.0, 2.0 * std::sqrt(2.0)) + cond(3.0, std::hypot(px - 4.0, 2.0));
  // T: cTop (1 - hT) + g (hP - hT) = 0; P: cLeft (1 - hP) - cRight hP + g (hT - hP) = 0.
  const double hP = (cLeft + g * cTop / (cTop + g)) / (cLeft + cRight + g - g * g / (cTop + g));
  const double hT = (cTop + g * hP) / (cTop + g);

  const std::vector<double> heads = solve(net.segments, net.nodes, options);
  EXPECT_NEAR(heads[0], hP, 1e-10);
  EXPECT_NEAR(heads[1], hT, 1e-10);
  // Water in through the left and top faces leaves through the right face.
  const double in = cLeft * (1.0 - heads[0]) + cTop * (1.0 - heads[1]);
  const double out = cRight * heads[0];
  EXPECT_NEAR(in, out, 1e-10 * out);
}

// L (0, 5) - A (3, 5) = B (6, 5) - R (10, 5), A and B joined by two segments (perm 3 and 9,
// both 3 long): the pair passes 0.01 + 0.03 per unit head drop.
TEST(ParallelSegments, TwoSegmentsOnOnePairCarryTheSumOfTheirFlows) {
  const RunOptions options = headsLeftAndTop(1.0, 0.0, 0.0);
  Network net = prepare({{3.0, 0.0, 5.0, 3.0, 5.0},
                         {3.0, 3.0, 5.0, 6.0, 5.0},
                         {9.0, 6.0, 5.0, 3.0, 5.0},
                         {8.0, 6.0, 5.0, 10.0, 5.0}},
                        options);
  ASSERT_EQ(net.nodes.internalNodes, 2);
  expectConstantHeadsSolveEveryRow(net.segments, net.nodes);
  // In series: 0.01, 0.04 and 0.02; the flow is 1 / (100 + 25 + 50) = 1 / 175.
  const double q = 1.0 / 175.0;
  const std::vector<double> heads = solve(net.segments, net.nodes, options);
  EXPECT_NEAR(heads[0], 1.0 - q / 0.01, 1e-12);
  EXPECT_NEAR(heads[1], q / 0.02, 1e-12);
}

}  // namespace
}  // namespace fracflow::dfn
