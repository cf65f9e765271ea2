#include "dfn/budget.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace fracflow::dfn {
namespace {

// L (0, 5) at head 1 - A (3, 5) - R (10, 5) at head 0, conductances 0.01 on both sides; a well
// at A takes 0.001 out, so 0.01 (1 - hA) = 0.01 hA + 0.001 gives hA = 0.45: 0.0055 enters at
// L, 0.0045 leaves at R and 0.001 through the well.
TEST(DfnBudget, WellCountsAsOutflowAtItsNode) {
  RunOptions options;
  options.domainL = options.domainW = 10.0;
  options.sink = Switch::On;
  options.tol = 1e-9;
  const SegmentTable segments = {{3.0, 0.0, 5.0, 3.0, 5.0}, {7.0, 3.0, 5.0, 10.0, 5.0}};
  const NodeTable nodes{{{1.0, 0.0, 5.0}, {0.0, 10.0, 5.0}, {0.45, 3.0, 5.0}}, 2, 1};
  WellNodes well;
  well.sinkNodes = {2};
  well.sinkCount = 1;
  well.wellFlux = 0.001;
  const WaterBudget b =
      computeBudget(segments, nodes, findEndNodes(segments, nodes), well, options);
  EXPECT_NEAR(b.in, 0.0055, 1e-15);
  EXPECT_NEAR(b.out, 0.0055, 1e-15);
  EXPECT_TRUE(b.closes());
  // Σ x Q: 0.0045 leaves at x = 10, 0.001 at x = 3, 0.0055 enters at x = 0.
  EXPECT_NEAR(b.momentX, 0.045 + 0.003, 1e-15);
  EXPECT_NEAR(b.momentY, 5.0 * (0.0045 + 0.001 - 0.0055), 1e-15);
  // The right-hand side of A's row is 0.001 - 0.01 · 1: |b| = 0.009, one unknown.
  EXPECT_NEAR(b.explained, 1e-9 * 0.009 + 1e-9 * 0.011, 1e-20);
}

// Two crossing fractures (an X through the internal node (5, 5)) from the left face to the right
// one and from the bottom to the top, and a piece reaching no face: two clusters, one spanning
// both ways, and Snow's bound along x counting each piece by cos².
TEST(DfnBudget, ClustersAndSnowsBound) {
  RunOptions options;
  options.domainL = options.domainW = 10.0;
  const SegmentTable segments = {{1.0, 0.0, 5.0, 5.0, 5.0},
                                 {1.0, 5.0, 5.0, 10.0, 5.0},
                                 {2.0, 5.0, 0.0, 5.0, 5.0},
                                 {2.0, 5.0, 5.0, 5.0, 10.0},
                                 {4.0, 1.0, 1.0, 4.0, 5.0}};
  const NodeTable nodes{{{0.0, 0.0, 5.0},
                         {0.0, 10.0, 5.0},
                         {0.0, 5.0, 0.0},
                         {0.0, 5.0, 10.0},
                         {0.0, 5.0, 5.0},
                         {0.0, 1.0, 1.0},
                         {0.0, 4.0, 5.0}},
                        4,
                        3};
  const Connectivity c = findClusters(segments, nodes, findEndNodes(segments, nodes), options);
  EXPECT_EQ(c.clusters, 2);
  EXPECT_TRUE(c.spansLeftRight);
  EXPECT_TRUE(c.spansTopBottom);
  ASSERT_TRUE(c.isolatedShare.has_value());
  EXPECT_DOUBLE_EQ(*c.isolatedShare, 5.0 / 25.0);  // the piece from (1, 1) to (4, 5) is 5 long
  EXPECT_EQ(c.joinedPairs, 63u);
  // Along x: the horizontal pieces 1 · 10, the vertical ones nothing, the last 4 · 5 · (3/5)².
  EXPECT_DOUBLE_EQ(snowPermeability(segments, -1.0, 0.0, 100.0), (10.0 + 4.0 * 5.0 * 0.36) / 100);
  // Along y the gradient's size does not matter.
  EXPECT_DOUBLE_EQ(snowPermeability(segments, 0.0, 3.0, 100.0), (20.0 + 4.0 * 5.0 * 0.64) / 100);
}

}  // namespace
}  // namespace fracflow::dfn
