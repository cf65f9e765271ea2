/*
 * Tests TemporaryFiles, a registry that opens and records files with createFile. commit renames a
 * file and drops its record, discard removes a registered file, and stopAndRemoveAll deletes
 * whatever is still registered. stopAndRemoveAll also returns the run's realization progress. A
 * second test checks interruptionMessage, which turns a signal and a RunProgress into the line
 * reported when a run is interrupted.
 */
#include "io/temporary_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "io/interrupt_watch.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::io {
namespace {

using fracflow::testing::TempDir;

TEST(TemporaryFiles, RemovesWhatIsStillRegisteredAndKeepsWhatWasRenamed) {
  TempDir dir;
  const auto& d = dir.path();
  TemporaryFiles temporaries;
  std::ofstream committed = temporaries.createFile(d / ".a.0001.txt.part");
  std::ofstream open = temporaries.createFile(d / ".b.0001.txt.part");
  std::ofstream dropped = temporaries.createFile(d / ".ag.0001.txt.part");
  ASSERT_TRUE(committed && open && dropped);
  committed << "a\n";
  committed.close();
  // commit returns false when the rename succeeded; the renamed a.0001.txt must then survive
  // stopAndRemoveAll.
  EXPECT_FALSE(temporaries.commit(d / ".a.0001.txt.part", d / "a.0001.txt"));
  temporaries.discard(d / ".ag.0001.txt.part");
  EXPECT_FALSE(std::filesystem::exists(d / ".ag.0001.txt.part"));

  // What is not registered is never removed.
  fracflow::testing::writeFile(d / "Network_data.0001.txt", "0 50 100 50 1\n");
  // discard removes only registered names, so this file stays.
  temporaries.discard(d / "Network_data.0001.txt");
  EXPECT_TRUE(std::filesystem::exists(d / "Network_data.0001.txt"));

  // A rename that fails leaves the file registered.
  EXPECT_TRUE(temporaries.commit(d / ".missing.part", d / "missing"));

  // planRealizations(1, 4) sets first and last; completions reported as 2 then 1 come back as {1,
  // 2}.
  temporaries.planRealizations(1, 4);
  temporaries.realizationCompleted(2);
  temporaries.realizationCompleted(1);
  const RunProgress progress = temporaries.stopAndRemoveAll();
  EXPECT_EQ(progress.first, 1);
  EXPECT_EQ(progress.last, 4);
  EXPECT_EQ(progress.completed, (std::vector<int>{1, 2}));
  EXPECT_EQ(fracflow::testing::readFile(d / "a.0001.txt"), "a\n");
  // .b.0001.txt.part was never committed or discarded, so stopAndRemoveAll deletes it.
  EXPECT_FALSE(std::filesystem::exists(d / ".b.0001.txt.part"));
}

TEST(InterruptWatch, TheMessageSaysWhichRealizationsCompleted) {
  struct Case {
    int signal;
    RunProgress progress;
    const char* message;
  };
  // Completed numbers are joined into ranges such as 1-3 or listed as "1, 3", and a single number
  // takes "realization". When last is below first, as in {1, 0}, the message says the interruption
  // came before the first realization. The last argument is the verb, as the fracgen check with
  // "written" shows.
  const Case cases[] = {
      {SIGINT,
       {1, 5, {1, 2, 3}},
       "fracflow: interrupted (SIGINT); realizations 1-3 completed, 4-5 not"},
      {SIGTERM, {1, 5, {}}, "fracflow: interrupted (SIGTERM); realizations 1-5 not completed"},
      {SIGTERM, {1, 1, {}}, "fracflow: interrupted (SIGTERM); realization 1 not completed"},
      {SIGINT, {1, 3, {1}}, "fracflow: interrupted (SIGINT); realization 1 completed, 2-3 not"},
      {SIGINT, {1, 2, {1, 2}}, "fracflow: interrupted (SIGINT); realizations 1-2 completed"},
      {SIGINT,
       {1, 4, {1, 3}},
       "fracflow: interrupted (SIGINT); realizations 1, 3 completed, 2, 4 not"},
      {SIGINT,
       {3, 6, {3, 4}},
       "fracflow: interrupted (SIGINT); realizations 3-4 completed, 5-6 not"},
      {SIGTERM, {1, 0, {}}, "fracflow: interrupted (SIGTERM) before the first realization"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interruptionMessage("fracflow", c.signal, c.progress, "completed"), c.message);
  }
  EXPECT_EQ(interruptionMessage("fracgen", SIGINT, {1, 3, {1}}, "written"),
            "fracgen: interrupted (SIGINT); realization 1 written, 2-3 not");
}

}  // namespace
}  // namespace fracflow::io
