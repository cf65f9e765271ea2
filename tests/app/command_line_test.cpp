// fracflow's command line: what each accepted form sets, and every wrong command line as the
// user meets it (the message on standard error, exit status 2, nothing on standard output).
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/available_cores.hpp"
#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::app {
namespace {

using testing::TempDir;

// Each case checks jobs, realizations, folder and solver together. Options take their value either
// as the next argument or after "=", a single number K reads as the range K to K, and the folder
// may come before or after the options.
TEST(CommandLine, ReadsOptionsInBothForms) {
  TempDir dir;
  const std::string folder = dir.path().string();
  struct Case {
    std::vector<std::string_view> args;
    std::optional<int> jobs;
    std::optional<RealizationRange> range;
    std::string folder;
    solvers::SolverChoice solver;
  };
  // The first case, with no arguments, shows the defaults: no jobs, no range, an empty folder and
  // the iterative solver.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, "", solvers::SolverChoice::Iterative},
      {{"--jobs", "3", "--realizations", "2-5"},
       3,
       RealizationRange{2, 5},
       "",
       solvers::SolverChoice::Iterative},
      {{"--jobs=12", "--realizations=7", folder},
       12,
       RealizationRange{7, 7},
       folder,
       solvers::SolverChoice::Iterative},
      {{folder, "--solver=direct", "--realizations", "4-4"},
       std::nullopt,
       RealizationRange{4, 4},
       folder,
       solvers::SolverChoice::Direct},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.jobs, c.jobs);
    // The two ranges are compared field by field, and only when both are present.
    EXPECT_EQ(line.realizations.has_value(), c.range.has_value());
    if (line.realizations && c.range) {
      EXPECT_EQ(line.realizations->first, c.range->first);
      EXPECT_EQ(line.realizations->last, c.range->last);
    }
    EXPECT_EQ(line.studyFolder.string(), c.folder);
    EXPECT_EQ(line.solver, c.solver);
  }
  // Flags not given on the command line stay false.
  const CommandLine flags = parseCommandLine({"--vtk", "--timings"});
  EXPECT_TRUE(flags.vtk && flags.timings && !flags.collect && !flags.help);
  EXPECT_TRUE(parseCommandLine({"--collect", folder}).collect);
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

// Each wrong command line is run through the program itself in a folder that holds only plain.txt.
// Every case must exit with status 2, print nothing on standard output, and print "fracflow: ",
// the message and the see-help suffix on standard error.
TEST(CommandLine, WrongCommandLinesExitTwoWithAMessage) {
  TempDir dir;
  testing::writeFile(dir.path() / "plain.txt", "");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string see = " (see fracflow --help)\n";
  // Repeating an option, even with the same value or in its other form, is reported as combining
  // it with other arguments, and so is any argument beside --help or --version. --jobs rejects
  // zero, negative and non-whole values, 99999999999 and a missing value, quoting what it found in
  // each case. Realization numbers start at 1, and a control character in a folder name is shown
  // escaped.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--solverx"}, "unknown argument '--solverx'"},
      {{"--help", "--vtk"}, "'--help' cannot be combined with other arguments"},
      {{"--timings", "--version"}, "'--version' cannot be combined with other arguments"},
      {{"--vtk", "--vtk"}, "'--vtk' cannot be combined with other arguments"},
      {{"--timings", "--timings"}, "'--timings' cannot be combined with other arguments"},
      {{"--solver", "direct", "--solver=direct"},
       "'--solver=direct' cannot be combined with other arguments"},
      {{"--solver", "fast"}, "--solver takes 'iterative' or 'direct', not 'fast'"},
      {{"--solver"}, "--solver takes 'iterative' or 'direct'"},
      {{"--jobs", "0"}, "--jobs expects a whole number of 1 or more, found '0'"},
      {{"--jobs=-2"}, "--jobs expects a whole number of 1 or more, found '-2'"},
      {{"--jobs", "two"}, "--jobs expects a whole number of 1 or more, found 'two'"},
      {{"--jobs", "1.5"}, "--jobs expects a whole number of 1 or more, found '1.5'"},
      {{"--jobs", "99999999999"},
       "--jobs expects a whole number of 1 or more, found '99999999999'"},
      {{"--jobs"}, "--jobs expects a whole number of 1 or more, found ''"},
      {{"--jobs", "2", "--jobs", "2"}, "'--jobs' cannot be combined with other arguments"},
      {{"--realizations", "4-2"}, "--realizations A-B expects A at most B, found '4-2'"},
      {{"--realizations", "0"},
       "--realizations expects a realization number K or a range A-B of realization numbers "
       "from 1, found '0'"},
      {{"--realizations=2-"},
       "--realizations expects a realization number K or a range A-B of realization numbers "
       "from 1, found '2-'"},
      {{"--realizations", "1-2-3"},
       "--realizations expects a realization number K or a range A-B of realization numbers "
       "from 1, found '1-2-3'"},
      {{"--collect", "--realizations", "1"},
       "'--collect' cannot be combined with '--realizations'"},
      {{"no_such_folder"}, "no study folder 'no_such_folder'"},
      {{"plain.txt"}, "the study folder 'plain.txt' is not a folder"},
      {{".", "."}, "only one study folder can be given, found '.' and '.'"},
      {{"bad\x01name"}, "no study folder 'bad\\x01name'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const testing::RunResult run = testing::runFracflow(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "fracflow: " + c.err + see);
  }
  // None of the failed runs created a file in the folder.
  EXPECT_EQ(testing::fileNames(dir.path()), std::vector<std::string>{"plain.txt"});
}

// The range is checked against numberruns from the staged parameter file: 3-5 and 5 go beyond 4,
// and with numberruns 0 even 1 does. Each run exits with status 2 before STARTING is printed and
// leaves the staged files as they were.
TEST(CommandLine, ARangeBeyondTheStudyEndsBeforeAnyRealization) {
  struct Case {
    std::string range;
    std::string numberruns;
  };
  const Case cases[] = {{"3-5", "4"}, {"5", "4"}, {"1", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TempDir dir;
    testing::stageCase("rand_iso_sparse", dir.path(), {{"numberruns", c.numberruns}});
    const std::vector<std::string> before = testing::fileNames(dir.path());
    const testing::RunResult run = testing::runFracflow(dir.path(), {"--realizations", c.range});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out.find("STARTING"), std::string::npos);
    EXPECT_EQ(run.err, "fracflow: --realizations " + c.range +
                           ": Data_and_OutputOptions.txt has numberruns " + c.numberruns +
                           ", realizations 1 to " + c.numberruns + "\n");
    EXPECT_EQ(testing::fileNames(dir.path()), before);
  }
}

// The text holds a quota and a period, and the core count is the quota divided by the period,
// rounded up: 150000 over 100000 gives 2, and 50000 gives 1. "max", an empty text, a single field
// or a non-number gives no count.
TEST(AvailableCores, QuotasRoundUpToWholeCores) {
  struct Case {
    const char* cpuMax;
    std::optional<int> cores;
  };
  const Case cases[] = {
      {"max 100000", std::nullopt}, {"100000 100000", 1},       {"150000 100000", 2},
      {"50000 100000", 1},          {"400000 100000", 4},       {"", std::nullopt},
      {"100000", std::nullopt},     {"x 100000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuMax);
    EXPECT_EQ(cpuMaxCores(c.cpuMax), c.cores);
  }
  // A quota of −1 gives no count, and 250000 / 100000 = 2.5 rounds up to 3.
  EXPECT_EQ(quotaCores(-1, 100000), std::nullopt);  // cgroup v1: no quota
  EXPECT_EQ(quotaCores(250000, 100000), 3);
  // Whatever machine runs the test, at least one core is reported.
  EXPECT_GE(availableCores(), 1);
}

}  // namespace
}  // namespace fracflow::app
