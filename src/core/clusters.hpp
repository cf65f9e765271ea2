// Clusters of a flow method's pieces (network segments or grid cells) and which faces of the
// domain each reaches: the connectivity both methods report in the budget file.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace fracflow {

// The faces of the domain as bits of a set.
inline constexpr unsigned kTopFaceBit = 1u;
inline constexpr unsigned kRightFaceBit = 2u;
inline constexpr unsigned kBottomFaceBit = 4u;
inline constexpr unsigned kLeftFaceBit = 8u;

// The faces a point of the domain [0, domainL] × [0, domainW] lies on (exact comparisons).
inline unsigned facesAt(double x, double y, double domainL, double domainW) {
  unsigned faces = 0;
  if (y == domainW) faces |= kTopFaceBit;
  if (x == domainL) faces |= kRightFaceBit;
  if (y == 0.0) faces |= kBottomFaceBit;
  if (x == 0.0) faces |= kLeftFaceBit;
  return faces;
}

// The six pairs of faces a cluster can join, in the order the budget file lists them.
struct FacePair {
  unsigned faces;
  std::string_view name;
};
inline constexpr std::array<FacePair, 6> kFacePairs = {{
    {kLeftFaceBit | kRightFaceBit, "left-right"},
    {kTopFaceBit | kBottomFaceBit, "top-bottom"},
    {kTopFaceBit | kLeftFaceBit, "top-left"},
    {kTopFaceBit | kRightFaceBit, "top-right"},
    {kBottomFaceBit | kLeftFaceBit, "bottom-left"},
    {kBottomFaceBit | kRightFaceBit, "bottom-right"},
}};

// Union-find over elements 0 … n − 1 (by size, with path halving).
class DisjointSets {
 public:
  explicit DisjointSets(std::size_t n);
  std::size_t find(std::size_t e);
  void join(std::size_t a, std::size_t b);
  std::size_t size() const { return parent_.size(); }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> setSize_;
};

struct Connectivity {
  int clusters = 0;
  bool spansLeftRight = false;
  bool spansTopBottom = false;
  // The weight (network length, or cell count) in clusters that reach no face, over the
  // whole weight; none when there is no weight at all.
  std::optional<double> isolatedShare;
  // Bit k set when some cluster reaches both faces of kFacePairs[k].
  unsigned joinedPairs = 0;
};

// Sums up the clusters of sets: element e reaches the faces faces[e] and weighs weight[e].
Connectivity summarizeClusters(DisjointSets& sets, const std::vector<unsigned>& faces,
                               const std::vector<double>& weight);

}  // namespace fracflow
