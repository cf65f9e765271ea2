// How a study ends, from the ends of its realizations in realization order: the exit status
// and the line that says why a run did not complete. One set of rules for the running study,
// which adds each realization as it commits it, and for --collect, which adds those of the
// part records.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "study/run_record.hpp"

namespace fracflow::study {

class StudyEnd {
 public:
  // The next realization in order; none may come after one that ended the run.
  void add(const RealizationRecord& record);

  // A realization ended the run: no later one is reached.
  bool ended() const { return endedBy_.has_value(); }

  // kExitSuccess, or kExitRunIncomplete after a skip or an early end.
  int exitStatus() const;

  // When the study did not complete: "fracflow: the run did not complete: " and why, naming
  // the files to read in folder (as given on the command line), with its line break.
  std::optional<std::string> endLine(const std::filesystem::path& folder) const;

 private:
  std::vector<int> skipped_;
  std::optional<RealizationRecord> endedBy_;
};

}  // namespace fracflow::study
