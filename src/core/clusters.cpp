// Union-find and the summary of the clusters it leaves.
#include "core/clusters.hpp"

#include <numeric>
#include <utility>

namespace fracflow {

// Every element starts as its own root, with a set size of 1.
DisjointSets::DisjointSets(std::size_t n) : parent_(n), setSize_(n, 1) {
  std::iota(parent_.begin(), parent_.end(), std::size_t{0});
}

std::size_t DisjointSets::find(std::size_t e) {
  while (parent_[e] != e) {
    // Path halving: each visited element is repointed to its grandparent, so later finds along
    // this path take about half the steps; the loop stops at the root, the only element that is
    // its own parent.
    parent_[e] = parent_[parent_[e]];
    e = parent_[e];
  }
  return e;
}

void DisjointSets::join(std::size_t a, std::size_t b) {
  a = find(a);
  b = find(b);
  if (a == b) return;
  // Union by size: the smaller set's root hangs under the larger's, e.g. sets of 3 and 5 become
  // one set of 8 under the 5's root, which keeps the trees shallow.
  if (setSize_[a] < setSize_[b]) std::swap(a, b);
  parent_[b] = a;
  setSize_[a] += setSize_[b];
}

Connectivity summarizeClusters(DisjointSets& sets, const std::vector<unsigned>& faces,
                               const std::vector<double>& weight) {
  const std::size_t n = sets.size();
  std::vector<unsigned> clusterFaces(n, 0);
  // Each root gathers the faces of all its members, so a cluster reaches a face when any of its
  // members does.
  for (std::size_t e = 0; e < n; ++e) clusterFaces[sets.find(e)] |= faces[e];
  Connectivity c;
  double total = 0.0;
  double isolated = 0.0;
  for (std::size_t e = 0; e < n; ++e) {
    const std::size_t root = sets.find(e);
    if (root == e) ++c.clusters;
    total += weight[e];
    // Only weight whose whole cluster reaches no face counts as isolated.
    if (clusterFaces[root] == 0) isolated += weight[e];
  }
  for (std::size_t e = 0; e < n; ++e) {
    if (sets.find(e) != e) continue;
    for (std::size_t k = 0; k < kFacePairs.size(); ++k) {
      // A pair counts only when a single cluster holds both of its face bits.
      if ((clusterFaces[e] & kFacePairs[k].faces) == kFacePairs[k].faces) c.joinedPairs |= 1u << k;
    }
  }
  c.spansLeftRight = (c.joinedPairs & 1u) != 0;
  c.spansTopBottom = (c.joinedPairs & 2u) != 0;
  // With zero total weight, isolatedShare stays empty instead of dividing by zero.
  if (total > 0.0) c.isolatedShare = isolated / total;
  return c;
}

}  // namespace fracflow
