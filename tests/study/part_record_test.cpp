// Part records: the stored text form, reading it back, and the refusals of anything else.
#include "study/part_record.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/error.hpp"
#include "support/expect_error.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {

using app::RealizationEnd;
using study::PartRecord;

// Options takes one line. Reason, file, console and diagnostics are each stored as name, byte
// count, line break, bytes and one more break, in that order rather than the initializer's: "a
// segment too tiny" counts 18, "line\n" counts 5 and so leaves a blank line.
TEST(PartRecord, StoredFormIsFixed) {
  // Records outlive the program that wrote them (an array may be collected by a newer build):
  // this is version 2 byte for byte, and version 1 (no options line) still reads.
  const PartRecord record{
      7,        RealizationEnd::RunEnded, "00000000000000ff",   "--solver direct --vtk",
      "line\n", "fracflow: why\n",        "a segment too tiny", "Network_data.0007.txt"};
  EXPECT_EQ(study::formatPartRecord(record),
            "fracflow part 2\nrealization 7\nend run-ended\nparameters 00000000000000ff\n"
            "options --solver direct --vtk\nreason 18\na segment too tiny\n"
            "file 21\nNetwork_data.0007.txt\n"
            "console 5\nline\n\ndiagnostics 14\nfracflow: why\n\nend of part\n");
  // A version 1 record has no options, reason or file lines, and parsing leaves those fields
  // empty.
  const PartRecord first = study::parsePartRecord(
      "fracflow part 1\nrealization 7\nend run-ended\nparameters 00000000000000ff\n"
      "console 5\nline\n\ndiagnostics 14\nfracflow: why\n\nend of part\n",
      "0007.part");
  EXPECT_EQ(first.options, "");
  EXPECT_EQ(first.reason, "");
  EXPECT_EQ(first.console, "line\n");
  EXPECT_EQ(first.diagnostics, "fracflow: why\n");
  // The record's name is the number padded to four digits, inside the study's .fracflow-parts
  // folder.
  EXPECT_EQ(study::partRecordPath("study", 7),
            std::filesystem::path("study/.fracflow-parts/0007.part"));
  // FNV-1a of the empty text is its offset basis; of "a" the published value.
  EXPECT_EQ(study::parameterDigest(""), "cbf29ce484222325");
  EXPECT_EQ(study::parameterDigest("a"), "af63dc4c8601ec8c");
}

TEST(PartRecord, ReadsBackWhateverTheTextsHold) {
  // Counts rather than separators delimit the texts. So leading breaks, a missing final break, a
  // NUL, CR LF, a 0xff byte and diagnostics holding the closing line itself all read back
  // unchanged.
  const PartRecord records[] = {
      {1, RealizationEnd::Completed, "0123456789abcdef", "", "", "", "", ""},
      {2, RealizationEnd::Skipped, "0123456789abcdef", "--solver iterative", "\n\nno final break",
       "a\nb\n", "", ""},
      {100, RealizationEnd::RunEnded, "x", "--solver direct",
       std::string("nul \0 and \r\n\xff", 14), "end of part\n", "why\nnot", "NoConGrd.0100.txt"},
  };
  for (const PartRecord& record : records) {
    SCOPED_TRACE(record.realizationNumber);
    // Parsing checks only the text; the name given serves the messages and is not compared with
    // the number inside.
    const PartRecord back = study::parsePartRecord(study::formatPartRecord(record), "0001.part");
    EXPECT_EQ(back.realizationNumber, record.realizationNumber);
    EXPECT_EQ(back.end, record.end);
    EXPECT_EQ(back.parameterDigest, record.parameterDigest);
    EXPECT_EQ(back.options, record.options);
    EXPECT_EQ(back.console, record.console);
    EXPECT_EQ(back.diagnostics, record.diagnostics);
    EXPECT_EQ(back.reason, record.reason);
    EXPECT_EQ(back.file, record.file);
  }
}

TEST(PartRecord, RefusesWhatIsNotAWholeRecordOfThisVersion) {
  const std::string good =
      study::formatPartRecord({3, RealizationEnd::Completed, "0123456789abcdef",
                               "--solver iterative", "console\n", "note\n", "", ""});
  // Replaces the first occurrence only. from must occur in the good record, or replace throws
  // std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "0001.part:1: not a part record of this fracflow: expected a whole line"},
      {"a newer version", replaced("part 2\n", "part 3\n"),
       "0001.part:1: not a part record of this fracflow: expected 'fracflow part 2', found "
       "'fracflow part 3'"},
      {"no options line", replaced("options --solver iterative\n", ""),
       ":5: not a part record of this fracflow: expected 'options ...', found 'reason 0'"},
      {"no realization 0", replaced("realization 3", "realization 0"),
       ":2: not a part record of this fracflow: expected a realization number, found '0'"},
      {"an unknown end", replaced("end completed", "end finished"),
       ":3: not a part record of this fracflow: expected completed, skipped or run-ended, found "
       "'finished'"},
      {"a count beyond the text", replaced("console 8", "console 80"),
       ":10: not a part record of this fracflow: expected 80 bytes and a line break, found "
       "'console\\x0A\\x0Adiagnostics 5\\x0An'"},
      {"a count that is no number", replaced("console 8", "console -8"),
       ":10: not a part record of this fracflow: expected 'console' and a count, found '-8'"},
      {"cut short", good.substr(0, good.size() - 5),
       ":16: not a part record of this fracflow: "
       "expected a whole line, found 'end of '"},
      {"more after the end", good + "x", "expected the end of the record, found 'x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only a substring is matched, so most cases leave out the name prefix; every refusal is an
    // input error.
    EXPECT_ERROR(study::parsePartRecord(c.text, "0001.part"), ErrorKind::Input,
                 ::testing::HasSubstr(c.message));
  }
}

TEST(PartRecord, WrittenWholeIntoTheStudysPartsFolder) {
  TempDir dir;
  // With no record yet, reading gives an empty result, not an error.
  EXPECT_FALSE(study::readPartRecord(dir.path(), 2));
  study::writePartRecord(dir.path(), {2, RealizationEnd::Skipped, "d", "", "c\n", "", "", ""});
  EXPECT_EQ(fileNames(dir.path() / ".fracflow-parts"), std::vector<std::string>{"0002.part"});
  const auto back = study::readPartRecord(dir.path(), 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->end, RealizationEnd::Skipped);
  EXPECT_EQ(back->console, "c\n");
  // A record under another realization's name is not taken for it.
  std::filesystem::rename(study::partRecordPath(dir.path(), 2),
                          study::partRecordPath(dir.path(), 5));
  // Reading refuses a record whose number differs from the one asked for.
  EXPECT_ERROR(study::readPartRecord(dir.path(), 5), ErrorKind::Input,
               ::testing::HasSubstr("0005.part: holds realization 2, not 5"));
}

}  // namespace
}  // namespace fracflow::testing
