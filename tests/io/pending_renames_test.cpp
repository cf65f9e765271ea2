/*
 * Tests PendingRenames, which holds files that OutputFile has closed but not yet renamed. carryOut
 * then gives them their names together, or discard removes them. writeWaiting writes and closes a
 * file whose target carries a PendingRenames, so its text waits under the temporary name. The
 * first test runs both with and without a TemporaryFiles registry.
 */
#include "io/pending_renames.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "io/error.hpp"
#include "io/output_file.hpp"
#include "support/expect_error.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::io {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

// With a pending list in the target, close leaves the text under the temporary name and the rename
// waits for carryOut.
void writeWaiting(const OutputTarget& target, const std::string& text) {
  OutputFile file(target);
  file.write(text);
  file.close();
}

TEST(PendingRenames, FilesTakeTheirNamesInTurnThroughLinksAndDevices) {
  // carryOut takes the registry pointer or nullptr, so the same sequence runs both ways.
  for (const bool registry : {false, true}) {
    SCOPED_TRACE(registry ? "with a registry" : "without");
    TempDir dir;
    TempDir elsewhere;
    TemporaryFiles temporaries;
    TemporaryFiles* entered = registry ? &temporaries : nullptr;
    const fs::path& d = dir.path();
    testing::writeFile(d / "DFN_flow.0002.txt", "an earlier run's\n");
    testing::writeFile(elsewhere.path() / "kept.txt", "old\n");
    fs::create_symlink(elsewhere.path() / "kept.txt", d / "Grd_flow.0002.txt");
    fs::create_symlink("/dev/null", d / "a.0002.txt");
    PendingRenames pending;
    writeWaiting({d / "DFN_flow.0002.txt", entered, &pending}, "this run's\n");
    writeWaiting({d / "Grd_flow.0002.txt", entered, &pending}, "grid\n");
    writeWaiting({d / "a.0002.txt", entered, &pending}, "matrix\n");
    // Nothing has its name yet, nor reached the device.
    EXPECT_EQ(testing::readFile(d / "DFN_flow.0002.txt"), "an earlier run's\n");
    EXPECT_EQ(testing::readFile(elsewhere.path() / "kept.txt"), "old\n");
    // While the rename is pending, even the /dev/null target has a .part file beside it; the
    // previous test shows that none is created when the file is closed without a pending list.
    EXPECT_TRUE(fs::exists(d / ".a.0002.txt.part"));
    pending.carryOut(entered);
    // folderContents reports "<other>" for the link to /dev/null, and the Grd file's text reaches
    // elsewhere/kept.txt through its link.
    EXPECT_EQ(testing::folderContents(d),
              (std::map<std::string, std::string>{{"DFN_flow.0002.txt", "this run's\n"},
                                                  {"Grd_flow.0002.txt", "grid\n"},
                                                  {"a.0002.txt", "<other>"}}));
    EXPECT_TRUE(fs::is_symlink(d / "Grd_flow.0002.txt"));
    EXPECT_EQ(testing::folderContents(elsewhere.path()),
              (std::map<std::string, std::string>{{"kept.txt", "grid\n"}}));
    EXPECT_TRUE(temporaries.stopAndRemoveAll().completed.empty());
  }
}

TEST(PendingRenames, DiscardRemovesTheWaitingFilesAndAFailedRenameNamesTheFile) {
  TempDir dir;
  const fs::path& d = dir.path();
  PendingRenames dropped;
  writeWaiting({d / "b.0003.txt", nullptr, &dropped}, "rhs\n");
  // discard removes the waiting temporary, so the folder ends empty.
  dropped.discard(nullptr);
  EXPECT_TRUE(testing::folderContents(d).empty());

  PendingRenames blocked;
  writeWaiting({d / "DFN_flow.0003.txt", nullptr, &blocked}, "flows\n");
  // Deleting the temporary makes the rename fail, and the error must name the target file, not the
  // .part name.
  fs::remove(d / ".DFN_flow.0003.txt.part");
  EXPECT_ERROR(blocked.carryOut(nullptr), ErrorKind::Output,
               ::testing::StartsWith((d / "DFN_flow.0003.txt").string() +
                                     ": cannot give the written file its name ("));
  EXPECT_TRUE(testing::folderContents(d).empty());
}

}  // namespace
}  // namespace fracflow::io
