// The run driver: the banner, the parameter file, then the realizations one after another.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/realization_range.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"
#include "solvers/solver_choice.hpp"

namespace fracflow::app {

// Exit statuses of a run.
inline constexpr int kExitSuccess = 0;        // every realization ran to its end
inline constexpr int kExitRunIncomplete = 1;  // the run ended early or skipped a realization
inline constexpr int kExitBadInput = 2;       // the parameter file is missing, malformed or invalid

// Where a run reads and writes, and where its text goes.
struct RunSetup {
  io::TextStream& console;               // the console log
  std::ostream& diagnostics;             // notes for the user, "fracflow: ..." lines
  std::ostream* timingReport = nullptr;  // with --timings: the report of each realization
  std::filesystem::path folder{};        // the parameter and network files, and every output
  bool writeVtk = false;                 // --vtk: the ParaView files of each finished realization
  solvers::SolverChoice solver = solvers::SolverChoice::Iterative;  // --solver: both flows
  int jobs = 1;                                                     // --jobs: realizations at once
  std::optional<RealizationRange> realizations{};  // --realizations: only these (else all)
  // The run's registry of temporary files: every output file's temporary name is entered in
  // it, and the realizations it plans and completes.
  io::TemporaryFiles* temporaries = nullptr;
};

// Runs the simulation and returns the exit status. Output errors propagate as
// fracflow::Error. With a timing report stream, the phase timings and solver iterations of each
// realization are written to it when the realization ends; the console and the files are the
// same either way. With writeVtk, each realization that runs to its end also writes its ParaView
// files (the other files are the same either way). With a range of realizations, only those
// run (a range beyond numberruns is an Input error, raised before the first of them), and each
// leaves its part record for fracflow --collect (study/part_record.hpp) once its files are
// written.
int runSimulation(const RunSetup& setup);

void printBanner(io::TextStream& console);

}  // namespace fracflow::app
