// The run driver.
#include "app/run.hpp"

#include <sstream>
#include <string>

#include "app/earlier_results.hpp"
#include "app/phase_timings.hpp"
#include "app/realization.hpp"
#include "app/run_end.hpp"
#include "app/vtk_files.hpp"
#include "io/error.hpp"
#include "io/input_file.hpp"
#include "options/parameter_file.hpp"
#include "options/study_checks.hpp"
#include "study/part_record.hpp"

namespace fracflow::app {
namespace {

// The tables of a finished realization as the ParaView writer takes them.
VtkTables vtkTablesOf(const RealizationTables& tables) {
  VtkTables vtk;
  vtk.segments = &tables.segments;
  vtk.nodes = &tables.nodes;
  vtk.nodeHeadsSolved = tables.nodeHeadsSolved;
  vtk.backboneSegments = &tables.backboneSegments;
  vtk.cells = tables.cells ? &*tables.cells : nullptr;
  vtk.networkParticles = tables.networkParticles ? &*tables.networkParticles : nullptr;
  return vtk;
}

std::string rangeText(const RealizationRange& range) {
  return range.first == range.last ? std::to_string(range.first)
                                   : std::to_string(range.first) + "-" + std::to_string(range.last);
}

}  // namespace

void printBanner(io::TextStream& console) {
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

int runSimulation(const RunSetup& setup) {
  io::TextStream& console = setup.console;
  printBanner(console);
  const std::string parameterFile = (setup.folder / options::kParameterFileName).string();
  std::string reason;
  std::optional<options::ParameterFile> loaded = options::readParameterFile(parameterFile, &reason);
  if (!loaded) {
    console.line(options::kCannotOpenMessage);
    throw Error(ErrorKind::Input, parameterFile + ": " + reason);
  }
  if (const auto message = options::validationMessage(*loaded)) {
    console.line(*message);
    return kExitBadInput;
  }
  RunOptions& runOptions = loaded->options;
  if (const auto refusal = options::studyValueRefusal(runOptions, parameterFile)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  options::deriveCellSizes(runOptions);
  if (const auto refusal = options::studySizeRefusal(runOptions, parameterFile)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  const RealizationRange range =
      setup.realizations.value_or(RealizationRange{1, runOptions.numberruns});
  if (setup.realizations && range.last > runOptions.numberruns) {
    throw Error(ErrorKind::Input, "--realizations " + rangeText(range) + ": " + parameterFile +
                                      " has numberruns " + std::to_string(runOptions.numberruns) +
                                      ", realizations 1 to " +
                                      std::to_string(runOptions.numberruns));
  }
  if (const auto note = solverSettingsNote(runOptions)) {
    console.flush();
    console.sink().flush();
    setup.diagnostics << "fracflow: " << *note << '\n';
  }
  if (const auto note =
          earlierResultsNote(runOptions, setup.writeVtk, setup.folder.empty() ? "." : setup.folder,
                             setup.realizations)) {
    console.flush();
    console.sink().flush();
    setup.diagnostics << "fracflow: " << *note << '\n';
  }

  if (setup.temporaries != nullptr) setup.temporaries->planRealizations(range.first, range.last);

  // A run of part of the study leaves a record of each realization for --collect, made with
  // this parameter file: its console section and notes are gathered, then passed on whole.
  const bool recordParts = setup.realizations.has_value();
  const std::string digest =
      recordParts ? study::parameterDigest(io::readInputFile(parameterFile).text.value_or(""))
                  : std::string();

  int status = kExitSuccess;
  PhaseTimings timings;
  VtkSeries vtkSeries;
  for (int number = range.first; number <= range.last; ++number) {
    timings.start();
    std::ostringstream sectionText;
    std::ostringstream notes;
    io::TextStream section(sectionText);
    const RealizationSetup realization{number,
                                       recordParts ? section : console,
                                       recordParts ? notes : setup.diagnostics,
                                       setup.folder,
                                       setup.folder,
                                       setup.timingReport ? &timings : nullptr,
                                       setup.writeVtk,
                                       setup.solver,
                                       setup.temporaries};
    const RealizationResult result = runRealization(runOptions, realization);
    if (recordParts) {
      section.flush();
      console.write(sectionText.str());
      console.flush();
      console.sink().flush();
      setup.diagnostics << notes.str();
    }
    if (setup.writeVtk && result.end == RealizationEnd::Completed) {
      writeVtkFiles(setup.folder.empty() ? "." : setup.folder, number, vtkTablesOf(result.tables),
                    grid::GridGeometry::fromOptions(runOptions), vtkSeries, setup.temporaries);
    }
    if (setup.timingReport) {
      timings.finish();
      // After the console lines of the realization, when both go to one terminal.
      console.flush();
      console.sink().flush();
      io::TextStream report(*setup.timingReport);
      writeTimingReport(report, timings, SolverIterations{result.minres, result.bicg}, number);
      setup.timingReport->flush();
    }
    if (recordParts) {
      study::writePartRecord(setup.folder.empty() ? "." : setup.folder,
                             {number, result.end, digest, sectionText.str(), notes.str()},
                             setup.temporaries);
    }
    if (result.end == RealizationEnd::RunEnded) return kExitRunIncomplete;
    if (result.end == RealizationEnd::Skipped) status = kExitRunIncomplete;
    if (setup.temporaries != nullptr) setup.temporaries->realizationCompleted(number);
  }
  return status;
}

}  // namespace fracflow::app
