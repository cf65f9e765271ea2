// The run record: how each realization a run commits ended, one small JSON file per realization
// in the hidden folder .fracflow-run of the study ("0007.json"), for the report and any other
// reader that should not guess from file times and console text. A run first removes the
// records of the realizations it is to run, so that the folder never mixes the ends of this run
// with those of an earlier one; a realization without a record was not run (or the run was
// stopped before its turn).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/realization.hpp"
#include "io/temporary_files.hpp"

namespace fracflow::study {

inline constexpr std::string_view kRunRecordFolderName = ".fracflow-run";

std::filesystem::path runRecordPath(const std::filesystem::path& studyFolder,
                                    int realizationNumber);

// How one realization ended: reason and file only when it did not complete (the condition in
// a few words, and the file of the study that holds the rest: the non-convergence file of the
// solver that stopped, or else the network data file).
struct RealizationRecord {
  int realizationNumber = 0;
  app::RealizationEnd end = app::RealizationEnd::Completed;
  std::string reason;
  std::string file;
};

// One line of JSON:
//   {"realization": 2, "end": "run-ended", "reason": "...", "file": "NoConDFN.0002.txt"}
// with "end" one of "completed", "skipped", "run-ended"; reason and file left out when empty.
std::string formatRunRecord(const RealizationRecord& record);

// Removes the records of realizations first ... last (those a run is about to run); an Output
// error when one cannot be removed.
void clearRunRecords(const std::filesystem::path& studyFolder, int first, int last);

// Writes the record into the study's record folder (made when missing), under a temporary name
// renamed into place once whole.
void writeRunRecord(const std::filesystem::path& studyFolder, const RealizationRecord& record,
                    io::TemporaryFiles* temporaries);

}  // namespace fracflow::study
