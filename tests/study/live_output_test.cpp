// What a user watching a study sees while it runs: the console log reaches standard output as
// the run goes, and a terminal's standard error shows a progress line that is cleared before
// any other text and at the end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/background_run.hpp"
#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"
#include "support/terminal_run.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

// What a terminal showed, with every drawing and clearing of the progress line taken out and
// its line ends as a file has them.
std::string withoutProgress(const std::string& terminal) {
  static const std::regex progress(
      "\r\x1b\\[K(fracflow: [0-9]+ of [0-9]+ realizations done, [0-9]+ running, [^\r\n]*)?");
  return std::regex_replace(std::regex_replace(terminal, std::regex("\r\n"), "\n"), progress, "");
}

TEST(LiveOutput, AProgressLineOnATerminalOnly) {
  struct Case {
    const char* name;
    ParameterValues values;
  };
  const Case cases[] = {{"rand_iso_sparse", {{"numberruns", "2"}}},
                        {"runs4_tiny_0002", {}},
                        {"runs3_missing_0002", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir plainDir;
    TempDir terminalDir;
    stageCase(c.name, plainDir.path(), c.values);
    stageCase(c.name, terminalDir.path(), c.values);
    const RunResult plain = runFracflow(plainDir.path(), {"--jobs", "2"});
    EXPECT_EQ(plain.err.find('\r'), std::string::npos);
    const RunResult shown =
        runWithTerminalStderr(FRACFLOW_EXE, terminalDir.path(), {"--jobs", "2"});
    EXPECT_EQ(shown.exitStatus, plain.exitStatus);
    EXPECT_TRUE(shown.out == plain.out);
    EXPECT_NE(shown.err.find("realizations done,"), std::string::npos) << shown.err;
    EXPECT_EQ(withoutProgress(shown.err), plain.err);
    // The line is cleared at the end: nothing but other text follows its last drawing.
    const std::size_t lastDrawing = shown.err.rfind("realizations done,");
    EXPECT_NE(shown.err.find("\r\x1b[K", lastDrawing), std::string::npos);
    const std::size_t lastEnd = shown.err.find_last_of('\n');
    EXPECT_TRUE(lastEnd == std::string::npos || lastEnd < shown.err.rfind("\x1b[K") ||
                shown.err.substr(lastEnd).find("realizations done,") == std::string::npos);
  }
}

TEST(LiveOutput, TheConsoleReachesStandardOutputWhileTheRunGoes) {
  // Three million particles per walk take seconds: the realization's header must be on
  // standard output long before the walk writes its breakthrough curve.
  const std::string expected = readFile(caseFolder("rand_iso_sparse") / "expected" / "stdout.txt");
  const std::string header = "RELIAZATION NUMBER = 1\n";
  const std::string upToHeader = expected.substr(0, expected.find(header) + header.size());
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    TempDir dir;
    const fs::path folder = dir.path() / "study";
    fs::create_directories(folder);
    stageCase("rand_iso_sparse", folder, {{"totalparticles", "3000000"}});
    BackgroundRun run(FRACFLOW_EXE, folder, {"--jobs", jobs});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string seen;
    while (seen.find(header) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The child opens its capture file after the fork: it may not be there yet.
      if (fs::exists(run.outPath())) seen = readFile(run.outPath());
    }
    EXPECT_FALSE(fs::exists(folder / "DFN_bcrv.0001.txt"));
    run.signal(SIGTERM);
    run.wait();
    EXPECT_EQ(seen.substr(0, upToHeader.size()), upToHeader);
  }
}

}  // namespace
}  // namespace fracflow::testing
