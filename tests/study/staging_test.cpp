/*
 * Tests staging folders, where a realization's files are written before they are moved into the
 * study folder. Two folders made for the same realization get distinct names that begin with
 * .fracflow-stage-<number>-. Commit moves each file over, replacing a file of the same name, and
 * removes the folder; remove discards a folder unused. The registry of temporary files is
 * optional. asInStudyFolder rewrites staged paths in messages to their study-folder form.
 */
#include "study/staging.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/error.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::study {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

TEST(Staging, CommitMovesEveryFileIntoTheStudyFolderAndRemovesTheFolder) {
  for (const bool registry : {false, true}) {
    SCOPED_TRACE(registry ? "with a registry" : "without");
    TempDir study;
    io::TemporaryFiles temporaries;
    io::TemporaryFiles* entered = registry ? &temporaries : nullptr;
    // Commit must overwrite this earlier file of the same name, not keep it.
    testing::writeFile(study.path() / "DFN_flow.0002.txt", "an earlier run's\n");
    const auto first = createStagingFolder(study.path(), 2, entered, nullptr);
    const auto second = createStagingFolder(study.path(), 2, entered, nullptr);
    ASSERT_TRUE(first && second);
    // Each call yields a fresh folder, so jobs for one realization cannot collide.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->filename().string().rfind(".fracflow-stage-2-", 0), 0u);
    testing::writeFile(*first / "DFN_flow.0002.txt", "this run's\n");
    testing::writeFile(*first / "Grd_flow.0002.txt", "grid\n");
    commitStagingFolder(*first, study.path(), entered);
    removeStagingFolder(*second, entered);
    EXPECT_EQ(testing::folderContents(study.path()),
              (std::map<std::string, std::string>{{"DFN_flow.0002.txt", "this run's\n"},
                                                  {"Grd_flow.0002.txt", "grid\n"}}));
    // Nothing is left for an interruption to remove.
    EXPECT_TRUE(temporaries.stopAndRemoveAll().completed.empty());
  }
}

TEST(Staging, AFolderThatCannotBeMadeGivesTheReason) {
  TempDir study;
  std::string reason;
  // The parent folder is absent, so creation fails with an empty result, and the reason comes back
  // through the last argument, which may also be null.
  EXPECT_FALSE(createStagingFolder(study.path() / "missing", 1, nullptr, &reason));
  EXPECT_FALSE(reason.empty());
}

TEST(Staging, MessagesNameStagedFilesAsInTheStudyFolder) {
  struct Case {
    const char* staging;
    const char* study;
    const char* text;
    const char* named;
  };
  // Each occurrence of the staging prefix is replaced, an empty study folder leaves the bare file
  // name, and text naming no staged path is unchanged.
  const Case cases[] = {
      {".fracflow-stage-2-7", "", ".fracflow-stage-2-7/NoConDFN.0002.txt records it",
       "NoConDFN.0002.txt records it"},
      {"runs/.fracflow-stage-2-7", "runs",
       "cannot write runs/.fracflow-stage-2-7/a.0002.txt and runs/.fracflow-stage-2-7/b.0002.txt",
       "cannot write runs/a.0002.txt and runs/b.0002.txt"},
      {"/s/.fracflow-stage-3-7", "/s/", "no path here", "no path here"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asInStudyFolder(c.text, c.staging, c.study), c.named);
  }
}

}  // namespace
}  // namespace fracflow::study
