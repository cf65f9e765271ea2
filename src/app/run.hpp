// The start of a run: the banner, the parameter file and its checks, the range of
// realizations and the notes before the first of them; and what a run hands the writers that
// come after a realization. The realizations themselves are run by study::runStudy.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/realization.hpp"
#include "app/realization_range.hpp"
#include "app/vtk_files.hpp"
#include "core/exit_status.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"
#include "solvers/solver_choice.hpp"

namespace fracflow::app {

// Where a run reads and writes, and where its text goes.
struct RunSetup {
  io::TextStream& console;               // the console log
  std::ostream& diagnostics;             // notes for the user, "fracflow: ..." lines
  std::ostream* timingReport = nullptr;  // with --timings: the report of each realization
  std::ostream* timingJson = nullptr;    // with --timings-json: its record, a line of JSON
  std::filesystem::path folder{};        // the parameter and network files, and every output
  bool writeVtk = false;                 // --vtk: the ParaView files of each finished realization
  bool writeBudget = false;  // --budget: Budget.NNNN.txt of each realization whose flows ran
  solvers::SolverChoice solver = solvers::SolverChoice::Iterative;  // --solver: both flows
  int jobs = 1;                                                     // --jobs: realizations at once
  std::optional<RealizationRange> realizations{};  // --realizations: only these (else all)
  bool showProgress = false;  // a progress line on the diagnostics stream (a terminal)
  // The run's registry of temporary files: every output file's temporary name is entered in
  // it, and the realizations it plans and completes.
  io::TemporaryFiles* temporaries = nullptr;

  bool wantsTimings() const { return timingReport != nullptr || timingJson != nullptr; }
};

// A run once its parameter file is read: its options and the realizations to run, or the exit
// status it ends with before any realization (options empty).
struct RunStart {
  std::optional<RunOptions> options;
  int exitStatus = kExitSuccess;
  RealizationRange range{};
};

// Prints the banner, reads and checks the parameter file (its messages on the console, as
// the model has them) and the range of realizations, and writes the notes before the first
// realization to the diagnostics stream. A file that cannot be read, a study that cannot be
// held and a range beyond numberruns raise an Input error.
RunStart startRun(const RunSetup& setup);

// With --vtk: the ParaView data sets of a realization that ran to its end (its result holds
// its tables); which ones were written.
VtkDataSets writeRealizationVtk(const std::filesystem::path& folder, int realizationNumber,
                                const RealizationResult& result, const RunOptions& options,
                                io::TemporaryFiles* temporaries);

void printBanner(io::TextStream& console);

}  // namespace fracflow::app
