// Well nodes that no fixed head can feed: those in a part of the network flow system that
// reaches no face of the domain. The well takes water out there and nothing brings it in, so
// the system has no solution, whatever an iterative solver later reports.
#pragma once

#include <vector>

#include "dfn/well_nodes.hpp"
#include "network/node.hpp"
#include "solvers/csr_matrix.hpp"

namespace fracflow::dfn {

struct IsolatedWell {
  std::vector<int> wellNodes;  // node indices of the well nodes in such parts, ascending
  int clusters = 0;            // parts that hold them
  int clusterNodes = 0;        // internal nodes of those parts
};

// Searches the matrix graph of the assembled system A (row and column r: internal node r) for
// its parts that no row holds to a fixed head (solvers::findFloatingComponents), and returns
// the well nodes in them. Empty when the well takes nothing out (no well node, or a zero flux).
IsolatedWell findIsolatedWellNodes(const solvers::CsrMatrix& A, const NodeTable& nodes,
                                   const WellNodes& well);

}  // namespace fracflow::dfn
