// The well against the parts of the flow system that reach no fixed head.
#include "dfn/isolated_well.hpp"

#include <cstddef>

#include "io/check.hpp"
#include "solvers/floating_components.hpp"

namespace fracflow::dfn {

IsolatedWell findIsolatedWellNodes(const solvers::CsrMatrix& A, const NodeTable& nodes,
                                   const WellNodes& well) {
  IsolatedWell isolated;
  // With no well node or a zero flux the well removes nothing, so the graph is not searched and
  // the result stays empty.
  if (well.sinkNodes.empty() || well.wellFlux == 0.0) return isolated;
  FRACFLOW_CHECK(A.n == nodes.internalNodes);
  const solvers::FloatingComponents floating = solvers::findFloatingComponents(A);
  // When every part reaches a fixed head, no well node can be isolated.
  if (floating.count == 0) return isolated;

  std::vector<char> holdsWell(static_cast<std::size_t>(floating.count), 0);
  for (const int q : well.sinkNodes) {
    // componentOf is indexed by row, so the node index is shifted down by boundaryNodes; a
    // negative entry marks a part held to a fixed head.
    const int component = floating.componentOf[static_cast<std::size_t>(q - nodes.boundaryNodes)];
    if (component < 0) continue;
    isolated.wellNodes.push_back(q);
    char& holds = holdsWell[static_cast<std::size_t>(component)];
    // Each part counts once, on the first well node found in it.
    if (holds == 0) ++isolated.clusters;
    holds = 1;
  }
  for (const int component : floating.componentOf) {
    if (component >= 0 && holdsWell[static_cast<std::size_t>(component)] != 0) {
      ++isolated.clusterNodes;
    }
  }
  return isolated;
}

}  // namespace fracflow::dfn
