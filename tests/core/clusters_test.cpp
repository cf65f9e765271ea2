#include "core/clusters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace fracflow {
namespace {

TEST(Clusters, FacesOfAPoint) {
  EXPECT_EQ(facesAt(5.0, 10.0, 20.0, 10.0), kTopFaceBit);
  EXPECT_EQ(facesAt(20.0, 3.0, 20.0, 10.0), kRightFaceBit);
  EXPECT_EQ(facesAt(0.0, 0.0, 20.0, 10.0), kBottomFaceBit | kLeftFaceBit);
  EXPECT_EQ(facesAt(1e-300, 1e-300, 20.0, 10.0), 0u);
}

TEST(Clusters, SummaryOfHandMadeClusters) {
  constexpr unsigned T = kTopFaceBit, R = kRightFaceBit, B = kBottomFaceBit, L = kLeftFaceBit;
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> joins;
    std::vector<unsigned> faces;
    std::vector<double> weight;
    int clusters;
    bool leftRight;
    bool topBottom;
    double isolatedShare;
    unsigned joinedPairs;  // bits in the order of kFacePairs
  };
  const Case cases[] = {
      // 0-1-2 from left to right; 3 alone, reaching nothing.
      {"chain and isolated", {{0, 1}, {1, 2}}, {L, 0, R, 0}, {1, 1, 1, 3}, 2, true, false, 0.5, 1u},
      // Two clusters, left-top and bottom-right: no span, two corner pairs.
      {"two corners",
       {{0, 1}, {2, 3}},
       {L, T, B, R},
       {1, 1, 1, 1},
       2,
       false,
       false,
       0.0,
       (1u << 2) | (1u << 5)},
      // One element at a corner of the domain joins the two faces it lies on.
      {"corner element", {}, {T | R}, {2}, 1, false, false, 0.0, 1u << 3},
      // Everything joined, all four faces: every pair.
      {"all faces", {{0, 1}, {2, 3}, {1, 2}}, {T, R, B, L}, {1, 1, 1, 1}, 1, true, true, 0.0, 63u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisjointSets sets(c.faces.size());
    for (const auto& [a, b] : c.joins)
      sets.join(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    const Connectivity s = summarizeClusters(sets, c.faces, c.weight);
    EXPECT_EQ(s.clusters, c.clusters);
    EXPECT_EQ(s.spansLeftRight, c.leftRight);
    EXPECT_EQ(s.spansTopBottom, c.topBottom);
    ASSERT_TRUE(s.isolatedShare.has_value());
    EXPECT_DOUBLE_EQ(*s.isolatedShare, c.isolatedShare);
    EXPECT_EQ(s.joinedPairs, c.joinedPairs);
  }
}

TEST(Clusters, NoWeightLeavesTheIsolatedShareUndefined) {
  DisjointSets none(0);
  const Connectivity s = summarizeClusters(none, {}, {});
  EXPECT_EQ(s.clusters, 0);
  EXPECT_FALSE(s.isolatedShare.has_value());
}

}  // namespace
}  // namespace fracflow
