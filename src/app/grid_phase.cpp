// The grid flow, step by step.
#include "app/grid_phase.hpp"

#include <memory>
#include <utility>

#include "app/available_memory.hpp"
#include "app/direct_solve_report.hpp"
#include "grid/cell_heads.hpp"
#include "grid/cell_index.hpp"
#include "grid/face_flows.hpp"
#include "grid/flow_files.hpp"
#include "grid/flow_system.hpp"
#include "grid/fracture_continuum.hpp"
#include "solvers/system_dump.hpp"

namespace fracflow::app {

using io::RealizationFile;

GridFlow runGridFlow(const RunOptions& options, Realization& realization,
                     SegmentTable gridSegments) {
  // ConcurrentGridFlow calls these two steps apart, running the solve on its thread and the file
  // writes in finish.
  GridFlow flow = solveGridFlow(options, realization, std::move(gridSegments));
  writeGridFlowFiles(options, realization, flow);
  return flow;
}

GridFlow solveGridFlow(const RunOptions& options, Realization& realization,
                       SegmentTable gridSegments) {
  GridFlow flow;
  const grid::GridGeometry geometry = grid::GridGeometry::fromOptions(options);
  flow.cells = grid::mapFractureContinuum(geometry, grid::FaceHeads::fromOptions(options),
                                          std::move(gridSegments), realization.console);
  // The index is built once and shared by the assembly and the face-flow computation.
  const grid::CellIndex index(flow.cells.cells, geometry.cellx, geometry.celly, geometry.cellSizeX,
                              geometry.cellSizeY);
  realization.lap(Phase::GridMapping);
  {
    // The system lives from assembly to the end of the solve, or until its dumps are written
    // when they wait for their turn.
    const auto system = std::make_shared<const solvers::LinearSystem>(
        grid::assembleFlowSystem(flow.cells, geometry, index));
    if (options.grdfl == Switch::On) {
      // The lambda captures the shared_ptr by value, and the inner [&] captures at, which is valid
      // for the length of the call.
      realization.writeInTurn([system](const Realization& at) {
        solvers::writeSystemDumps(
            at.outputTarget(RealizationFile::GridMatrix), system->A,
            at.outputTarget(RealizationFile::GridRhs), system->b,
            {"grdfl", 61, [&](const std::string& note) { at.diagnostic(note); }});
      });
    }
    realization.lap(Phase::GridAssembly);
    // The laps follow the DFN ordering: the direct path laps before its report, the iterative path
    // after its own progress output.
    if (realization.setup.solver == solvers::SolverChoice::Direct) {
      const solvers::DirectReport direct =
          grid::solveHeadsDirect(*system, flow.cells, options, availableMemoryBytes());
      realization.lap(Phase::Bicg);
      flow.solve = showDirectSolve(direct, "grid flow", options.tol, realization);
    } else {
      flow.solve = grid::solveHeads(*system, flow.cells, options, realization.console);
      realization.lap(Phase::Bicg);
    }
    // Face flows are skipped on non-convergence, and writeGridFlowFiles then writes NoConGrid.
    // Unlike the DFN flow, the file is written in that step, so in the concurrent case it waits
    // for finish.
    if (!flow.solve.converged()) return flow;
  }
  flow.faceFlows = grid::computeFaceFlows(flow.cells, geometry, index);
  return flow;
}

void writeGridFlowFiles(const RunOptions& options, const Realization& realization,
                        const GridFlow& flow) {
  // A non-converged flow writes only NoConGrid and no head file.
  if (!flow.solve.converged()) {
    writeNonConvergenceFile(realization.outputTarget(RealizationFile::NoConGrid),
                            realization.realizationNumber, "Grid");
    return;
  }
  if (options.grddt == Switch::On) {
    grid::writeHeadFile(realization.outputTarget(RealizationFile::GridHeads), flow.cells);
  }
}

}  // namespace fracflow::app
