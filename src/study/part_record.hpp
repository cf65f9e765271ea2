// The record a run of part of a study (--realizations) leaves for each realization it commits,
// so that --collect can later assemble the console log and the exit status of the whole study:
// the realization's console section, how it ended and its notes on standard error. Records
// live in a hidden folder of the study, one small versioned text file per realization.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/realization.hpp"
#include "app/run.hpp"
#include "io/temporary_files.hpp"

namespace fracflow::study {

// The hidden folder of the study that holds the records, and the record of one realization
// in it (".fracflow-parts/0007.part").
inline constexpr std::string_view kPartsFolderName = ".fracflow-parts";
std::filesystem::path partsFolder(const std::filesystem::path& studyFolder);
std::filesystem::path partRecordPath(const std::filesystem::path& studyFolder,
                                     int realizationNumber);

// Written on the first line of every record. A reader takes this version and the one before
// it, which had no options line (its options read as empty).
inline constexpr int kPartRecordVersion = 2;

struct PartRecord {
  int realizationNumber = 0;
  app::RealizationEnd end = app::RealizationEnd::Completed;
  std::string parameterDigest;  // of the parameter file the realization ran with
  std::string options;          // the command-line options it ran with (resultOptions)
  std::string console;          // its console section, header included, byte for byte
  std::string diagnostics;      // what it wrote to standard error ("fracflow: ..." lines)
  std::string reason;           // when it did not complete: why, in a few words
  std::string file;             // and the file of the study that tells more
};

// A fingerprint of the parameter file's bytes (64-bit FNV-1a, 16 hex digits): records made
// with another parameter file are not collected together.
std::string parameterDigest(std::string_view parameterFileText);

// The command-line options of setup that change what a realization leaves, as words
// ("--solver iterative", "--solver direct --vtk --budget"; an option that is not set is left
// out): tasks of one study must agree on them.
std::string resultOptions(const app::RunSetup& setup);

// The record as text:
//   fracflow part 2
//   realization 7
//   end completed | skipped | run-ended
//   parameters 0123456789abcdef
//   options --solver iterative
//   reason <byte count>
//   <that many bytes>
//   file <byte count>
//   <that many bytes>
//   console <byte count>
//   <that many bytes>
//   diagnostics <byte count>
//   <that many bytes>
//   end of part
// Byte counts let the texts hold anything; the last line shows the record is whole.
std::string formatPartRecord(const PartRecord& record);

// Reads a record; an Input error "fileName: what was expected, found what" when the text is
// not a whole record of this version.
PartRecord parsePartRecord(std::string_view text, std::string_view fileName);

// Writes the record of record.realizationNumber into the study's parts folder (made when
// missing) under a temporary name, renamed into place once complete, so that a task killed
// while writing never leaves half a record. Output errors name the file.
void writePartRecord(const std::filesystem::path& studyFolder, const PartRecord& record,
                     io::TemporaryFiles* temporaries = nullptr);

// The record of the realization, nullopt when there is none; an Input error when the file
// cannot be read or is not a record.
std::optional<PartRecord> readPartRecord(const std::filesystem::path& studyFolder,
                                         int realizationNumber);

// "0007": the realization's number as every file name of the study writes it.
std::string fourDigits(int realizationNumber);

// The words of the "end" line.
std::string_view endWord(app::RealizationEnd end);

}  // namespace fracflow::study
