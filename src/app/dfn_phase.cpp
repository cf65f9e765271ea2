// The DFN flow, step by step.
#include "app/dfn_phase.hpp"

#include "app/available_memory.hpp"
#include "app/direct_solve_report.hpp"
#include "app/run_end.hpp"
#include "dfn/backbone_selection.hpp"
#include "dfn/end_heads.hpp"
#include "dfn/face_flows.hpp"
#include "dfn/flow_files.hpp"
#include "dfn/flow_system.hpp"
#include "dfn/node_heads.hpp"
#include "network/segment_plot.hpp"
#include "solvers/system_dump.hpp"

namespace fracflow::app {

using io::RealizationFile;

std::optional<dfn::WellNodes> runWellStep(const RunOptions& options, const NodeTable& nodes,
                                          io::TextStream& console) {
  // wellCatchesNoNode judges the found nodes against the options, so an empty set need not end the
  // run when the well is switched off.
  dfn::WellNodes well = dfn::findWellNodes(nodes, options, console);
  if (dfn::wellCatchesNoNode(well, options)) {
    console.line(dfn::kNoWellNodeMessage);
    return std::nullopt;
  }
  return well;
}

DfnFlow runDfnFlow(const RunOptions& options, Realization& realization,
                   const SegmentTable& segments, NodeTable& nodes, const dfn::WellNodes& well,
                   int fractureCount) {
  DfnFlow flow;
  {
    // The system lives from assembly to the end of the solve.
    const solvers::LinearSystem system = dfn::assembleFlowSystem(segments, nodes, well);
    // The dumps are written before the isolated-well check and the solve, so they exist even when
    // the solve fails. Their notes go through realization.diagnostic.
    if (options.dfnfl == Switch::On) {
      solvers::writeSystemDumps(
          realization.outputTarget(RealizationFile::DfnMatrix), system.A,
          realization.outputTarget(RealizationFile::DfnRhs), system.b,
          {"dfnfl", 56, [&](const std::string& note) { realization.diagnostic(note); }});
    }
    // The system has no solution when the well takes water out where no face feeds it; the
    // solver cannot say so (MINRES may even report convergence), so the graph says it first.
    flow.isolatedWell = dfn::findIsolatedWellNodes(system.A, nodes, well);
    // Isolated well nodes are only noted here; the solve still runs, and the solver's own report
    // decides whether the run goes on.
    if (!flow.isolatedWell.wellNodes.empty()) {
      realization.diagnostic(explainIsolatedWell(realization.realizationNumber, flow.isolatedWell,
                                                 nodes, well.sinkCount));
    }
    // This lap takes in the dumps and the isolated-well search as well as the assembly.
    realization.lap(Phase::DfnAssembly);
    // The direct path laps before showing its report, so printing the notes is not timed as the
    // solve. The iterative path prints progress during solveHeads and laps after it.
    if (realization.setup.solver == solvers::SolverChoice::Direct) {
      const solvers::DirectReport direct =
          dfn::solveHeadsDirect(system, nodes, options, availableMemoryBytes());
      realization.lap(Phase::Minres);
      flow.solve = showDirectSolve(direct, "DFN flow", options.tol, realization);
    } else {
      flow.solve = dfn::solveHeads(system, nodes, options, realization.console);
      realization.lap(Phase::Minres);
    }
    // On non-convergence only NoConDfn is written, and the flow is returned without a backbone or
    // face flows. Leaving the block also frees the system.
    if (!flow.solve.converged()) {
      writeNonConvergenceFile(realization.outputTarget(RealizationFile::NoConDfn),
                              realization.realizationNumber, "DFN");
      return flow;
    }
  }

  // The lambda keeps the end heads alive only as long as the backbone search needs them.
  flow.backbone = [&] {
    const dfn::EndHeads heads = dfn::findEndHeads(segments, nodes);
    return dfn::findBackbone(segments, heads, options, fractureCount, realization.console);
  }();
  if (options.bbone == Switch::On) {
    network::writeSegmentPlot(realization.outputTarget(RealizationFile::Backbone),
                              flow.backbone.segments);
  }
  if (options.dfndt == Switch::On) {
    dfn::writeHeadFile(realization.outputTarget(RealizationFile::DfnHeads), nodes);
    dfn::writeFlowDataFile(realization.outputTarget(RealizationFile::FlowData), flow.backbone);
  }
  // The face flows come from the backbone alone, so they are computed after the optional plot and
  // file writes.
  flow.faceFlows = dfn::computeFaceFlows(flow.backbone, options);
  // This lap covers the backbone search, its plot, the head and flow-data files, and the face
  // flows.
  realization.lap(Phase::BackboneFiles);
  return flow;
}

}  // namespace fracflow::app
