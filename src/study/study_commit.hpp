// The commit of a study: its realizations taken in realization order, each written out as a run
// of one realization after another leaves it (the rest of its console text and notes, its
// ParaView series, its timing report and its records), and at the end the ParaView series, the
// end line and the exit status. The running study feeds it each realization in its turn;
// --collect feeds it the part records, its console going into console.txt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/phase_timings.hpp"
#include "app/vtk_files.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"
#include "study/run_record.hpp"
#include "study/study_end.hpp"

namespace fracflow::study {

// What the part record of each realization says besides the realization itself, for a run of
// part of a study (--realizations).
struct PartRecordStamp {
  std::string parameterDigest;  // parameterDigest of the parameter file
  std::string options;          // resultOptions of the run
};

// Where a commit writes, and what it writes besides the text and the end.
struct CommitSetup {
  io::TextStream& console;
  std::ostream& diagnostics;
  std::filesystem::path folder;            // the study folder as given (empty: the current one)
  std::ostream* timingReport = nullptr;    // --timings: the report of each realization
  std::ostream* timingJson = nullptr;      // --timings-json: its record, a line of JSON
  bool writeRunRecords = false;            // the run record of each realization
  std::optional<PartRecordStamp> parts{};  // and its part record
  // The series files rewritten after each realization that adds to them, so that each stays
  // valid when a run stops; else written once, by finish.
  bool seriesAfterEach = false;
  io::TemporaryFiles* temporaries = nullptr;  // the run's registry, when there is one
};

// A realization in its turn.
struct CommittedRealization {
  RealizationRecord record;  // its number and how it ended
  std::string_view console;  // all its console text
  std::string_view notes;    // all its notes (standard error)
  // The bytes of each already handed on while it ran; the commit hands on the rest.
  std::size_t consoleHandedOn = 0;
  std::size_t notesHandedOn = 0;
  app::VtkDataSets vtk{};                     // its ParaView data sets in the study folder
  std::optional<app::TimingRecord> timing{};  // with --timings or --timings-json
};

class StudyCommit {
 public:
  explicit StudyCommit(const CommitSetup& setup) : setup_(setup) {}
  StudyCommit(const StudyCommit&) = delete;
  StudyCommit& operator=(const StudyCommit&) = delete;

  // The next realization in order; none may come after one that ended the run. Output errors
  // name the file.
  void add(const CommittedRealization& realization);

  // The realizations of each ParaView series so far.
  const app::VtkSeries& series() const { return series_; }

  // After the last realization: the series files not yet written, the end line on diagnostics
  // when the study did not complete, and the exit status.
  int finish();

 private:
  void writeSeries();
  void writeTimings(const app::TimingRecord& record);

  const CommitSetup setup_;
  StudyEnd end_;
  app::VtkSeries series_;
  app::VtkDataSets seriesToWrite_;  // the series that gained a realization since written
};

}  // namespace fracflow::study
