// One realization, phase by phase, in the fixed order of the simulation.
#include "app/realization.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "app/budget_phase.hpp"
#include "app/concurrent_grid_flow.hpp"
#include "app/dfn_phase.hpp"
#include "app/grid_phase.hpp"
#include "app/network_phase.hpp"
#include "app/run_end.hpp"
#include "dfn/flow_files.hpp"
#include "grid/flow_files.hpp"
#include "io/input_file.hpp"
#include "io/output_file.hpp"
#include "transport/grid_transport.hpp"
#include "transport/network_transport.hpp"

namespace fracflow::app {
namespace {

using io::RealizationFile;

void printHeader(io::TextStream& console, int realizationNumber) {
  const std::string slashes(65, '/');
  console.line();
  console.line();
  console.line(slashes);
  console.line();
  console.line("STARTING THE SIMULATIONS FOR MONTE-CARLO RELIAZATION NUMBER = ", realizationNumber);
  console.line();
  console.line(slashes);
  console.line();
}

// Ends the whole run in this realization: the explanation goes to the diagnostics stream, after
// the console's own line, and the result keeps the cause.
RealizationResult endRun(RealizationResult result, const Realization& realization, RunEnd end) {
  realization.diagnostic(end.explanation(realization.realizationNumber));
  result.end = RealizationEnd::RunEnded;
  result.runEnd = std::move(end);
  return result;
}

}  // namespace

void Realization::diagnostic(std::string_view message) const {
  console.flushThrough();
  setup.diagnostics << "fracflow: " << message << '\n';
}

void Realization::writeInTurn(DeferredWrite write) const {
  if (partLog != nullptr) {
    partLog->later(std::move(write));
  } else {
    write(*this);
  }
}

void writeNonConvergenceFile(const io::OutputTarget& target, int realizationNumber,
                             std::string_view method) {
  io::OutputFile file(target);
  file.line(realizationNumber);
  file.line("Realization number ", realizationNumber, " did not converge for ", method,
            " flow solution");
  file.close();
}

RealizationResult runRealization(const RunOptions& options, const RealizationSetup& setup) {
  Realization realization(setup);
  io::TextStream& console = realization.console;
  RealizationResult result;
  RealizationTables& kept = result.tables;
  RealizationBudget budget;

  // 1. The header.
  printHeader(console, realization.realizationNumber);

  // 2. The network data file of this realization.
  const std::string networkFileName = realization.inputPath(RealizationFile::NetworkData).string();
  const io::InputText networkFile = io::readInputFile(networkFileName);
  if (!networkFile.text) {
    console.line("Could not open the Network Data file");
    realization.diagnostic(networkFileName + ": " + networkFile.reason + "; realization skipped");
    result.end = RealizationEnd::Skipped;
    return result;
  }

  // 3. Fractures, segments and nodes.
  NetworkPhaseResult networkPhase =
      runNetworkPhase(options, realization, *networkFile.text, networkFileName);
  if (networkPhase.runEnd) return endRun(std::move(result), realization, *networkPhase.runEnd);
  if (networkPhase.skipped) {
    result.end = RealizationEnd::Skipped;
    return result;
  }
  Network& network = networkPhase.network;
  if (setup.keepTables) {
    kept.segments = network.segments;
    kept.nodes = network.nodes;
  }

  // 4. Well nodes, whatever dfncp is.
  const std::optional<dfn::WellNodes> well = runWellStep(options, network.nodes, console);
  realization.lap(Phase::Well);
  if (!well)
    return endRun(std::move(result), realization, explainNoWellNode(network.nodes, options));

  // With overlapMethods, step 9's grid flow starts now on a second thread: it reads only the
  // options and its own copy of the segments, and holds its output back for its turn. Leaving
  // early drops it.
  std::optional<ConcurrentGridFlow> gridBeside;
  if (setup.overlapMethods && options.dfncp == Switch::On && options.grdcp == Switch::On) {
    gridBeside.emplace(options, setup, network.segments);
  }

  if (options.dfncp == Switch::On) {
    // 5. DFN flow: system, MINRES, backbone and its files, face flows.
    const DfnFlow dfn = runDfnFlow(options, realization, network.segments, network.nodes, *well,
                                   network.fractureCount);
    result.minres = dfn.solve;
    if (!dfn.solve.converged()) {
      const std::filesystem::path noCon = realization.outputPath(RealizationFile::NoConDfn);
      return endRun(
          std::move(result), realization,
          dfn.isolatedWell.wellNodes.empty()
              ? explainSolveEnd("DFN", dfn.solve, noCon, options)
              : explainIsolatedWellEnd(dfn.isolatedWell, well->sinkCount, dfn.solve, noCon));
    }
    if (setup.keepTables) {
      kept.nodes = network.nodes;
      kept.nodeHeadsSolved = true;
      kept.backboneSegments = dfn.backbone.segmentIndex;
    }
    budget.dfn = budgetNetworkFlow(options, realization, network.segments, network.nodes, *well,
                                   dfn, budget.kSnow);

    // 6. Particles on the backbone.
    std::optional<int> injectionSegments;
    if (options.dfntr == Switch::On) {
      transport::ParticleWalks walks = transport::trackNetworkParticles(
          options, dfn.backbone, realization.random, console,
          realization.outputTarget(RealizationFile::LastLocations),
          realization.outputTarget(RealizationFile::DfnCurve), setup.keepTables);
      realization.lap(Phase::DfnTransport);
      injectionSegments = walks.injectionCount;
      if (setup.keepTables) kept.networkParticles = std::move(walks.stops);
    }

    // 7. The DFN flow file: the face flows and, after a walk, how many segments injected.
    dfn::writeFlowFile(realization.outputTarget(RealizationFile::DfnFlow), dfn.faceFlows,
                       network.nodes, injectionSegments);
    realization.lap(Phase::BackboneFiles);
  }

  // 8. The grid takes the segment list over, whatever the switches.
  SegmentTable gridSegments = std::move(network.segments);
  if (options.grdcp != Switch::On) {
    if (setup.writeBudget) {
      writeBudgetFile(realization.outputTarget(RealizationFile::Budget), options, budget);
    }
    return result;
  }

  // 9. Grid flow: mapping, system, BiCG, head file, face flows (or, when it ran beside the
  // DFN part, what it printed and wrote, given out now).
  GridFlow grid = gridBeside ? gridBeside->finish(realization)
                             : runGridFlow(options, realization, std::move(gridSegments));
  result.bicg = grid.solve;
  if (!grid.solve.converged()) {
    return endRun(std::move(result), realization,
                  explainSolveEnd("grid", grid.solve,
                                  realization.outputPath(RealizationFile::NoConGrid), options));
  }

  // 10. The grid flow file, and with --budget the budget of both methods.
  grid::writeFlowFile(realization.outputTarget(RealizationFile::GridFlow), grid.faceFlows,
                      grid.cells);
  budget.grid = budgetGridFlow(options, realization, grid);
  if (setup.writeBudget) {
    writeBudgetFile(realization.outputTarget(RealizationFile::Budget), options, budget);
  }
  realization.lap(Phase::GridFiles);

  // 11. Particles on the grid, on the stream as the network walk left it.
  if (options.grdtr == Switch::On) {
    transport::ParticleWalks walks = transport::trackGridParticles(
        options, grid.cells, realization.random, console,
        realization.outputTarget(RealizationFile::GridCurve), setup.keepTables);
    realization.lap(Phase::GridTransport);
    if (setup.keepTables) kept.gridParticles = std::move(walks.stops);
  }
  if (setup.keepTables) kept.cells = std::move(grid.cells);
  return result;
}

}  // namespace fracflow::app
