// The start of a run: everything before the first realization.
#include "app/run.hpp"

#include <string>
#include <utility>

#include "app/earlier_results.hpp"
#include "app/run_end.hpp"
#include "grid/grid_geometry.hpp"
#include "io/error.hpp"
#include "options/parameter_file.hpp"
#include "options/study_checks.hpp"

namespace fracflow::app {
namespace {

// Reads and checks the parameter file, fixes which realizations a run takes, and hands a finished
// realization's tables to the ParaView writer. startRun goes in a set order: banner, read, the
// model's validation message, value refusal, derived cell sizes, size refusal, the range, the
// notes, and only then the plan in the temporary-file registry. A validation message ends the run
// quietly with kExitBadInput and no options. An unreadable file, a refused study or a range beyond
// numberruns throws an Input error instead. rangeText shows a range as "3" or "2-5".
std::string rangeText(const RealizationRange& range) {
  return range.first == range.last ? std::to_string(range.first)
                                   : std::to_string(range.first) + "-" + std::to_string(range.last);
}

// The tables of a finished realization as the ParaView writer takes them.
VtkTables vtkTablesOf(const RealizationTables& tables) {
  VtkTables vtk;
  vtk.segments = &tables.segments;
  vtk.nodes = &tables.nodes;
  vtk.nodeHeadsSolved = tables.nodeHeadsSolved;
  vtk.backboneSegments = &tables.backboneSegments;
  // Absent optional tables become null pointers, so writeVtkDataSets skips the data sets they
  // feed. The other pointers refer into the result and hold only while it lives.
  vtk.cells = tables.cells ? &*tables.cells : nullptr;
  vtk.networkParticles = tables.networkParticles ? &*tables.networkParticles : nullptr;
  return vtk;
}

}  // namespace

VtkDataSets writeRealizationVtk(const std::filesystem::path& folder, int realizationNumber,
                                const RealizationResult& result, const RunOptions& options,
                                io::TemporaryFiles* temporaries) {
  // The grid geometry is built again from the run options on every call. The returned flags say
  // which data sets were written.
  return writeVtkDataSets(folder, realizationNumber, vtkTablesOf(result.tables),
                          grid::GridGeometry::fromOptions(options), temporaries);
}

void printBanner(io::TextStream& console) {
  // Two rows of 78 stars above the text and two below, then an empty line.
  const std::string stars(78, '*');
  console.line(stars);
  console.line(stars);
  console.line("***** This code is designed to generate stochastic fracture networks and *****");
  console.line("***** to compute flow and particle breakthrough curves via two different *****");
  console.line("***** approaches. The first approach is the discrete fracture network    *****");
  console.line("***** (DFN) method and the second approach is the fracture continuum     *****");
  console.line("***** (grid-based) method that employs mapping techniques to evaluate    *****");
  console.line("***** fracture continuum properties on a rectangular grid. Particles move*****");
  console.line("***** by pure advection process in individual fractures.                 *****");
  console.line(stars);
  console.line(stars);
  console.line();
}

RunStart startRun(const RunSetup& setup) {
  io::TextStream& console = setup.console;
  printBanner(console);
  // The file is read from the run's folder under its fixed name. An empty folder gives the bare
  // name, which is then taken relative to the working directory.
  const std::string parameterFile = (setup.folder / options::kParameterFileName).string();
  std::string reason;
  std::optional<options::ParameterFile> loaded = options::readParameterFile(parameterFile, &reason);
  if (!loaded) {
    // The model's cannot-open message still reaches the console first. The Input error then
    // carries the path and the reason readParameterFile gave.
    console.line(options::kCannotOpenMessage);
    throw Error(ErrorKind::Input, parameterFile + ": " + reason);
  }
  // This is the model's own wording for bad input. It is printed and the run ends with
  // kExitBadInput and empty options, without throwing.
  if (const auto message = options::validationMessage(*loaded)) {
    console.line(*message);
    return RunStart{std::nullopt, kExitBadInput, {}};
  }
  RunOptions& runOptions = loaded->options;
  if (const auto refusal = options::studyValueRefusal(runOptions, parameterFile)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  // The size check below sees the options after the cell sizes are derived. The value check above
  // sees them as read.
  options::deriveCellSizes(runOptions);
  if (const auto refusal = options::studySizeRefusal(runOptions, parameterFile)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  // Without --realizations the run takes all of them: numberruns 10 gives realizations 1 to 10.
  const RealizationRange range =
      setup.realizations.value_or(RealizationRange{1, runOptions.numberruns});
  if (setup.realizations && range.last > runOptions.numberruns) {
    throw Error(ErrorKind::Input, "--realizations " + rangeText(range) + ": " + parameterFile +
                                      " has numberruns " + std::to_string(runOptions.numberruns) +
                                      ", realizations 1 to " +
                                      std::to_string(runOptions.numberruns));
  }
  if (const auto note = solverSettingsNote(runOptions)) {
    // The console is flushed before each note, so the note follows the text already printed.
    console.flushThrough();
    setup.diagnostics << "fracflow: " << *note << '\n';
  }
  if (const auto note =
          earlierResultsNote(runOptions, {setup.writeVtk, setup.writeBudget},
                             setup.folder.empty() ? "." : setup.folder, setup.realizations)) {
    console.flushThrough();
    setup.diagnostics << "fracflow: " << *note << '\n';
  }

  // Realizations are planned only after every check has passed, so a run that ends above plans
  // none.
  if (setup.temporaries != nullptr) setup.temporaries->planRealizations(range.first, range.last);
  return RunStart{std::move(runOptions), kExitSuccess, range};
}

}  // namespace fracflow::app
