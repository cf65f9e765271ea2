// A study run as a cluster task or from elsewhere: fracflow STUDY_DIR runs the study of that
// folder, and --realizations runs part of it, writing exactly the files a full run writes for
// those realizations.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

// Every entry of folder, but for the hidden folders of the run record and of the part records
// a --realizations run leaves for fracflow --collect (tests/study).
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> entries = folderContents(folder);
  entries.erase(".fracflow-parts");
  entries.erase(".fracflow-run");
  return entries;
}

// rand_iso_sparse as a study of four realizations: its two networks twice over.
void stageFourRealizations(const fs::path& folder) {
  stageCase("rand_iso_sparse", folder, {{"numberruns", "4"}});
  fs::copy_file(folder / "Network_data.0001.txt", folder / "Network_data.0003.txt");
  fs::copy_file(folder / "Network_data.0002.txt", folder / "Network_data.0004.txt");
}

// The console after the banner (the banner ends with its first empty line).
std::string afterBanner(const std::string& console) {
  const std::size_t end = console.find("\n\n");
  return end == std::string::npos ? std::string() : console.substr(end + 2);
}

TEST(StudyFolder, RunsTheStudyOfTheFolderGiven) {
  TempDir study;
  TempDir elsewhere;
  stageCase("rand_iso_sparse", study.path());
  const RunResult run = runFracflow(elsewhere.path(), {study.path().string()});
  const fs::path expected = caseFolder("rand_iso_sparse") / "expected";
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.out == readFile(expected / "stdout.txt"));
  for (const std::string& name : fileNames(expected)) {
    if (name == "stdout.txt" || name == "exit_status.txt") continue;
    EXPECT_TRUE(readFile(study.path() / name) == readFile(expected / name)) << name;
  }
  EXPECT_TRUE(contents(elsewhere.path()).empty());
}

TEST(StudyFolder, RealizationRangesTogetherEqualAFullRun) {
  TempDir full;
  stageFourRealizations(full.path());
  const RunResult reference = runFracflow(full.path());
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  const std::string banner = reference.out.substr(0, reference.out.find("\n\n") + 2);

  const std::vector<std::vector<std::string>> splits = {
      {"1-2", "3-4"}, {"4", "1-3"}, {"2", "1", "4", "3"}, {"1-4"}};
  for (const auto& split : splits) {
    SCOPED_TRACE(split.front() + " ...");
    TempDir parts;
    stageFourRealizations(parts.path());
    std::map<int, std::string> sections;  // by first realization
    for (const std::string& range : split) {
      const RunResult run = runFracflow(parts.path(), {"--realizations", range});
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(run.out.substr(0, banner.size()), banner);
      sections[std::stoi(range)] = afterBanner(run.out);
    }
    std::string console = banner;
    for (const auto& [first, text] : sections) console += text;
    EXPECT_TRUE(console == reference.out);
    EXPECT_TRUE(contents(parts.path()) == contents(full.path()));
  }
}

TEST(StudyFolder, ARangeEndsWhereASequentialRunWouldAndSkipsAsItWould) {
  // Realization 2 of 4 has no network file; realization 3 has a segment too tiny, so 4 never
  // runs.
  TempDir full;
  stageFourRealizations(full.path());
  fs::remove(full.path() / "Network_data.0002.txt");
  writeFile(full.path() / "Network_data.0003.txt", "10 10 90 90 1\n50 50 50 50.00000000001 1\n");
  const RunResult reference = runFracflow(full.path());
  ASSERT_EQ(reference.exitStatus, 1);
  const std::size_t second =
      reference.out.find("\n\n" + std::string(65, '/') +
                         "\n\nSTARTING THE SIMULATIONS FOR MONTE-CARLO RELIAZATION "
                         "NUMBER = 2\n");
  ASSERT_NE(second, std::string::npos);

  TempDir parts;
  stageFourRealizations(parts.path());
  fs::remove(parts.path() / "Network_data.0002.txt");
  fs::copy_file(full.path() / "Network_data.0003.txt", parts.path() / "Network_data.0003.txt",
                fs::copy_options::overwrite_existing);
  runFracflow(parts.path(), {"--realizations", "1"});
  const RunResult range = runFracflow(parts.path(), {"--realizations", "2-4"});
  EXPECT_EQ(range.exitStatus, 1);
  EXPECT_TRUE(afterBanner(range.out) == reference.out.substr(second));
  EXPECT_TRUE(contents(parts.path()) == contents(full.path()));
}

}  // namespace
}  // namespace fracflow::testing
