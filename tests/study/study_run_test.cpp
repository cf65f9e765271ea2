// Realizations run at once (--jobs N) give exactly what one after another gives: the console
// log, the diagnostics, every file and nothing else (no temporary file left behind), the exit
// status; also when a realization ends the run while later ones are running, with the ParaView
// series and the timing reports in realization order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kJobs = {"1", "2", "3", "8"};

// What a run leaves: its streams, its status and the whole folder.
struct Outcome {
  RunResult run;
  std::map<std::string, std::string> folder;
};

Outcome runIn(const fs::path& folder, const std::vector<std::string>& args) {
  Outcome outcome;
  outcome.run = runFracflow(folder, args);
  outcome.folder = folderContents(folder);
  return outcome;
}

// The first entry whose name or bytes differ, for a readable failure.
std::string firstDifference(const std::map<std::string, std::string>& actual,
                            const std::map<std::string, std::string>& expected) {
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) return "missing " + name;
    if (found->second != bytes) return name + " differs";
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) return "extra " + name;
  }
  return "";
}

// Diagnostics with the times they report (the direct solver's "0.01 s") masked.
std::string withoutTimes(const std::string& err) {
  static const std::regex seconds(R"(\d+\.\d+ s\b)");
  return std::regex_replace(err, seconds, "# s");
}

class JobsRun : public ::testing::TestWithParam<std::string> {};

TEST_P(JobsRun, GivesTheSequentialBytes) {
  const fs::path expectedDir = caseFolder(GetParam()) / "expected";
  std::map<std::string, std::string> expected;
  {
    TempDir inputs;
    stageCase(GetParam(), inputs.path());
    expected = folderContents(inputs.path());
  }
  for (const std::string& name : fileNames(expectedDir)) {
    if (name != "stdout.txt" && name != "exit_status.txt") {
      expected[name] = readFile(expectedDir / name);
    }
  }
  expected[".fracflow-run"] = "<folder>";  // the run record, the same for every --jobs
  std::string sequentialErr;
  std::map<std::string, std::string> sequentialRecord;
  for (const std::string& jobs : kJobs) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir work;
    stageCase(GetParam(), work.path());
    const Outcome outcome = runIn(work.path(), {"--jobs", jobs});
    EXPECT_EQ(std::to_string(outcome.run.exitStatus) + "\n",
              readFile(expectedDir / "exit_status.txt"));
    EXPECT_TRUE(outcome.run.out == readFile(expectedDir / "stdout.txt"));
    EXPECT_EQ(firstDifference(outcome.folder, expected), "");
    const auto record = folderContents(work.path() / ".fracflow-run");
    if (jobs == "1") {
      sequentialErr = outcome.run.err;
      sequentialRecord = record;
    }
    EXPECT_EQ(outcome.run.err, sequentialErr);
    EXPECT_EQ(record, sequentialRecord);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JobsRun, ::testing::ValuesIn(endToEndCaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

// rand_iso_sparse as a study of four realizations, its two networks in turn, the second one
// first: realizations 1 and 3 run its network 0002, 2 and 4 its network 0001.
void stageFourRealizations(const fs::path& folder, const ParameterValues& values) {
  ParameterValues all = values;
  all["numberruns"] = "4";
  stageCase("rand_iso_sparse", folder, all);
  fs::rename(folder / "Network_data.0001.txt", folder / "Network_data.0004.txt");
  fs::rename(folder / "Network_data.0002.txt", folder / "Network_data.0001.txt");
  fs::copy_file(folder / "Network_data.0001.txt", folder / "Network_data.0003.txt");
  fs::copy_file(folder / "Network_data.0004.txt", folder / "Network_data.0002.txt");
}

TEST(Jobs, EveryEarlyEndAndEveryOptionGivesTheSequentialBytes) {
  struct Case {
    const char* what;
    ParameterValues values;
    std::vector<std::string> options;
    int realizations;  // the realizations the run shows
  };
  // Realization 1 (network 0002) needs 131 MINRES steps, realization 2 (network 0001) 158: a
  // maxit between them ends the run in realization 2 with its non-convergence file, which the
  // diagnostics name as in the study folder.
  const Case cases[] = {
      {"MINRES stops in realization 2", {{"maxit", "140"}, {"grdcp", "2"}}, {}, 2},
      {"ParaView files", {}, {"--vtk"}, 4},
      {"ParaView files up to an early end", {{"maxit", "140"}, {"grdcp", "2"}}, {"--vtk"}, 2},
      {"direct solver", {}, {"--solver", "direct"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir sequentialDir;
    stageFourRealizations(sequentialDir.path(), c.values);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--jobs", "1"});
    const Outcome sequential = runIn(sequentialDir.path(), args);
    const std::string header = "RELIAZATION NUMBER = ";
    EXPECT_NE(sequential.run.out.find(header + std::to_string(c.realizations)), std::string::npos);
    EXPECT_EQ(sequential.run.out.find(header + std::to_string(c.realizations + 1)),
              std::string::npos);
    for (const char* jobs : {"2", "4"}) {
      SCOPED_TRACE(std::string("--jobs ") + jobs);
      TempDir work;
      stageFourRealizations(work.path(), c.values);
      args.back() = jobs;
      const Outcome outcome = runIn(work.path(), args);
      EXPECT_EQ(outcome.run.exitStatus, sequential.run.exitStatus);
      EXPECT_TRUE(outcome.run.out == sequential.run.out);
      EXPECT_EQ(withoutTimes(outcome.run.err), withoutTimes(sequential.run.err));
      EXPECT_EQ(firstDifference(outcome.folder, sequential.folder), "");
    }
  }
}

TEST(Jobs, MessagesNameFilesAsInTheStudyFolderGiven) {
  // Realization 2 stops at maxit; its diagnostics name its non-convergence file by the study
  // folder given on the command line, by the folder it was written in.
  TempDir elsewhere;
  std::string sequentialErr;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir study;
    stageFourRealizations(study.path(), {{"maxit", "140"}, {"grdcp", "2"}});
    const RunResult run = runFracflow(elsewhere.path(), {"--jobs", jobs, study.path().string()});
    EXPECT_EQ(run.exitStatus, 1);
    // The temporary folder's own name as "S".
    std::string err = run.err;
    const std::string folder = study.path().string();
    for (std::size_t at = err.find(folder); at != std::string::npos; at = err.find(folder, at)) {
      err.replace(at, folder.size(), "S");
    }
    EXPECT_NE(err.find("S/NoConDFN.0002.txt records it"), std::string::npos) << err;
    if (sequentialErr.empty()) sequentialErr = err;
    EXPECT_EQ(err, sequentialErr);
  }
}

TEST(Jobs, LinksAndDevicesUnderResultNamesAreWrittenThroughAsInOrder) {
  // Realization 3 runs ahead of realization 1 with --jobs 3: its grid flow file is a link to
  // a file kept elsewhere and its DFN matrix dump a link to /dev/null. Each is written through
  // the link, which stays, exactly as one realization after another does it.
  std::string sequentialOut;
  std::string sequentialKept;
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir work;
    TempDir elsewhere;
    stageFourRealizations(work.path(), {});
    const fs::path kept = elsewhere.path() / "kept.txt";
    writeFile(kept, "an earlier run's\n");
    fs::create_symlink(kept, work.path() / "Grd_flow.0003.txt");
    fs::create_symlink("/dev/null", work.path() / "a.0003.txt");
    const Outcome outcome = runIn(work.path(), {"--jobs", jobs});
    EXPECT_EQ(outcome.run.exitStatus, 0) << outcome.run.err;
    EXPECT_TRUE(fs::is_symlink(work.path() / "Grd_flow.0003.txt"));
    EXPECT_EQ(fs::read_symlink(work.path() / "Grd_flow.0003.txt"), kept);
    EXPECT_TRUE(fs::is_symlink(work.path() / "a.0003.txt"));
    EXPECT_EQ(fs::read_symlink(work.path() / "a.0003.txt"), "/dev/null");
    EXPECT_EQ(fileNames(elsewhere.path()), std::vector<std::string>{"kept.txt"});
    const std::string keptBytes = readFile(kept);
    EXPECT_EQ(keptBytes.rfind("Flow Through Top Face", 0), 0u) << keptBytes;
    if (sequentialOut.empty()) {
      sequentialOut = outcome.run.out;
      sequentialKept = keptBytes;
    }
    EXPECT_TRUE(outcome.run.out == sequentialOut);
    EXPECT_EQ(keptBytes, sequentialKept);
  }
}

TEST(Jobs, TimingReportsComeInRealizationOrder) {
  TempDir work;
  stageFourRealizations(work.path(), {});
  const RunResult run = runFracflow(work.path(), {"--timings", "--jobs", "4"});
  EXPECT_EQ(run.exitStatus, 0);
  std::vector<int> order;
  const std::string title = "fracflow: timings of realization ";
  for (const std::string& line : linesOf(run.err)) {
    if (line.rfind(title, 0) == 0) order.push_back(std::stoi(line.substr(title.size())));
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace fracflow::testing
