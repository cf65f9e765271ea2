// Collecting a study after an array run: the console log, the files and the exit status of a
// sequential run, also with a skipped realization and an early end in the middle; refusals
// that leave the folder as it was. The array is imitated from full runs: each realization
// seeds its own stream, so its files and console section do not depend on the others.
#include "study/collect.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/exit_status.hpp"
#include "io/error.hpp"
#include "study/part_record.hpp"
#include "study/run_record.hpp"
#include "support/expect_error.hpp"
#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;
using app::RealizationEnd;

// The console sections of a run's stdout, realization 1 first (the banner before them).
std::vector<std::string> sectionsOf(const std::string& out) {
  const std::string marker = "\n\n" + std::string(65, '/') + "\n\nSTARTING";
  std::vector<std::string> sections;
  std::size_t start = out.find(marker);
  while (start != std::string::npos) {
    const std::size_t next = out.find(marker, start + 1);
    sections.push_back(out.substr(start, next == std::string::npos ? next : next - start));
    start = next;
  }
  return sections;
}

// Every file of folder, name to bytes, with those of its subfolders as "sub/name".
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      contents[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    }
  }
  return contents;
}

std::string fourDigits(int number) {
  std::string digits = std::to_string(number);
  return std::string(4 - digits.size(), '0') + digits;
}

// Adds to the array folder what the task of realization `number` leaves: the result files and
// the run record a full run in `run` wrote for it, and its part record with its section of
// that run's stdout.
void addTask(const fs::path& array, const fs::path& run, const std::string& runOut, int number,
             RealizationEnd end) {
  const std::string infix = "." + fourDigits(number) + ".";
  for (const std::string& name : fileNames(run)) {
    if (name.find(infix) != std::string::npos && !name.starts_with("Network_data.")) {
      fs::copy_file(run / name, array / name, fs::copy_options::overwrite_existing);
    }
  }
  const fs::path runRecord = study::runRecordPath(run, number);
  if (fs::exists(runRecord)) {
    fs::create_directories(array / ".fracflow-run");
    fs::copy_file(runRecord, study::runRecordPath(array, number),
                  fs::copy_options::overwrite_existing);
  }
  const std::string digest = study::parameterDigest(readFile(array / "Data_and_OutputOptions.txt"));
  study::writePartRecord(
      array, {number, end, digest, "--solver iterative", sectionsOf(runOut).at(number - 1),
              "fracflow: note of realization " + std::to_string(number) + "\n", "", ""});
}

// A study of four realizations of rand_iso_sparse in which the second ends the run with a
// segment too tiny; healed: the same study with a sound second network.
void stageEarlyEnd(const fs::path& folder, bool healed) {
  stageCase("rand_iso_sparse", folder, {{"numberruns", "4"}});
  const std::string first = readFile(folder / "Network_data.0001.txt");
  const std::string second = readFile(folder / "Network_data.0002.txt");
  writeFile(folder / "Network_data.0003.txt", second);
  writeFile(folder / "Network_data.0004.txt", first);
  if (!healed) {
    writeFile(folder / "Network_data.0002.txt",
              "50 50 50 50.00000000001 1\n" + second.substr(second.find('\n') + 1));
  }
}

struct Study {
  const char* what;
  void (*stage)(const fs::path& folder, bool healed);
  std::vector<RealizationEnd> ends;   // of each realization a full array runs
  int status;                         // of the sequential run
  std::vector<std::string> setAside;  // into after_early_end
};

void stageThree(const fs::path& folder, bool) { stageCase("runs3_missing_0002", folder); }
void stageTwo(const fs::path& folder, bool) { stageCase("edge_diag45", folder); }

const Study kStudies[] = {
    {"every realization completes",
     stageTwo,
     {RealizationEnd::Completed, RealizationEnd::Completed},
     0,
     {}},
    {"a skipped realization",
     stageThree,
     {RealizationEnd::Completed, RealizationEnd::Skipped, RealizationEnd::Completed},
     1,
     {}},
    {"an early end in realization 2 of 4",
     stageEarlyEnd,
     {RealizationEnd::Completed, RealizationEnd::RunEnded, RealizationEnd::Completed,
      RealizationEnd::Completed},
     1,
     {"console.0003.txt", "console.0004.txt", "Grd_flow.0003.txt", "Grd_flow.0004.txt"}},
};

TEST(Collect, LeavesWhatTheSequentialRunLeaves) {
  for (const Study& study : kStudies) {
    SCOPED_TRACE(study.what);
    TempDir sequential, healed, array;
    study.stage(sequential.path(), false);
    const RunResult run = runFracflow(sequential.path());
    ASSERT_EQ(run.exitStatus, study.status) << run.err;
    // The tasks after an early end run anyway: their files are those of a run that goes on.
    study.stage(healed.path(), true);
    const RunResult healedRun = runFracflow(healed.path());
    study.stage(array.path(), false);
    const std::size_t ends = study.ends.size();
    for (std::size_t i = 0; i < ends; ++i) {
      const int number = static_cast<int>(i) + 1;
      const bool reached = sectionsOf(run.out).size() >= i + 1;
      addTask(array.path(), reached ? sequential.path() : healed.path(),
              reached ? run.out : healedRun.out, number, study.ends[i]);
    }

    std::ostringstream diagnostics;
    EXPECT_EQ(study::collectStudy(array.path(), diagnostics), study.status);
    std::map<std::string, std::string> expected = contentsOf(sequential.path());
    expected["console.txt"] = run.out;
    std::map<std::string, std::string> collected = contentsOf(array.path());
    std::vector<std::string> setAside;
    for (auto it = collected.begin(); it != collected.end();) {
      if (it->first.starts_with("after_early_end/")) {
        setAside.push_back(it->first.substr(16));
        it = collected.erase(it);
      } else {
        ++it;
      }
    }
    EXPECT_EQ(collected, expected);  // console.txt, every file, and nothing else
    for (const std::string& name : study.setAside) {
      EXPECT_NE(std::find(setAside.begin(), setAside.end(), name), setAside.end()) << name;
    }
    if (!study.setAside.empty()) {
      EXPECT_EQ(readFile(array.path() / "after_early_end" / "console.0003.txt"),
                sectionsOf(healedRun.out).at(2));
      EXPECT_NE(diagnostics.str().find("after_early_end"), std::string::npos);
    } else {
      EXPECT_TRUE(setAside.empty());
    }
    // The notes of the realizations the sequential run reaches, in order, and no others.
    EXPECT_NE(diagnostics.str().find("fracflow: note of realization 1\nfracflow: note of "
                                     "realization 2\n"),
              std::string::npos)
        << diagnostics.str();
    EXPECT_EQ(diagnostics.str().find("note of realization 4"), std::string::npos);

    // Collecting again changes nothing.
    std::ostringstream again;
    EXPECT_EQ(study::collectStudy(array.path(), again), kExitNotCollected);
    EXPECT_NE(again.str().find("collected already"), std::string::npos) << again.str();
    EXPECT_EQ(contentsOf(array.path()).size(), collected.size() + setAside.size());
    EXPECT_EQ(readFile(array.path() / "console.txt"), run.out);
  }
}

TEST(Collect, RefusesAnIncompleteArrayAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<int> tasks;  // the realizations whose task left its record
    void (*spoil)(const fs::path& array);
    std::string message;
  };
  const Case cases[] = {
      {"no task ran", {}, nullptr, "no part record of realizations 1-4"},
      {"tasks 2 and 4 missing", {1, 3}, nullptr, "no part record of realizations 2,4 in "},
      {"the parameter file changed since",
       {1, 2, 3, 4},
       [](const fs::path& array) {
         setParameters(array, {{"totalparticles", "7"}});
       },
       "realizations 1-4 ran with another Data_and_OutputOptions.txt than the one in the study "
       "now"},
      {"a record cut short",
       {1, 2, 3, 4},
       [](const fs::path& array) {
         const fs::path record = study::partRecordPath(array, 3);
         const std::string text = readFile(record);
         writeFile(record, text.substr(0, text.size() / 2));
       },
       "0003.part:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir full, array;
    stageEarlyEnd(full.path(), true);
    const RunResult run = runFracflow(full.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    stageEarlyEnd(array.path(), true);
    for (const int number : c.tasks) {
      addTask(array.path(), full.path(), run.out, number, RealizationEnd::Completed);
    }
    if (c.spoil != nullptr) c.spoil(array.path());
    const auto before = contentsOf(array.path());
    std::ostringstream diagnostics;
    EXPECT_EQ(study::collectStudy(array.path(), diagnostics), kExitNotCollected);
    EXPECT_NE(diagnostics.str().find(c.message), std::string::npos) << diagnostics.str();
    EXPECT_NE(diagnostics.str().find("nothing collected; the study folder is unchanged"),
              std::string::npos);
    EXPECT_EQ(contentsOf(array.path()), before);
  }
}

TEST(Collect, RecordsAfterAnEarlyEndAreNotNeeded) {
  TempDir sequential, array;
  stageEarlyEnd(sequential.path(), false);
  const RunResult run = runFracflow(sequential.path());
  stageEarlyEnd(array.path(), false);
  addTask(array.path(), sequential.path(), run.out, 1, RealizationEnd::Completed);
  addTask(array.path(), sequential.path(), run.out, 2, RealizationEnd::RunEnded);
  std::ostringstream diagnostics;
  EXPECT_EQ(study::collectStudy(array.path(), diagnostics), 1);
  EXPECT_EQ(readFile(array.path() / "console.txt"), run.out);
  // Nothing to set aside: no side folder.
  EXPECT_FALSE(fs::exists(array.path() / "after_early_end"));
  EXPECT_FALSE(fs::exists(array.path() / ".fracflow-parts"));
}

TEST(Collect, RefusesTheParameterFileAsTheRunDoes) {
  TempDir dir;
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"sink", "0"}}));
  study::writePartRecord(dir.path(), {1, RealizationEnd::Completed, "d", "", "c", "", "", ""});
  std::ostringstream diagnostics;
  EXPECT_EQ(study::collectStudy(dir.path(), diagnostics), 2);
  EXPECT_NE(diagnostics.str().find("One or more of the ouput options are less than 1, please "
                                   "correct\nfracflow: nothing collected\n"),
            std::string::npos)
      << diagnostics.str();
  EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"Data_and_OutputOptions.txt"});
  EXPECT_TRUE(fs::exists(study::partRecordPath(dir.path(), 1)));

  fs::remove(dir.path() / "Data_and_OutputOptions.txt");
  EXPECT_ERROR(study::collectStudy(dir.path(), diagnostics), ErrorKind::Input,
               ::testing::HasSubstr("Data_and_OutputOptions.txt: No such file"));
}

}  // namespace
}  // namespace fracflow::testing

namespace fracflow::testing {
namespace {

// As a user meets it: the tasks run fracflow --realizations in the study folder, in any order
// and in blocks, then fracflow --collect.
TEST(Collect, RealizationsRunsCollectIntoTheSequentialRun) {
  struct Case {
    const char* what;
    void (*stage)(const fs::path& folder, bool healed);
    std::vector<std::string> tasks;
    int status;
    std::vector<std::string> options;  // of the sequential run and of every task
  };
  const Case cases[] = {
      {"blocks of one, the last first", stageThree, {"3", "2", "1"}, 1, {}},
      {"an early end inside a block", stageEarlyEnd, {"3-4", "1-2"}, 1, {}},
      {"an early end, a task each", stageEarlyEnd, {"4", "2", "3", "1"}, 1, {}},
      // Each task writes the ParaView series over its own realizations; the collect writes
      // them over the study's, and sets aside one only later realizations wrote.
      {"ParaView files, a skipped realization last", stageThree, {"1", "3", "2"}, 1, {"--vtk"}},
      {"ParaView files, an early end", stageEarlyEnd, {"1-2", "3-4"}, 1, {"--vtk"}},
      {"budget files, a skipped realization", stageThree, {"2", "1", "3"}, 1, {"--budget"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir sequential, array;
    c.stage(sequential.path(), false);
    const RunResult run = runFracflow(sequential.path(), c.options);
    c.stage(array.path(), false);
    for (const std::string& task : c.tasks) {
      std::vector<std::string> args = {"--realizations", task};
      args.insert(args.end(), c.options.begin(), c.options.end());
      runFracflow(array.path(), args);
    }
    const RunResult collect = runFracflow(array.path(), {"--collect"});
    EXPECT_EQ(collect.exitStatus, c.status) << collect.err;
    EXPECT_EQ(collect.out, "");
    // The end line of the sequential run, by the same rules.
    const std::size_t endLine = run.err.rfind("fracflow: the run did not complete: ");
    ASSERT_NE(endLine, std::string::npos) << run.err;
    EXPECT_NE(collect.err.find(run.err.substr(endLine)), std::string::npos) << collect.err;
    std::map<std::string, std::string> expected = contentsOf(sequential.path());
    expected["console.txt"] = run.out;
    std::map<std::string, std::string> collected = contentsOf(array.path());
    std::erase_if(collected,
                  [](const auto& file) { return file.first.starts_with("after_early_end/"); });
    EXPECT_EQ(collected, expected);
  }
}

TEST(Collect, RefusesTasksRunWithOtherOptions) {
  // Task 3 ran with an option that changes what a realization leaves, the others without: its
  // results are not those of the study's run, so nothing is collected and the task to rerun is
  // named.
  struct Case {
    std::vector<std::string> third;  // the options of task 3
    std::vector<std::string> others;
    std::string message;
  };
  const Case cases[] = {
      {{"--solver", "direct"},
       {},
       "fracflow: realization 3 ran with --solver direct, the others with --solver "
       "iterative: the tasks of one study must run with the same options\n"},
      // Budget.NNNN.txt of realization 3 only.
      {{"--budget"},
       {},
       "fracflow: realization 3 ran with --solver iterative --budget, the others with --solver "
       "iterative: the tasks of one study must run with the same options\n"},
      {{},
       {"--vtk", "--budget"},
       "fracflow: realization 3 ran with --solver iterative, the others with --solver "
       "iterative --vtk --budget: the tasks of one study must run with the same options\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir array;
    stageThree(array.path(), false);
    const auto task = [&](const std::string& number, const std::vector<std::string>& options) {
      std::vector<std::string> args = {"--realizations", number};
      args.insert(args.end(), options.begin(), options.end());
      runFracflow(array.path(), args);
    };
    task("1", c.others);
    task("3", c.third);
    task("2", c.others);
    const auto before = contentsOf(array.path());
    const RunResult collect = runFracflow(array.path(), {"--collect"});
    EXPECT_EQ(collect.exitStatus, kExitNotCollected);
    EXPECT_EQ(collect.err,
              c.message +
                  "fracflow: rerun realization 3 (array task 3 of fracflow-array.sbatch with "
                  "BLOCK=1; task (N-1)/BLOCK+1 runs realization N), then collect again\n"
                  "fracflow: nothing collected; the study folder is unchanged\n");
    EXPECT_EQ(contentsOf(array.path()), before);
  }
}

}  // namespace
}  // namespace fracflow::testing
