// fracflow stopped while it writes large files (SIGINT, SIGTERM, SIGKILL) or on a full disk:
// no file under a real name is ever truncated, and an interrupted run says how far it got.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/background_run.hpp"
#include "support/files.hpp"
#include "support/full_disk.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

// rand_iso_sparse on a 240 × 240 grid, its two networks twice over: each of the four
// realizations writes a dense grid matrix dump of 170 MB or more, which takes a while.
void stageLargeWrites(const fs::path& folder) {
  fs::create_directories(folder);
  stageCase("rand_iso_sparse", folder,
            {{"cellx", "240"},
             {"celly", "240"},
             {"ecelly", "241"},
             {"numberruns", "4"},
             {"tol", "1e-6"}});
  fs::copy_file(folder / "Network_data.0001.txt", folder / "Network_data.0003.txt");
  fs::copy_file(folder / "Network_data.0002.txt", folder / "Network_data.0004.txt");
}

// Whether two files hold the same bytes, read in chunks (the dumps are large).
bool sameBytes(const fs::path& a, const fs::path& b) {
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::ifstream fa(a, std::ios::binary);
  std::ifstream fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20);
  std::vector<char> bb(1 << 20);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
      return false;
  }
  return true;
}

// Every name in folder, hidden ones and folders included.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The hidden names in folder and in its run record folder: temporary files left behind.
std::vector<std::string> leftBehind(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : entries(folder)) {
    if (name == ".fracflow-run") {
      for (const std::string& record : entries(folder / name)) {
        if (record.front() == '.') names.push_back(name + "/" + record);
      }
    } else if (name.front() == '.') {
      names.push_back(name);
    }
  }
  return names;
}

// Every file under a real name in folder is the reference run's file of that name, byte for
// byte; a realization said to be completed has all its files.
void expectOnlyWholeFiles(const fs::path& folder, const fs::path& reference, int completed) {
  for (const std::string& name : entries(folder)) {
    if (name.front() == '.') continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(reference / name));
    EXPECT_TRUE(sameBytes(folder / name, reference / name));
  }
  for (const std::string& name : entries(reference)) {
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos || name.rfind("Network_data.", 0) == 0) continue;
    if (std::stoi(name.substr(digits, 4)) <= completed) {
      EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
  }
}

TEST(Interruption, LeavesOnlyWholeFilesAndSaysWhichRealizationsCompleted) {
  TempDir dir;
  const fs::path reference = dir.path() / "reference";
  stageLargeWrites(reference);
  const RunResult whole = runFracflow(reference);
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;

  struct Case {
    int signal;
    const char* during;  // the temporary file being written when the signal comes
    int completed;       // realizations completed by then
    int status;          // -1: ended by the signal itself
    const char* message;
  };
  const Case cases[] = {
      {SIGTERM, ".ag.0001.txt.part", 0, 143,
       "fracflow: interrupted (SIGTERM); realizations 1-4 not completed\n"},
      {SIGINT, ".ag.0002.txt.part", 1, 130,
       "fracflow: interrupted (SIGINT); realization 1 completed, 2-4 not\n"},
      {SIGTERM, ".ag.0003.txt.part", 2, 143,
       "fracflow: interrupted (SIGTERM); realizations 1-2 completed, 3-4 not\n"},
      // Nothing can be removed after a SIGKILL: the temporary file stays, as the user finds
      // it, but the real names still hold only whole files.
      {SIGKILL, ".ag.0002.txt.part", 1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " during " + c.during);
    const fs::path folder = dir.path() / ("run" + std::to_string(&c - cases));
    stageLargeWrites(folder);
    // One realization after another, so that each writes in the folder itself.
    BackgroundRun run(FRACFLOW_EXE, folder, {"--jobs", "1"});
    ASSERT_TRUE(waitForBytes(folder / c.during));
    run.signal(c.signal);
    const RunResult stopped = run.wait();
    EXPECT_EQ(stopped.exitStatus, c.status);
    if (c.status < 0) {
      EXPECT_EQ(run.endSignal(), c.signal);
    } else {
      EXPECT_EQ(stopped.err, c.message);
      EXPECT_EQ(leftBehind(folder), std::vector<std::string>{});
    }
    // The console text handed out before the signal stays as it was.
    EXPECT_EQ(whole.out.rfind(stopped.out, 0), 0u);
    expectOnlyWholeFiles(folder, reference, c.completed);
  }
}

TEST(Interruption, RemovesTheWaitingFilesOfARealizationRunningAhead) {
  TempDir dir;
  const fs::path reference = dir.path() / "reference";
  stageLargeWrites(reference);
  const RunResult whole = runFracflow(reference, {"--jobs", "1"});
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;

  // Realization 2 runs beside realization 1, its files under their temporary names until its
  // turn; the signal comes while it writes its grid dump.
  const fs::path folder = dir.path() / "run";
  stageLargeWrites(folder);
  BackgroundRun run(FRACFLOW_EXE, folder, {"--jobs", "2"});
  ASSERT_TRUE(waitForBytes(folder / ".ag.0002.txt.part"));
  run.signal(SIGTERM);
  const RunResult stopped = run.wait();
  EXPECT_EQ(stopped.exitStatus, 143);
  EXPECT_EQ(stopped.err.rfind("fracflow: interrupted (SIGTERM); realization", 0), 0u)
      << stopped.err;
  EXPECT_EQ(leftBehind(folder), std::vector<std::string>{});
  EXPECT_EQ(whole.out.rfind(stopped.out, 0), 0u);
  expectOnlyWholeFiles(folder, reference, 0);
}

TEST(Interruption, AFullDiskLeavesNoFileUnderTheNameItFailedOn) {
  TempDir dir;
  const fs::path reference = dir.path() / "reference";
  fs::create_directories(reference);
  const ParameterValues noDumps = {{"dfnfl", "2"}, {"grdfl", "2"}, {"numberruns", "1"}};
  stageCase("rand_iso_sparse", reference, noDumps);
  ASSERT_EQ(runFracflow(reference).exitStatus, 0);

  // Room for the input files and a few result files.
  const FullDisk full(dir.path() / "full", "40k", "Fractures.0001.bln");
  stageCase("rand_iso_sparse", dir.path() / "full", noDumps);
  // Its console streams are kept outside the full folder.
  BackgroundRun background(FRACFLOW_EXE, dir.path() / "full");
  const RunResult run = background.wait();
  EXPECT_EQ(run.exitStatus, 1);
  const std::string tail = ": cannot write the output file\n";
  ASSERT_GT(run.err.size(), tail.size());
  ASSERT_EQ(run.err.rfind("fracflow: ", 0), 0u) << run.err;
  ASSERT_EQ(run.err.substr(run.err.size() - tail.size()), tail) << run.err;
  const std::string failed = run.err.substr(10, run.err.size() - 10 - tail.size());
  SCOPED_TRACE(failed);
  EXPECT_TRUE(fs::exists(reference / failed));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "full" / failed)));
  EXPECT_EQ(leftBehind(dir.path() / "full"), std::vector<std::string>{});
  expectOnlyWholeFiles(dir.path() / "full", reference, 0);
}

}  // namespace
}  // namespace fracflow::testing
