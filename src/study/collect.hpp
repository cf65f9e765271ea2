// fracflow --collect: after the tasks of a job array have run parts of a study
// (--realizations), assembles in the study folder what a sequential run of the whole study
// leaves: console.txt holding its console log byte for byte, exactly its result files, and its
// exit status. The realizations a sequential run would not have reached (after one that ended
// the run) keep their files in a side folder; nothing an array task wrote is deleted.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

namespace fracflow::study {

inline constexpr std::string_view kConsoleFileName = "console.txt";

// When the study cannot be collected (a record is missing, was made with another parameter
// file or other command-line options than most, or the study was collected already), the exit
// status is kExitNotCollected (core/exit_status.hpp) and the folder is left unchanged.

// Collects the study in studyFolder, with notes and refusals on diagnostics (and, when the
// sequential run does not complete, its end line, by the rules of the running study). Returns the
// exit status of a sequential run of the study (0, 1 for a skipped realization or an early end, 2
// for a parameter file the run refuses) or kExitNotCollected. Reads the parameter file as a run
// does: an input problem raises the same Input error. A file that cannot be written or moved
// raises an Output error (main answers kExitNotCollected): until console.txt is written nothing
// has changed, and after it, collecting again completes the work.
int collectStudy(const std::filesystem::path& studyFolder, std::ostream& diagnostics);

}  // namespace fracflow::study
