// Part records: their text form, strict reading, and their place in the study folder.
#include "study/part_record.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "io/error.hpp"
#include "io/file_names.hpp"
#include "io/input_file.hpp"
#include "io/message_text.hpp"
#include "study/whole_file.hpp"

namespace fracflow::study {
namespace {

// The first line of a record is this text followed by the version number, as in "fracflow part 2".
constexpr std::string_view kMagic = "fracflow part ";
constexpr std::string_view kLastLine = "end of part";

// These are the ends parsePartRecord accepts on the "end" line. Each is matched against its
// endWord, so the three words must stay distinct.
constexpr std::array<app::RealizationEnd, 3> kEnds = {
    app::RealizationEnd::Completed, app::RealizationEnd::Skipped, app::RealizationEnd::RunEnded};

// Reads a record line by line, each refusal naming the file and the record line.
class RecordReader {
 public:
  // The reader only views text and fileName, so both must outlive it. position_ is the offset of
  // the next unread byte, and line_ is the number of the last line taken, which every refusal
  // reports.
  RecordReader(std::string_view text, std::string_view fileName)
      : text_(text), fileName_(fileName) {}

  // The rest of the next line after "key ".
  std::string_view field(std::string_view key) {
    const std::string_view line = nextLine();
    // A line that is only the key, or the key without a following space, is refused. An empty
    // value after "key " is accepted: "parameters " gives "".
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') {
      refuse("'" + std::string(key) + " ...'", line);
    }
    return line.substr(key.size() + 1);
  }

  long long number(std::string_view key) {
    const std::string_view digits = field(key);
    long long value = 0;
    // from_chars takes a leading minus sign but not a plus, so "-3" reaches the value check while
    // "+3" or "" fails parsing. Leading zeros are taken ("007" is 7), and trailing bytes such as
    // "7 " are refused by the end check.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0) {
      refuse("'" + std::string(key) + "' and a count", digits);
    }
    return value;
  }

  // A block of the given size followed by a line break.
  std::string_view block(std::size_t size) {
    // The size test comes first so the index is never past the text. With 10 bytes left, a size of
    // 10 is refused, since the line break needs an eleventh.
    if (text_.size() - position_ < size + 1 || text_[position_ + size] != '\n') {
      refuse(std::to_string(size) + " bytes and a line break",
             text_.substr(position_, std::min<std::size_t>(text_.size() - position_, 24)));
    }
    const std::string_view bytes = text_.substr(position_, size);
    position_ += size + 1;
    // This counts the closing line break and then each line break inside the block, so later
    // refusals still name the right line of the file.
    ++line_;
    for (const char c : bytes) line_ += c == '\n' ? 1 : 0;
    return bytes;
  }

  // Takes the next line when it is expected; else leaves it for the next read.
  bool tryLine(std::string_view expected) {
    // Unlike nextLine, a mismatch or a last line without a break is not an error and consumes
    // nothing, so the caller can try another form of the line.
    const std::size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos || text_.substr(position_, end - position_) != expected) {
      return false;
    }
    position_ = end + 1;
    ++line_;
    return true;
  }

  void expectLine(std::string_view expected) {
    const std::string_view line = nextLine();
    if (line != expected) refuse("'" + std::string(expected) + "'", line);
  }

  void expectEnd() {
    if (position_ != text_.size()) {
      // At most 24 bytes of what follows are shown.
      refuse("the end of the record", text_.substr(position_, 24));
    }
  }

  // line_ is the line just read; for a block, it is the line of its byte count.
  [[noreturn]] void refuse(const std::string& expected, std::string_view found) const {
    throw Error(ErrorKind::Input, std::string(fileName_) + ":" + std::to_string(line_) +
                                      ": not a part record of this fracflow: expected " + expected +
                                      ", found " + io::quotedToken(found));
  }

 private:
  std::string_view nextLine() {
    ++line_;
    // A last line without a line break is refused, so a record cut off mid-line never reads as
    // whole.
    const std::size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) refuse("a whole line", text_.substr(position_));
    const std::string_view line = text_.substr(position_, end - position_);
    position_ = end + 1;
    return line;
  }

  std::string_view text_;
  std::string_view fileName_;
  std::size_t position_ = 0;
  int line_ = 0;
};

}  // namespace

// A result-file name is built with an empty stem and its ".txt" is stripped, leaving the number as
// file names pad it: 7 gives "0007".
std::string fourDigits(int realizationNumber) {
  const std::string name = io::realizationFileName("", realizationNumber, io::Extension::Txt);
  return name.substr(0, name.size() - std::string_view(".txt").size());
}

std::filesystem::path partsFolder(const std::filesystem::path& studyFolder) {
  return studyFolder / kPartsFolderName;
}

std::filesystem::path partRecordPath(const std::filesystem::path& studyFolder,
                                     int realizationNumber) {
  return partsFolder(studyFolder) / (fourDigits(realizationNumber) + ".part");
}

// Completed breaks out of the switch to the shared return, so any value outside the three cases
// also reads as "completed".
std::string_view endWord(app::RealizationEnd end) {
  switch (end) {
    case app::RealizationEnd::Skipped:
      return "skipped";
    case app::RealizationEnd::RunEnded:
      return "run-ended";
    case app::RealizationEnd::Completed:
      break;
  }
  return "completed";
}

std::string parameterDigest(std::string_view parameterFileText) {
  // Each byte is XORed into the hash, which is then multiplied, over every byte of the text.
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a, 64 bits
  for (const char c : parameterFileText) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string digits(16, '0');
  // Digits are filled from the last one leftwards, one hex digit per 4 bits. The most significant
  // nibble ends up first, and the text always has 16 digits, zeros included.
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[static_cast<std::size_t>(i)] = kHex[hash & 15];
  return digits;
}

std::string resultOptions(const app::RunSetup& setup) {
  std::string words = "--solver ";
  // Any solver choice other than Direct is written as "iterative".
  words += setup.solver == solvers::SolverChoice::Direct ? "direct" : "iterative";
  if (setup.writeVtk) words += " --vtk";
  if (setup.writeBudget) words += " --budget";
  return words;
}

// The fields are written in the order parsePartRecord reads them. Each text follows its byte count
// on a line of its own and is closed by a line break: console "ab\n" becomes "console 3\nab\n\n".
std::string formatPartRecord(const PartRecord& record) {
  std::string text;
  text += kMagic;
  text += std::to_string(kPartRecordVersion) + "\n";
  text += "realization " + std::to_string(record.realizationNumber) + "\n";
  text += "end " + std::string(endWord(record.end)) + "\n";
  text += "parameters " + record.parameterDigest + "\n";
  text += "options " + record.options + "\n";
  text += "reason " + std::to_string(record.reason.size()) + "\n" + record.reason + "\n";
  text += "file " + std::to_string(record.file.size()) + "\n" + record.file + "\n";
  text += "console " + std::to_string(record.console.size()) + "\n" + record.console + "\n";
  text +=
      "diagnostics " + std::to_string(record.diagnostics.size()) + "\n" + record.diagnostics + "\n";
  text += kLastLine;
  text += "\n";
  return text;
}

PartRecord parsePartRecord(std::string_view text, std::string_view fileName) {
  RecordReader reader(text, fileName);
  PartRecord record;
  // A version-1 first line is taken when present. Otherwise the line must name the current
  // version, and any other version is refused.
  const bool previousVersion =
      reader.tryLine(std::string(kMagic) + std::to_string(kPartRecordVersion - 1));
  if (!previousVersion) reader.expectLine(std::string(kMagic) + std::to_string(kPartRecordVersion));
  const long long number = reader.number("realization");
  // The number must fit the four digits fourDigits writes.
  if (number < 1 || number > 9999) reader.refuse("a realization number", std::to_string(number));
  record.realizationNumber = static_cast<int>(number);
  const std::string_view end = reader.field("end");
  bool known = false;
  // known stays false when the word matches none of kEnds.
  for (const app::RealizationEnd candidate : kEnds) {
    if (end == endWord(candidate)) {
      record.end = candidate;
      known = true;
    }
  }
  if (!known) reader.refuse("completed, skipped or run-ended", end);
  record.parameterDigest = reader.field("parameters");
  // Version-1 records have no options, reason or file lines, so these fields stay empty.
  if (!previousVersion) {
    record.options = reader.field("options");
    record.reason = reader.block(static_cast<std::size_t>(reader.number("reason")));
    record.file = reader.block(static_cast<std::size_t>(reader.number("file")));
  }
  record.console = reader.block(static_cast<std::size_t>(reader.number("console")));
  record.diagnostics = reader.block(static_cast<std::size_t>(reader.number("diagnostics")));
  // The record must end with this line and nothing after it. A record with extra bytes, or one cut
  // short before this line, is refused.
  reader.expectLine(kLastLine);
  reader.expectEnd();
  return record;
}

void writePartRecord(const std::filesystem::path& studyFolder, const PartRecord& record,
                     io::TemporaryFiles* temporaries) {
  const std::filesystem::path folder = partsFolder(studyFolder);
  // The parts folder is made first, as the record is written inside it.
  makeFolder(folder);
  writeWholeFile({partRecordPath(studyFolder, record.realizationNumber), temporaries},
                 formatPartRecord(record));
}

std::optional<PartRecord> readPartRecord(const std::filesystem::path& studyFolder,
                                         int realizationNumber) {
  const std::filesystem::path path = partRecordPath(studyFolder, realizationNumber);
  std::error_code error;
  // symlink_status looks at a link itself. A broken link therefore counts as present and is handed
  // to readInputFile, rather than being taken for a missing record.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return std::nullopt;
  const io::InputText input = io::readInputFile(path.string());
  if (!input.text) throw Error(ErrorKind::Input, path.string() + ": " + input.reason);
  PartRecord record = parsePartRecord(*input.text, path.string());
  // A record whose own realization line disagrees with its file name is refused, so a file copied
  // under another number is never collected as that number.
  if (record.realizationNumber != realizationNumber) {
    throw Error(ErrorKind::Input, path.string() + ": holds realization " +
                                      std::to_string(record.realizationNumber) + ", not " +
                                      std::to_string(realizationNumber));
  }
  return record;
}

}  // namespace fracflow::study
