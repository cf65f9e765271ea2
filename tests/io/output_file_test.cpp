/*
 * Tests OutputFile, which writes lines of numbers and text under a temporary name beside its
 * target and gives the written file the target's name only when close succeeds. Each test builds
 * files in a TempDir, writes through OutputFile, and reads the result back with readFile. It
 * checks what sits under the real name and whether the temporary is still there. The cases cover
 * number formats, a name blocked by a folder, the TemporaryFiles registry, write failures on
 * /dev/full, and targets that are symlinks or devices.
 */
#include "io/output_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/error.hpp"
#include "io/temporary_files.hpp"
#include "support/expect_error.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::io {
namespace {

using fracflow::testing::readFile;
using fracflow::testing::TempDir;

// The old content is longer than the new, so an exact match shows the file is replaced rather than
// overwritten in place. setFormat affects only later lines: 15.0 in scientific(6) gives
// "1.500000e+001" and the 3 follows the separator directly, while fixed(1, 8) pads both 50.0 and 3
// to eight characters.
TEST(OutputFile, WritesInItsNumberFormatAndReplacesOldFiles) {
  TempDir dir;
  const std::string name = (dir.path() / "f.txt").string();
  fracflow::testing::writeFile(name, "old content that is longer\n");
  OutputFile file(name, NumberFormat::scientific(6));
  file.line(15.0, ",  ", 3);
  file.setFormat(NumberFormat::fixed(1, 8));
  file.line(50.0, "     ", 3);
  file.close();
  EXPECT_EQ(readFile(name), "1.500000e+001,  3\n    50.0            3\n");
}

// Constructing the file must throw an Output error whose message contains the blocked file name.
TEST(OutputFile, CannotCreateNamesTheFile) {
  TempDir dir;
  const auto blocked = dir.path() / "a.0001.txt";
  std::filesystem::create_directory(blocked);  // a folder where the file should go
  EXPECT_ERROR(OutputFile file(blocked.string()), ErrorKind::Output,
               ::testing::HasSubstr("a.0001.txt"));
}

// temporaryPath puts a dot before the file name and ".part" after it, in the same folder.
TEST(OutputFile, IsWrittenUnderItsTemporaryNameAndRenamedWhenClosed) {
  TempDir dir;
  const auto name = dir.path() / "DFN_flow.0001.txt";
  const auto temporary = dir.path() / ".DFN_flow.0001.txt.part";
  EXPECT_EQ(temporaryPath(name), temporary);
  fracflow::testing::writeFile(name, "an earlier run's file\n");
  TemporaryFiles temporaries;
  OutputFile file({name, &temporaries});
  file.line("the new text");
  // Flushing pushes the text into the temporary file before the checks, so they show where the
  // text went and not what is still buffered.
  file.text().flush();
  // Until it is closed the real name keeps the old file whole.
  EXPECT_EQ(readFile(name), "an earlier run's file\n");
  EXPECT_TRUE(std::filesystem::exists(temporary));
  // close renames the temporary onto the real name, so only the real name remains afterwards.
  file.close();
  EXPECT_EQ(readFile(name), "the new text\n");
  EXPECT_FALSE(std::filesystem::exists(temporary));
  // Renamed, it is no longer the registry's: removing what is registered leaves it.
  temporaries.stopAndRemoveAll();
  EXPECT_EQ(readFile(name), "the new text\n");
}

// In both cases the old file must stay whole and the temporary must be gone: after a failed close,
// or after the destructor drops a file that was never closed.
TEST(OutputFile, AFileNotClosedOrNotWrittenNeverTakesItsName) {
  struct Case {
    const char* what;
    bool full;   // the temporary file goes to /dev/full
    bool close;  // closed by its writer (else dropped by an error on its way)
  };
  const Case cases[] = {{"full disk", true, true}, {"not closed", false, false}};
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto name = dir.path() / "ag.0001.txt";
    const auto temporary = dir.path() / ".ag.0001.txt.part";
    fracflow::testing::writeFile(name, "old\n");
    if (c.full) std::filesystem::create_symlink("/dev/full", temporary);
    {
      OutputFile file(name);
      file.line(std::string(1 << 17, 'x'));
      if (c.close) {
        EXPECT_ERROR(file.close(), ErrorKind::Output,
                     name.string() + ": cannot write the output file");
      }
    }
    EXPECT_EQ(readFile(name), "old\n");
    // symlink_status is used because exists would follow the link to /dev/full, which exists, and
    // so would miss a link left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
  }
}

// With a link as the target, the new text lands in the file the link points to and the link stays
// a link. fileNames shows that no temporary is left beside that file.
TEST(OutputFile, ALinkStaysALinkAndADeviceIsWrittenInPlace) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "elsewhere");
  const auto target = dir.path() / "elsewhere" / "a.0001.txt";
  fracflow::testing::writeFile(target, "old\n");
  const auto link = dir.path() / "a.0001.txt";
  std::filesystem::create_symlink(target, link);
  OutputFile file(link);
  file.line("new");
  file.close();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(target), "new\n");
  EXPECT_EQ(fracflow::testing::fileNames(dir.path() / "elsewhere"),
            std::vector<std::string>{"a.0001.txt"});

  // A dump sent to /dev/null: nothing is created beside the device, which stays as it is.
  const auto toNull = dir.path() / "ag.0001.txt";
  std::filesystem::create_symlink("/dev/null", toNull);
  OutputFile discarded(toNull);
  discarded.line("gone");
  discarded.close();
  EXPECT_TRUE(std::filesystem::is_symlink(toNull));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / ".ag.0001.txt.part"));
}

// /dev/full accepts the open but fails the writes; the failure must surface as an Error thrown by
// close.
TEST(OutputFile, WriteFailureIsReportedOnClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  OutputFile file("/dev/full");
  file.line("some text");
  EXPECT_THROW(file.close(), Error);
}

}  // namespace
}  // namespace fracflow::io
