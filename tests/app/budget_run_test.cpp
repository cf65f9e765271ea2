// fracflow --budget as a user runs it: Budget.NNNN.txt on hand-worked networks (one fracture
// across the domain, an isolated fracture, two fractures the grid joins where the network does
// not), its numbers in the shortest form that reads back to the same double, and the same
// bytes whatever --jobs, and through --realizations and --collect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/number_format.hpp"
#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;

// The lines of a budget file as name to value text; every number must be written in the
// shortest form that reads back to it.
std::map<std::string, std::string> budgetLines(const fs::path& file) {
  std::map<std::string, std::string> lines;
  const std::string text = readFile(file);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = line.find(" = ");
    EXPECT_NE(eq, std::string::npos) << line;
    const std::string name = line.substr(0, eq);
    const std::string value = line.substr(eq + 3);
    EXPECT_EQ(lines.count(name), 0u) << name;
    lines[name] = value;
    if (name != "grid_false_connection_pairs") {
      char* stop = nullptr;
      const double number = std::strtod(value.c_str(), &stop);
      EXPECT_EQ(*stop, '\0') << line;
      EXPECT_TRUE(std::isfinite(number)) << line;
      EXPECT_EQ(io::formatRoundTrip(number), value) << line;
    }
  }
  return lines;
}

double numberOf(const std::map<std::string, std::string>& lines, const std::string& name) {
  const auto it = lines.find(name);
  EXPECT_NE(it, lines.end()) << name;
  return it == lines.end() ? std::nan("") : std::strtod(it->second.c_str(), nullptr);
}

// A 100 x 100 domain of 10 x 10 cells, heads 100 - x on every face (the defaults), one
// realization with the given network, no particles.
void stageStudy(const fs::path& folder, const std::string& network,
                const ParameterValues& values = {}) {
  ParameterValues all = {{"numberruns", "1"}, {"dfntr", "2"}, {"grdtr", "2"}};
  for (const auto& [name, value] : values) all[name] = value;
  writeFile(folder / "Data_and_OutputOptions.txt", parameterFileText(all));
  writeFile(folder / "Network_data.0001.txt", network);
}

// One fracture of perm 2 along y = 55 from the left face to the right one (two pieces, a node
// at x = 45), heads 100 - x. Network: 0.01 · 2 · 100 / 100 = 0.02 through it; k_eq and Snow's
// bound perm · L / A = 2 · 100 / 10^4 = 0.02. Grid: a row of ten cells, faceK 2, nine links of
// 0.01 · 2 / 10 between fixed heads 100 and 0 at the centres x = 5 and 95: 0.02 · 10 / 9,
// and Σ x Q = 90 · 0.02 · 10 / 9 = 2, the same k_eq. A fracture of perm 1 from (21, 21.5) to
// (38, 21.5) reaches nothing: 17 / 117 of the network length, 2 of the 12 active cells.
TEST(BudgetRun, OneFractureAcrossTheDomainAndAnIsolatedOne) {
  TempDir dir;
  stageStudy(dir.path(), "0 55 45 55 2\n45 55 100 55 2\n21 21.5 38 21.5 1\n");
  const RunResult run = runFracflow(dir.path(), {"--budget"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto lines = budgetLines(dir.path() / "Budget.0001.txt");
  const double q = 0.02;
  const double qGrid = 0.02 * 10.0 / 9.0;
  const std::vector<std::pair<std::string, double>> expected = {
      {"dfn_in", q},
      {"dfn_out", q},
      {"dfn_in_minus_out", 0.0},
      {"dfn_discrepancy_percent", 0.0},
      {"dfn_face_rule_in", q},
      {"dfn_face_rule_out", q},
      {"dfn_left_out_of_face_flows", 0.0},
      {"dfn_clusters", 2},
      {"dfn_spans_left_right", 1},
      {"dfn_spans_top_bottom", 0},
      {"dfn_isolated_share", 17.0 / 117.0},
      {"grid_in", qGrid},
      {"grid_out", qGrid},
      {"grid_in_minus_out", 0.0},
      {"grid_face_rule_in", qGrid},
      {"grid_face_rule_out", qGrid},
      {"grid_left_out_of_face_flows", 0.0},
      {"grid_clusters", 2},
      {"grid_spans_left_right", 1},
      {"grid_spans_top_bottom", 0},
      {"grid_isolated_share", 2.0 / 12.0},
      {"grid_false_connections", 0},
      {"gradient_x", -1.0},
      {"gradient_y", 0.0},
      {"head_h0", 100.0},
      {"dfn_k_eq", 0.02},
      {"grid_k_eq", 0.02},
      {"k_snow", 0.0217},  // counts the isolated fracture too: (2 · 100 + 1 · 17) / 10^4
  };
  for (const auto& [name, value] : expected) {
    EXPECT_NEAR(numberOf(lines, name), value, 1e-9 * 0.02) << name;
  }
  EXPECT_EQ(lines.count("grid_false_connection_pairs"), 0u);
  EXPECT_LT(numberOf(lines, "dfn_in_minus_out_allowed"), 1e-9);
}

// Two dead-end fractures in the same row of cells, one from the left face to x = 61.5 at
// y = 52, one from x = 38.5 at y = 58 to the right face: two network clusters, no water
// through the network, but the grid's row joins the left face to the right one.
TEST(BudgetRun, GridJoinsTwoFacesTheNetworkDoesNot) {
  TempDir dir;
  stageStudy(dir.path(), "0 52 61.5 52 1\n38.5 58 100 58 1\n");
  const RunResult run = runFracflow(dir.path(), {"--budget"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto lines = budgetLines(dir.path() / "Budget.0001.txt");
  EXPECT_EQ(lines.at("dfn_clusters"), "2");
  EXPECT_EQ(lines.at("dfn_spans_left_right"), "0");
  EXPECT_NEAR(numberOf(lines, "dfn_in"), 0.0, 1e-12);
  EXPECT_NEAR(numberOf(lines, "dfn_out"), 0.0, 1e-12);
  EXPECT_EQ(lines.at("grid_clusters"), "1");
  EXPECT_EQ(lines.at("grid_spans_left_right"), "1");
  EXPECT_GT(numberOf(lines, "grid_in"), 0.0);
  EXPECT_EQ(lines.at("grid_false_connections"), "1");
  EXPECT_EQ(lines.at("grid_false_connection_pairs"), "left-right");
  EXPECT_NEAR(numberOf(lines, "dfn_k_eq"), 0.0, 1e-9);
}

// Heads that no linear field gives leave the field and the permeabilities out; without
// --budget no budget file is written and nothing else changes.
TEST(BudgetRun, NoLinearFieldAndNoOption) {
  TempDir with, without;
  for (const fs::path& folder : {with.path(), without.path()}) {
    stageStudy(folder, "0 55 45 55 2\n45 55 100 55 2\n", {{"tf2", "10.0"}});
  }
  const RunResult budgetRun = runFracflow(with.path(), {"--budget"});
  const RunResult plainRun = runFracflow(without.path());
  ASSERT_EQ(budgetRun.exitStatus, 0) << budgetRun.err;
  EXPECT_EQ(budgetRun.out, plainRun.out);
  const auto lines = budgetLines(with.path() / "Budget.0001.txt");
  for (const char* name :
       {"gradient_x", "gradient_y", "head_h0", "dfn_k_eq", "grid_k_eq", "k_snow"}) {
    EXPECT_EQ(lines.count(name), 0u) << name;
  }
  EXPECT_EQ(lines.count("dfn_in"), 1u);
  std::vector<std::string> withFiles = fileNames(with.path());
  std::erase(withFiles, "Budget.0001.txt");
  EXPECT_EQ(withFiles, fileNames(without.path()));
  for (const std::string& name : fileNames(without.path())) {
    EXPECT_EQ(readFile(with.path() / name), readFile(without.path() / name)) << name;
  }
}

// The budget files of a three-realization study: the same bytes with --jobs 1 and --jobs 3,
// and from two array tasks (--realizations) collected afterwards.
TEST(BudgetRun, SameFilesWhateverJobsAndThroughCollect) {
  TempDir one, three, array;
  for (const fs::path& folder : {one.path(), three.path(), array.path()}) {
    stageCase("rand_iso_sparse", folder, {{"numberruns", "3"}});
    fs::copy_file(folder / "Network_data.0001.txt", folder / "Network_data.0003.txt");
  }
  ASSERT_EQ(runFracflow(one.path(), {"--budget", "--jobs", "1"}).exitStatus, 0);
  ASSERT_EQ(runFracflow(three.path(), {"--budget", "--jobs", "3"}).exitStatus, 0);
  ASSERT_EQ(runFracflow(array.path(), {"--budget", "--realizations", "1-2"}).exitStatus, 0);
  ASSERT_EQ(runFracflow(array.path(), {"--budget", "--realizations", "3"}).exitStatus, 0);
  ASSERT_EQ(runFracflow(array.path(), {"--collect"}).exitStatus, 0);
  for (const char* name : {"Budget.0001.txt", "Budget.0002.txt", "Budget.0003.txt"}) {
    const std::string expected = readFile(one.path() / name);
    EXPECT_FALSE(expected.empty()) << name;
    EXPECT_EQ(readFile(three.path() / name), expected) << name;
    EXPECT_EQ(readFile(array.path() / name), expected) << name;
  }
  EXPECT_EQ(readFile(one.path() / "Budget.0001.txt"), readFile(one.path() / "Budget.0003.txt"));
}

}  // namespace
}  // namespace fracflow::testing
