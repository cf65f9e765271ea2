// Why a run ended early, in words a user can act on. Each condition that ends a run has its
// explanation here (a RunEnd), written to the realization's diagnostics stream when it happens
// and kept in the realization's result, so that a summary at the end of the run can repeat its
// condition.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/realization.hpp"
#include "dfn/isolated_well.hpp"
#include "network/node.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"
#include "solvers/solve_report.hpp"

namespace fracflow::app {

// Segment `id` (of the table after clipping and reordering) is at most 1e-9 domainL long.
RunEnd explainTinySegment(int id, const Segment& segment);

// The well catches no internal node: where the nearest one lies and how wide the well square
// would have to be to catch it.
RunEnd explainNoWellNode(const NodeTable& nodes, const RunOptions& options);

// Found before the DFN solve: the well takes water out of fracture clusters that reach no
// face of the domain, so the flow system has no solution. Said whether or not the solver
// then stops: an iterative one can still report convergence on such a system.
std::string explainIsolatedWell(int realizationNumber, const dfn::IsolatedWell& isolated,
                                const NodeTable& nodes, int sinkCount);

// The DFN solve of such a system ended the run; the report of the solve that stopped, and the
// file the failure path wrote.
RunEnd explainIsolatedWellEnd(const dfn::IsolatedWell& isolated, int sinkCount,
                              const solvers::SolveReport& report,
                              const std::filesystem::path& file);

// A flow solve that did not converge: an iterative solver stopped at maxit without meeting
// tol, or a direct solve left a residual above tol or found no solution. method is "DFN" or
// "grid", file the non-convergence file it wrote.
RunEnd explainSolveEnd(std::string_view method, const solvers::SolveReport& report,
                       const std::filesystem::path& file, const RunOptions& options);

// A note before the first realization when tol or maxit is 0 or below: no solve can then
// normally meet the tolerance.
std::optional<std::string> solverSettingsNote(const RunOptions& options);

}  // namespace fracflow::app
