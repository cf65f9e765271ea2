// fracflow --timings: the console log, the exit status and every file are those of a plain
// run; the report of each realization goes to stderr, naming the phases that ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

// The thirteen phase labels in the order every report lists them. Report lines are checked against
// this list, and each case's expected phases are built from it.
const std::vector<std::string> kPhases = {
    "network input", "segments, tiny pass", "nodes",         "well",         "DFN assembly",
    "MINRES",        "backbone, files",     "DFN transport", "grid mapping", "grid assembly",
    "BiCG",          "grid files",          "grid transport"};

struct Report {
  int realization = 0;
  // A label is in ran only when its line shows seconds and not "-". For example, a skipped
  // realization has every label and an empty ran.
  std::vector<std::string> ran;     // phases with a time, in report order
  std::vector<std::string> labels;  // every phase line, in report order
  bool hasTotal = false;
  bool hasPeakMemory = false;
  std::string minres;  // the iteration line's value: a count, "-" or "N  (not converged)"
  std::string bicg;
};

struct SplitStderr {
  std::vector<Report> reports;
  // Kept so it can be compared with a plain run's stderr, which shows that the reports only add
  // lines.
  std::string rest;  // everything that is not part of a report
};

// Reports are 18 lines: a title, one line per phase (seconds, or "-"), the total, the memory and
// the iterations of each solver.
SplitStderr splitReports(const std::string& err) {
  // A line starting with the title opens a report, and the lines after it are consumed as its
  // body. Every other line goes, with its newline, into rest.
  SplitStderr split;
  std::istringstream lines(err);
  std::string line;
  const std::string title = "fracflow: timings of realization ";
  while (std::getline(lines, line)) {
    if (line.rfind(title, 0) != 0) {
      split.rest += line + "\n";
      continue;
    }
    Report report;
    // stoi reads the realization number right after the title and stops at the first non-digit.
    report.realization = std::stoi(line.substr(title.size()));
    // Reads at most one line per phase. If stderr ends early, the report has fewer labels, which
    // the comparison with kPhases catches.
    for (std::size_t p = 0; p < kPhases.size() && std::getline(lines, line); ++p) {
      // The value is the last space-separated word, and everything before it, trimmed at both
      // ends, is the label. So labels may hold spaces: "  segments, tiny pass   -" gives label
      // "segments, tiny pass" and value "-".
      const std::size_t valueStart = line.find_last_of(' ') + 1;
      std::string label = line.substr(0, valueStart);
      label = label.substr(label.find_first_not_of(' '));
      label = label.substr(0, label.find_last_not_of(' ') + 1);
      report.labels.push_back(label);
      if (line.substr(valueStart) != "-") report.ran.push_back(label);
    }
    // The total and memory lines are recognised by their prefix only; their values are not checked
    // here.
    if (std::getline(lines, line)) report.hasTotal = line.rfind("  realization total", 0) == 0;
    if (std::getline(lines, line)) report.hasPeakMemory = line.rfind("  peak memory (MiB)", 0) == 0;
    // A solver line must start with two spaces and the label. The value is the rest, with its
    // padding dropped; if the line is missing or carries another label, the value stays empty.
    const auto iterations = [&](const std::string& label, std::string& value) {
      if (!std::getline(lines, line) || line.rfind("  " + label, 0) != 0) return;
      value = line.substr(label.size() + 2);
      value = value.substr(value.find_first_not_of(' '));
    };
    // The MINRES line comes before the BiCG line, in the order the report prints them.
    iterations("MINRES iterations", report.minres);
    iterations("BiCG iterations", report.bicg);
    split.reports.push_back(report);
  }
  return split;
}

// The count of each solver verdict line of the console, in order; a verdict of no convergence
// as the report shows it.
std::vector<std::string> countsIn(const std::string& console, const std::string& pattern) {
  std::vector<std::string> counts;
  const std::regex verdict(pattern);
  for (auto it = std::sregex_iterator(console.begin(), console.end(), verdict);
       it != std::sregex_iterator(); ++it) {
    // Group 1 holds a converged count, which is kept as is. Group 2 holds a non-converged count,
    // which gets two spaces and "(not converged)", the form the report prints. "MINRES completed 2
    // steps without convergence" yields "2  (not converged)".
    counts.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str() + "  (not converged)");
  }
  return counts;
}

// Returns kPhases from first through last inclusive, in order. phasesFrom("DFN assembly", "DFN
// transport") gives DFN assembly, MINRES, "backbone, files" and DFN transport. If first never
// appears, the result is empty.
std::vector<std::string> phasesFrom(const std::string& first, const std::string& last) {
  std::vector<std::string> phases;
  bool in = false;
  for (const std::string& phase : kPhases) {
    in = in || phase == first;
    if (in) phases.push_back(phase);
    if (phase == last) break;
  }
  return phases;
}

// Returns phases with every entry of left removed, keeping their order. phases is taken by value,
// so the caller's list is untouched.
std::vector<std::string> without(std::vector<std::string> phases,
                                 const std::vector<std::string>& left) {
  std::erase_if(phases, [&](const std::string& p) {
    return std::find(left.begin(), left.end(), p) != left.end();
  });
  return phases;
}

// Each case runs the same staged study twice, plain and with --timings. Exit status, stdout and
// every output file must match; stderr must equal the plain run's once the reports are removed.
// Each report must also list the phases the case predicts.
TEST(Timings, LeaveConsoleAndFilesUnchangedAndReportEachRealization) {
  const std::vector<std::string>& all = kPhases;
  struct Case {
    const char* name;
    std::string data;
    ParameterValues values;
    std::vector<std::vector<std::string>> ran;  // per realization reported
  };
  // One list per report, in realization order. A skipped realization still gets a report with
  // nothing run. When MINRES fails under maxit 1, the run ends there, so only one report appears
  // and it stops at MINRES.
  const Case cases[] = {
      {"every phase, two realizations", "rand_iso_sparse", {}, {all, all}},
      {"second network file missing", "runs3_missing_0002", {}, {all, {}, all}},
      // MINRES gives up after one step: the run ends in the solve.
      {"DFN solve fails",
       "rand_iso_sparse",
       {{"maxit", "1"}},
       {phasesFrom("network input", "MINRES")}},
      {"grid only",
       "rand_iso_sparse",
       {{"dfncp", "2"}},
       {without(all, phasesFrom("DFN assembly", "DFN transport")),
        without(all, phasesFrom("DFN assembly", "DFN transport"))}},
      {"no grid, no walks",
       "rand_iso_sparse",
       {{"dfntr", "2"}, {"grdcp", "2"}},
       {without(all, {"DFN transport", "grid mapping", "grid assembly", "BiCG", "grid files",
                      "grid transport"}),
        without(all, {"DFN transport", "grid mapping", "grid assembly", "BiCG", "grid files",
                      "grid transport"})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir plainDir;
    TempDir timedDir;
    stageCase(c.data, plainDir.path(), c.values);
    stageCase(c.data, timedDir.path(), c.values);
    const RunResult plain = runFracflow(plainDir.path());
    const RunResult timed = runFracflow(timedDir.path(), {"--timings"});

    EXPECT_EQ(timed.exitStatus, plain.exitStatus);
    EXPECT_TRUE(timed.out == plain.out);
    // The plain run must not mention timings anywhere on stderr.
    EXPECT_EQ(plain.err.find("timings"), std::string::npos) << plain.err;
    const std::vector<std::string> names = fileNames(plainDir.path());
    EXPECT_EQ(fileNames(timedDir.path()), names);
    for (const std::string& name : names) {
      if (name.front() == '.') continue;  // the captured streams
      EXPECT_TRUE(readFile(timedDir.path() / name) == readFile(plainDir.path() / name)) << name;
    }

    const SplitStderr split = splitReports(timed.err);
    // Taking the reports out must leave the plain run's stderr exactly, so the reports change no
    // existing line.
    EXPECT_EQ(split.rest, plain.err);
    ASSERT_EQ(split.reports.size(), c.ran.size()) << timed.err;
    for (std::size_t k = 0; k < c.ran.size(); ++k) {
      const Report& report = split.reports[k];
      // Reports are numbered from 1 in order, a skipped realization's included.
      EXPECT_EQ(report.realization, static_cast<int>(k) + 1);
      // Every report lists all thirteen phases, with "-" for each that did not run.
      EXPECT_EQ(report.labels, kPhases);
      EXPECT_EQ(report.ran, c.ran[k]) << timed.err;
      EXPECT_TRUE(report.hasTotal);
      EXPECT_TRUE(report.hasPeakMemory);
      const auto ran = [&](const char* phase) {
        return std::find(report.ran.begin(), report.ran.end(), phase) != report.ran.end();
      };
      // A solver's iteration value is "-" exactly when its phase shows no time.
      EXPECT_EQ(report.minres == "-", !ran("MINRES")) << report.minres;
      EXPECT_EQ(report.bicg == "-", !ran("BiCG")) << report.bicg;
    }
    // The counts are those of the solvers' console lines, realization by realization.
    std::vector<std::string> minresCounts;
    std::vector<std::string> bicgCounts;
    // The counts of all reports are gathered in order. The plain console shows a verdict line only
    // for solves that ran, so the two lists line up one to one.
    for (const Report& report : split.reports) {
      if (report.minres != "-") minresCounts.push_back(report.minres);
      if (report.bicg != "-") bicgCounts.push_back(report.bicg);
    }
    EXPECT_EQ(
        minresCounts,
        countsIn(
            plain.out,
            R"(MINRES converged after (\d+) steps|MINRES completed (\d+) steps without convergence)"));
    // The BiCG pattern has only the converged form, so group 1 always matches here.
    EXPECT_EQ(bicgCounts, countsIn(plain.out, R"(BiCg converged after (\d+) iterations)"));
  }
}

// --help must mention --timings. Conflicting or unknown arguments must end with status 2, empty
// stdout and the matching message on stderr.
TEST(Timings, CommandLine) {
  TempDir dir;
  const RunResult help = runFracflow(dir.path(), {"--help"});
  EXPECT_NE(help.out.find("--timings"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--timings", "--help"}, "'--help' cannot be combined"},
      {{"--version", "--timings"}, "'--version' cannot be combined"},
      {{"--timings", "--timings"}, "'--timings' cannot be combined"},
      {{"--timings", "-x"}, "unknown argument '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult run = runFracflow(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

// --timings-json FILE: one line of JSON per realization, for scripts, with the phases the text
// report shows as run, and each flow solve's status, its iterations as the method counts them
// (MINRES: one fewer than its console line) and its relative residual. The console and the
// files are those of a plain run.
TEST(Timings, JsonLinesForScripts) {
  struct Case {
    const char* name;
    ParameterValues values;
    // An empty entry means that realization's solve did not run, so its JSON field must be null.
    std::vector<std::string> dfnStatus;  // per realization: "" when the solve did not run
    std::vector<std::string> gridStatus;
  };
  const Case cases[] = {
      {"every phase, two realizations", {}, {"converged", "converged"}, {"converged", "converged"}},
      {"DFN solve fails", {{"maxit", "1"}}, {"iteration limit"}, {""}},
      {"grid only", {{"dfncp", "2"}}, {"", ""}, {"converged", "converged"}},
  };
  // The whole line must match: realization number, phases object, total seconds, peak memory, and
  // each solve either null or a brace-free object. Groups 5 and 6 capture the two solves for the
  // finer check below.
  const std::regex record(
      R"(\{"realization": ([0-9]+), "phases": \{(.*)\}, "total_seconds": ([-+.e0-9]+), )"
      R"("peak_memory_mib": ([-+.e0-9]+), "dfn_solve": (null|\{[^}]*\}), "grid_solve": )"
      R"((null|\{[^}]*\})\})");
  // Each phase entry is a quoted label followed by null or a number. Iterating over the phases
  // text yields them in the order written.
  const std::regex phase(R"re("([^"]+)": (null|[-+.e0-9]+))re");
  const std::regex solve(
      R"re(\{"method": "(MINRES|BiCG)", "status": "([a-z ]+)", "iterations": ([0-9]+), )re"
      R"re("relative_residual": ([-+.e0-9]+)\})re");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir plainDir;
    TempDir timedDir;
    TempDir jsonDir;
    stageCase("rand_iso_sparse", plainDir.path(), c.values);
    stageCase("rand_iso_sparse", timedDir.path(), c.values);
    const fs::path json = jsonDir.path() / "timings.jsonl";
    const RunResult plain = runFracflow(plainDir.path());
    const RunResult timed =
        runFracflow(timedDir.path(), {"--timings", "--timings-json", json.string()});
    EXPECT_EQ(timed.exitStatus, plain.exitStatus);
    EXPECT_TRUE(timed.out == plain.out);
    for (const std::string& name : fileNames(plainDir.path())) {
      if (name.front() == '.') continue;  // the captured streams
      EXPECT_TRUE(readFile(timedDir.path() / name) == readFile(plainDir.path() / name)) << name;
    }
    const SplitStderr split = splitReports(timed.err);
    EXPECT_EQ(split.rest, plain.err);

    const std::vector<std::string> lines = linesOf(readFile(json));
    ASSERT_EQ(lines.size(), c.dfnStatus.size()) << readFile(json);
    ASSERT_EQ(split.reports.size(), lines.size());
    std::vector<std::string> minresCounts;
    std::vector<std::string> bicgCounts;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE(lines[k]);
      std::smatch m;
      ASSERT_TRUE(std::regex_match(lines[k], m, record));
      // Lines are numbered from 1 in the order they were written.
      EXPECT_EQ(m[1].str(), std::to_string(k + 1));
      // The phases in the text report's order, a time where it shows one.
      const std::string phases = m[2].str();
      std::vector<std::string> labels;
      std::vector<std::string> ran;
      for (auto it = std::sregex_iterator(phases.begin(), phases.end(), phase);
           it != std::sregex_iterator(); ++it) {
        labels.push_back((*it)[1]);
        if ((*it)[2] != "null") ran.push_back((*it)[1]);
      }
      EXPECT_EQ(labels, kPhases);
      EXPECT_EQ(ran, split.reports[k].ran);
      // The total may be zero, but the peak memory must be positive.
      EXPECT_GE(std::stod(m[3].str()), 0.0);
      EXPECT_GT(std::stod(m[4].str()), 0.0);
      const auto expectSolve = [&](const std::string& text, const std::string& status,
                                   const char* method, std::vector<std::string>& counts) {
        if (status.empty()) {
          EXPECT_EQ(text, "null");
          return;
        }
        std::smatch s;
        ASSERT_TRUE(std::regex_match(text, s, solve)) << text;
        EXPECT_EQ(s[1].str(), method);
        EXPECT_EQ(s[2].str(), status);
        // The console's count: MINRES counts its steps from 1.
        const long long iterations = std::stoll(s[3].str());
        // Rebuilds the console's form of the count. MINRES adds 1 to the JSON iterations, BiCG
        // keeps them as they are, and any status other than "converged" adds "  (not converged)".
        // For example, MINRES with 5 iterations and status "iteration limit" gives "6  (not
        // converged)".
        counts.push_back(
            std::to_string(method == std::string("MINRES") ? iterations + 1 : iterations) +
            (status == "converged" ? "" : "  (not converged)"));
        EXPECT_GT(std::stod(s[4].str()), 0.0);
      };
      expectSolve(m[5].str(), c.dfnStatus[k], "MINRES", minresCounts);
      expectSolve(m[6].str(), c.gridStatus[k], "BiCG", bicgCounts);
    }
    // The counts are those of the solvers' console lines, realization by realization.
    EXPECT_EQ(
        minresCounts,
        countsIn(
            plain.out,
            R"(MINRES converged after (\d+) steps|MINRES completed (\d+) steps without convergence)"));
    EXPECT_EQ(bicgCounts, countsIn(plain.out, R"(BiCg converged after (\d+) iterations)"));
  }
}

// A JSON path inside a folder that does not exist fails the run with status 1 and only a one-line
// message on stderr. Giving --timings-json twice, once as --timings-json=a and once as a separate
// argument, is a usage error with status 2.
TEST(Timings, JsonFileThatCannotBeMade) {
  TempDir dir;
  stageCase("rand_iso_sparse", dir.path(), {});
  const fs::path json = dir.path() / "missing" / "timings.jsonl";
  const RunResult run = runFracflow(dir.path(), {"--timings-json", json.string()});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "fracflow: " + json.string() + ": cannot create the timings file\n");
  const RunResult twice = runFracflow(dir.path(), {"--timings-json=a", "--timings-json", "b"});
  EXPECT_EQ(twice.exitStatus, 2);
  EXPECT_NE(twice.err.find("cannot be combined"), std::string::npos) << twice.err;
}

}  // namespace
}  // namespace fracflow::testing
