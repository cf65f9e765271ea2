// The run record's files: JSON text, their folder, and clearing them for a new run.
#include "study/run_record.hpp"

#include <system_error>

#include "io/error.hpp"
#include "study/part_record.hpp"
#include "study/whole_file.hpp"

namespace fracflow::study {
namespace {

// text as a JSON string: quotes and backslashes escaped, control bytes as \u00XX; other bytes
// as they are (the texts are UTF-8 or plain ASCII).
std::string jsonString(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace

std::filesystem::path runRecordPath(const std::filesystem::path& studyFolder,
                                    int realizationNumber) {
  return studyFolder / kRunRecordFolderName / (fourDigits(realizationNumber) + ".json");
}

std::string formatRunRecord(const RealizationRecord& record) {
  std::string text = "{\"realization\": " + std::to_string(record.realizationNumber) +
                     ", \"end\": " + jsonString(endWord(record.end));
  if (!record.reason.empty()) text += ", \"reason\": " + jsonString(record.reason);
  if (!record.file.empty()) text += ", \"file\": " + jsonString(record.file);
  return text + "}\n";
}

void clearRunRecords(const std::filesystem::path& studyFolder, int first, int last) {
  for (int number = first; number <= last; ++number) {
    const std::filesystem::path path = runRecordPath(studyFolder, number);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
      throw Error(
          ErrorKind::Output,
          path.string() + ": cannot remove the record of an earlier run (" + error.message() + ")");
    }
  }
}

void writeRunRecord(const std::filesystem::path& studyFolder, const RealizationRecord& record,
                    io::TemporaryFiles* temporaries) {
  const std::filesystem::path folder = studyFolder / kRunRecordFolderName;
  makeFolder(folder);
  writeWholeFile({runRecordPath(studyFolder, record.realizationNumber), temporaries},
                 formatRunRecord(record));
}

}  // namespace fracflow::study
