// The rules of a study's end.
#include "study/study_end.hpp"

#include "core/exit_status.hpp"
#include "io/file_names.hpp"

namespace fracflow::study {

// Skipped numbers are kept in the order they come. A RunEnded record is stored whole, so its
// reason and file can be named later.
void StudyEnd::add(const RealizationRecord& record) {
  if (record.end == app::RealizationEnd::Skipped) skipped_.push_back(record.realizationNumber);
  if (record.end == app::RealizationEnd::RunEnded) endedBy_ = record;
}

int StudyEnd::exitStatus() const {
  // Any skip or an early end makes the run incomplete. Only a run with neither returns
  // kExitSuccess.
  return endedBy_ || !skipped_.empty() ? kExitRunIncomplete : kExitSuccess;
}

std::optional<std::string> StudyEnd::endLine(const std::filesystem::path& folder) const {
  if (exitStatus() == kExitSuccess) return std::nullopt;
  std::string line = "fracflow: the run did not complete: ";
  // An early end takes precedence: skips before it are not named in the line.
  if (endedBy_) {
    line += "realization " + std::to_string(endedBy_->realizationNumber) + " ended it";
    if (!endedBy_->reason.empty()) line += ": " + endedBy_->reason;
    // With an empty folder, the file name is shown on its own.
    if (!endedBy_->file.empty()) line += " (see " + (folder / endedBy_->file).string() + ")";
  } else if (skipped_.size() == 1) {
    line += "realization " + std::to_string(skipped_.front()) +
            " was skipped, its network data file " +
            (folder / io::realizationFileName(io::RealizationFile::NetworkData, skipped_.front()))
                .string() +
            " could not be read (see above)";
  } else {
    line += "realizations";
    for (std::size_t i = 0; i < skipped_.size(); ++i) {
      // For example, skips of 3, 7 and 9 give "realizations 3, 7, 9 were skipped".
      line += (i == 0 ? " " : ", ") + std::to_string(skipped_[i]);
    }
    line += " were skipped, their network data files could not be read (see above)";
  }
  return line + "\n";
}

}  // namespace fracflow::study
