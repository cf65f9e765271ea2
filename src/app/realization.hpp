// One Monte-Carlo realization: what the caller gives it (its number, its folders, its console
// and diagnostics streams), its working state (random stream, file paths) and what it hands
// back. Everything a realization computes lives in its own tables, so realizations never share
// state beyond the read-only RunOptions: several may run at once, each with its own folders and
// streams.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/phase_timings.hpp"
#include "app/realization_log.hpp"
#include "grid/cell.hpp"
#include "io/file_names.hpp"
#include "io/output_target.hpp"
#include "io/pending_renames.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"
#include "network/node.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"
#include "random/random_stream.hpp"
#include "solvers/solve_report.hpp"
#include "solvers/solver_choice.hpp"
#include "transport/walk_end.hpp"

namespace fracflow::app {

// How a realization ended.
enum class RealizationEnd {
  Completed,  // every phase ran
  Skipped,    // the network data file was missing or unreadable; the run goes on
  RunEnded,   // a phase ended the whole run (tiny segment, no well node, no convergence)
};

// What ended the whole run in a realization.
enum class EndCause {
  None,          // the run goes on
  TinySegment,   // a segment at most 1e-9 x domainL long
  NoWellNode,    // the well catches no internal node
  IsolatedWell,  // the well lies in clusters that reach no face: the DFN system has no solution
  DfnSolve,      // the DFN flow solve did not converge (RealizationResult::minres says how)
  GridSolve,     // the grid flow solve did not converge (RealizationResult::bicg says how)
};

// The cause of an early end and its explanation in words a user can act on (see run_end.hpp):
// what happened, in a few words, and then the file that records it and what to change.
struct RunEnd {
  EndCause cause = EndCause::None;
  std::string condition;
  std::string advice;
  io::RealizationFile record = io::RealizationFile::NetworkData;  // the file to read

  // "realization N: the run ended: condition; advice"
  std::string explanation(int realizationNumber) const;
};

// What the caller gives a realization. The folders default to the working folder.
struct RealizationSetup {
  int realizationNumber = 1;
  io::TextStream& console;    // the realization's console lines
  std::ostream& diagnostics;  // notes for the user ("fracflow: ..." lines), never console text
  std::filesystem::path inputFolder{};   // holds Network_data.NNNN.txt
  std::filesystem::path outputFolder{};  // receives every file the realization writes
  PhaseTimings* timings = nullptr;       // set when the run reports its phase timings
  bool keepTables = false;               // hand the result tables back (RealizationTables)
  solvers::SolverChoice solver = solvers::SolverChoice::Iterative;  // of both flow systems
  io::TemporaryFiles* temporaries = nullptr;  // where its files' temporary names are entered
  // Run the grid flow on a second thread beside the DFN flow and walk, for a core that would
  // otherwise be idle. Everything it prints and writes comes out as in a run without it.
  bool overlapMethods = false;
  // Set while an earlier realization is unfinished: its files take their names in its turn.
  io::PendingRenames* pendingRenames = nullptr;
  // Write the water budget, connectivity and equivalent permeability (Budget.NNNN.txt).
  bool writeBudget = false;
};

// The working state of a running realization, handed to each phase.
struct Realization {
  explicit Realization(const RealizationSetup& given)
      : setup(given),
        realizationNumber(given.realizationNumber),
        console(given.console),
        random(random::RandomStream::forRealization(given.realizationNumber)) {}
  // A part run beside the rest of its realization, whose setup names the console and
  // diagnostics stream of its own log: its writes wait there too.
  Realization(const RealizationSetup& given, RealizationLog& log) : Realization(given) {
    partLog = &log;
  }

  const RealizationSetup& setup;
  int realizationNumber;
  io::TextStream& console;
  random::RandomStream random;
  RealizationLog* partLog = nullptr;  // set in a part run beside the rest

  // Where the realization writes file (in the output folder) or reads it (in the input folder).
  std::filesystem::path outputPath(io::RealizationFile file) const {
    return setup.outputFolder / io::realizationFileName(file, realizationNumber);
  }
  // The same path with the run's registry of temporary files, for writing it.
  io::OutputTarget outputTarget(io::RealizationFile file) const {
    return {outputPath(file), setup.temporaries, setup.pendingRenames};
  }
  std::filesystem::path inputPath(io::RealizationFile file) const {
    return setup.inputFolder / io::realizationFileName(file, realizationNumber);
  }

  // A note on the diagnostics stream, after what the console holds so far (so that the two
  // interleave in order when both go to one terminal).
  void diagnostic(std::string_view message) const;

  // Runs write on this realization now or, in a part run beside the rest, in its turn when the
  // part's log is spliced into the realization's (see RealizationLog). For writes that must come in
  // order with the console text and notes around them: a free-space check, a note, an error that
  // ends the run.
  void writeInTurn(DeferredWrite write) const;

  // Marks the end of a phase for the timing report (nothing when timings are off).
  void lap(Phase phase) const {
    if (setup.timings != nullptr) setup.timings->lap(phase);
  }
};

// The tables a realization leaves, for writers that come after it (only with keepTables; each
// part is filled as far as the realization got).
struct RealizationTables {
  SegmentTable segments;  // after the tiny-segment pass
  NodeTable nodes;        // with the solved heads once the DFN flow is solved
  bool nodeHeadsSolved = false;
  std::vector<int> backboneSegments;  // indices into segments, ascending (DFN flow ran)
  std::optional<CellTable> cells;     // the solved cells (grid flow ran and converged)
  // One stop per particle, in tracking order, once the walk ran.
  std::optional<std::vector<transport::ParticleStop>> networkParticles;
  std::optional<std::vector<transport::ParticleStop>> gridParticles;
};

struct RealizationResult {
  RealizationEnd end = RealizationEnd::Completed;
  std::optional<solvers::SolveReport> minres;  // when the DFN flow was solved
  std::optional<solvers::SolveReport> bicg;    // when the grid flow was solved
  RunEnd runEnd;             // when the run ended here: its cause and why, in words
  RealizationTables tables;  // empty unless keepTables
};

// Runs one realization from its header to its end: reads its network data file from the input
// folder, writes every file into the output folder, its console lines to setup.console and its
// notes to setup.diagnostics. With timings, each phase marks its end on them.
RealizationResult runRealization(const RunOptions& options, const RealizationSetup& setup);

// The two-line file written when a flow solver does not converge; method is "DFN" or "Grid".
void writeNonConvergenceFile(const io::OutputTarget& target, int realizationNumber,
                             std::string_view method);

}  // namespace fracflow::app
