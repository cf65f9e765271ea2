// The grid flow solve.
#include "grid/cell_heads.hpp"

#include <cstddef>
#include <vector>

#include "solvers/solver_console.hpp"

namespace fracflow::grid {

solvers::SolveReport solveHeads(const solvers::LinearSystem& system, CellTable& table,
                                const RunOptions& options, io::TextStream& console) {
  // The system holds internal heads only: row r is cell boundaryCells + r. The solve starts from
  // an all-zero guess.
  std::vector<double> solution(system.b.size(), 0.0);
  const solvers::SolveReport report = solvers::solveBiCGOnConsole(
      system.A, system.b, solution, options.maxit, options.tol, console);
  // When the solve does not converge, the table keeps its previous heads and only the report is
  // returned.
  if (!report.converged()) return report;
  for (std::size_t r = 0; r < solution.size(); ++r) {
    table.cells[static_cast<std::size_t>(table.boundaryCells) + r].head = solution[r];
  }
  return report;
}

solvers::DirectReport solveHeadsDirect(const solvers::LinearSystem& system, CellTable& table,
                                       const RunOptions& options, double memoryLimitBytes) {
  std::vector<double> solution(system.b.size(), 0.0);
  // The direct solve takes the same tolerance plus a memory limit, and returns its heads in the
  // same row order.
  const solvers::DirectReport report =
      solvers::solveDirect(system.A, system.b, solution, {options.tol, memoryLimitBytes});
  // As with the iterative solve, heads are written only on convergence.
  if (!report.converged()) return report;
  for (std::size_t r = 0; r < solution.size(); ++r) {
    table.cells[static_cast<std::size_t>(table.boundaryCells) + r].head = solution[r];
  }
  return report;
}

}  // namespace fracflow::grid
