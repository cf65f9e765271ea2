// The network flow solve.
#include "dfn/node_heads.hpp"

#include <cstddef>
#include <vector>

#include "dfn/start_vector.hpp"
#include "solvers/solver_console.hpp"

namespace fracflow::dfn {

solvers::SolveReport solveHeads(const solvers::LinearSystem& system, NodeTable& nodes,
                                const RunOptions& options, io::TextStream& console) {
  // The iteration starts from startVector's guess, built from the current node table and the
  // options.
  std::vector<double> x = startVector(nodes, options);
  const solvers::SolveReport report =
      solvers::solveMINRESOnConsole(system.A, system.b, x, options.maxit, options.tol, console);
  // On failure the node heads are not written, so the table keeps its earlier heads, and the
  // caller reads the report.
  if (!report.converged()) return report;
  // Solution entry r belongs to internal node r, which is stored after the boundary nodes; with 10
  // boundary nodes, x[0] goes to node 10.
  for (int r = 0; r < nodes.internalNodes; ++r) {
    nodes.nodes[static_cast<std::size_t>(nodes.boundaryNodes + r)].head =
        x[static_cast<std::size_t>(r)];
  }
  return report;
}

solvers::DirectReport solveHeadsDirect(const solvers::LinearSystem& system, NodeTable& nodes,
                                       const RunOptions& options, double memoryLimitBytes) {
  std::vector<double> x = startVector(nodes, options);
  const solvers::DirectReport report =
      solvers::solveDirect(system.A, system.b, x, {options.tol, memoryLimitBytes});
  // The direct path follows the same rule: heads are copied in only when the solve converged.
  if (!report.converged()) return report;
  for (int r = 0; r < nodes.internalNodes; ++r) {
    nodes.nodes[static_cast<std::size_t>(nodes.boundaryNodes + r)].head =
        x[static_cast<std::size_t>(r)];
  }
  return report;
}

}  // namespace fracflow::dfn
