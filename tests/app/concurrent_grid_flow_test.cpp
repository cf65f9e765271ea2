// The grid flow run beside the DFN part (RealizationSetup::overlapMethods): every case gives
// the console text, notes, files and results of the run without it, also when either part
// ends the run or fails; and the held-back output comes out in the order it was made.
#include "app/concurrent_grid_flow.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/realization.hpp"
#include "options/parameter_file.hpp"
#include "support/files.hpp"
#include "support/same_bits.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::app {
namespace {
namespace fs = std::filesystem;
using fracflow::testing::ParameterValues;

// How a study is run, besides the case.
struct Variant {
  std::string name{};
  ParameterValues values{};
  solvers::SolverChoice solver = solvers::SolverChoice::Iterative;
  bool timings = false;
  bool keepTables = false;  // as --vtk asks
  std::string blocked{};    // a folder put in place of this output file, so writing it fails
};

// The options of a staged study, as the run derives them.
RunOptions stagedOptions(const fs::path& input) {
  std::optional<options::ParameterFile> file =
      options::readParameterFile((input / options::kParameterFileName).string());
  EXPECT_TRUE(file.has_value());
  if (!file) return {};
  options::deriveCellSizes(file->options);
  return file->options;
}

// Everything a study leaves that the second thread must not change.
struct StudyOutput {
  std::string console;
  std::string diagnostics;
  std::string error;  // what the run threw
  std::vector<RealizationEnd> ends;
  std::vector<std::string> endReasons;
  std::vector<std::optional<solvers::SolveReport>> minres;
  std::vector<std::optional<solvers::SolveReport>> bicg;
  std::vector<std::vector<bool>> phasesRan;
  std::vector<std::vector<Cell>> cells;
  std::vector<std::vector<double>> gridStops;  // x, y, t of each particle
  std::map<std::string, std::string> files;
};

StudyOutput runStudy(const RunOptions& options, const fs::path& input, const fs::path& output,
                     const Variant& variant, bool overlap) {
  fs::remove_all(output);
  fs::create_directories(output);
  if (!variant.blocked.empty()) fs::create_directory(output / variant.blocked);
  StudyOutput study;
  std::ostringstream console;
  std::ostringstream diagnostics;
  {
    io::TextStream text(console);
    PhaseTimings timings;
    try {
      for (int number = 1; number <= options.numberruns; ++number) {
        timings.start();
        const RealizationSetup setup{.realizationNumber = number,
                                     .console = text,
                                     .diagnostics = diagnostics,
                                     .inputFolder = input,
                                     .outputFolder = output,
                                     .timings = variant.timings ? &timings : nullptr,
                                     .keepTables = variant.keepTables,
                                     .solver = variant.solver,
                                     .overlapMethods = overlap};
        const RealizationResult result = runRealization(options, setup);
        study.ends.push_back(result.end);
        study.endReasons.push_back(
            result.end == RealizationEnd::RunEnded ? result.runEnd.explanation(number) : "");
        study.minres.push_back(result.minres);
        study.bicg.push_back(result.bicg);
        std::vector<bool> ran;
        for (int p = 0; p < kPhaseCount; ++p) ran.push_back(timings.ran(static_cast<Phase>(p)));
        study.phasesRan.push_back(ran);
        if (result.tables.cells) study.cells.push_back(result.tables.cells->cells);
        if (result.tables.gridParticles) {
          std::vector<double> stops;
          for (const transport::ParticleStop& stop : *result.tables.gridParticles) {
            stops.insert(stops.end(), {stop.x, stop.y, stop.t});
          }
          study.gridStops.push_back(stops);
        }
        if (result.end == RealizationEnd::RunEnded) break;
      }
    } catch (const std::exception& error) {
      study.error = error.what();
    }
  }
  study.console = console.str();
  // The notes of a direct solve give its measured seconds: the only text that may differ.
  study.diagnostics =
      std::regex_replace(diagnostics.str(), std::regex("[0-9]+\\.[0-9]+ s\\b"), "(seconds)");
  for (const std::string& name : fracflow::testing::fileNames(output)) {
    study.files[name] = fracflow::testing::readFile(output / name);
  }
  return study;
}

void expectSameReports(const std::vector<std::optional<solvers::SolveReport>>& sequential,
                       const std::vector<std::optional<solvers::SolveReport>>& overlapped) {
  ASSERT_EQ(sequential.size(), overlapped.size());
  for (std::size_t k = 0; k < sequential.size(); ++k) {
    ASSERT_EQ(sequential[k].has_value(), overlapped[k].has_value()) << "realization " << k + 1;
    if (!sequential[k]) continue;
    EXPECT_EQ(sequential[k]->status, overlapped[k]->status);
    EXPECT_EQ(sequential[k]->iterations, overlapped[k]->iterations);
    EXPECT_SAME_BITS(sequential[k]->residual, overlapped[k]->residual);
  }
}

void expectSameStudy(const StudyOutput& sequential, const StudyOutput& overlapped) {
  EXPECT_EQ(sequential.console, overlapped.console);
  EXPECT_EQ(sequential.diagnostics, overlapped.diagnostics);
  EXPECT_EQ(sequential.error, overlapped.error);
  EXPECT_EQ(sequential.ends, overlapped.ends);
  EXPECT_EQ(sequential.endReasons, overlapped.endReasons);
  expectSameReports(sequential.minres, overlapped.minres);
  expectSameReports(sequential.bicg, overlapped.bicg);
  EXPECT_EQ(sequential.phasesRan, overlapped.phasesRan);
  ASSERT_EQ(sequential.cells.size(), overlapped.cells.size());
  for (std::size_t k = 0; k < sequential.cells.size(); ++k) {
    EXPECT_SAME_BITS(sequential.cells[k], overlapped.cells[k]);
  }
  ASSERT_EQ(sequential.gridStops.size(), overlapped.gridStops.size());
  for (std::size_t k = 0; k < sequential.gridStops.size(); ++k) {
    EXPECT_SAME_BITS(sequential.gridStops[k], overlapped.gridStops[k]);
  }
  std::vector<std::string> sequentialNames;
  for (const auto& [name, text] : sequential.files) sequentialNames.push_back(name);
  std::vector<std::string> overlappedNames;
  for (const auto& [name, text] : overlapped.files) overlappedNames.push_back(name);
  ASSERT_EQ(sequentialNames, overlappedNames);
  for (const auto& [name, text] : sequential.files) {
    EXPECT_TRUE(text == overlapped.files.at(name)) << name << " differs";
  }
}

struct StudyCase {
  std::string caseName;
  Variant variant;
};

void PrintTo(const StudyCase& study, std::ostream* out) {
  *out << study.caseName << " " << study.variant.name;
}

// Each variant on every end-to-end case.
const std::vector<Variant>& everyCaseVariants() {
  using solvers::SolverChoice;
  static const std::vector<Variant> variants = {
      {.name = "asGiven"},
      {.name = "dfncpOff", .values = {{"dfncp", "2"}}},
      {.name = "grdcpOff", .values = {{"grdcp", "2"}}},
      {.name = "noDumps", .values = {{"dfnfl", "2"}, {"grdfl", "2"}}},
      {.name = "noWalks", .values = {{"dfntr", "2"}, {"grdtr", "2"}}},
      {.name = "directSolver", .solver = SolverChoice::Direct},
      {.name = "timings", .timings = true},
      {.name = "keepTables", .keepTables = true},
      // Both solvers stop after one step: MINRES ends the run before the grid's turn.
      {.name = "minresNotConverging", .values = {{"maxit", "1"}}},
      // A well that catches no node ends the run before either flow.
      {.name = "noWellNode", .values = {{"sink", "1"}, {"sinkLocX", "1e-3"}, {"sinkRad", "1e-9"}}},
      // The DFN part fails on its first file while the grid flow runs.
      {.name = "dfnDumpFails", .blocked = "a.0001.txt"},
      // The grid's dumps fail in their turn: nothing the grid printed after them may appear.
      {.name = "gridDumpFails", .blocked = "ag.0001.txt"},
      {.name = "gridHeadFileFails", .blocked = "grdhead.0001.txt"},
  };
  return variants;
}

std::vector<StudyCase> studyCases() {
  std::vector<StudyCase> cases;
  for (const std::string& name : fracflow::testing::endToEndCaseNames()) {
    for (const Variant& variant : everyCaseVariants()) cases.push_back({name, variant});
  }
  // MINRES converges in 158 steps and BiCG needs 190: the grid ends the run in realization 1.
  cases.push_back({"rand_iso_sparse", {.name = "bicgNotConverging", .values = {{"maxit", "170"}}}});
  // MINRES needs 212 steps and BiCG 119: the DFN part ends the run, the grid flow converged.
  cases.push_back(
      {"rand_three_sets_rect", {.name = "minresAloneNotConverging", .values = {{"maxit", "150"}}}});
  return cases;
}

class ConcurrentGridFlowStudy : public ::testing::TestWithParam<StudyCase> {};

TEST_P(ConcurrentGridFlowStudy, GivesTheOutputOfTheSequentialRun) {
  const StudyCase& study = GetParam();
  const fracflow::testing::TempDir dir;
  const fs::path input = dir.path() / "input";
  const fs::path output = dir.path() / "output";
  fs::create_directories(input);
  fracflow::testing::stageCase(study.caseName, input, study.variant.values);
  const RunOptions options = stagedOptions(input);
  const StudyOutput sequential = runStudy(options, input, output, study.variant, false);
  const StudyOutput overlapped = runStudy(options, input, output, study.variant, true);
  expectSameStudy(sequential, overlapped);
}

INSTANTIATE_TEST_SUITE_P(EveryCase, ConcurrentGridFlowStudy, ::testing::ValuesIn(studyCases()),
                         [](const ::testing::TestParamInfo<StudyCase>& param) {
                           return param.param.caseName + "_" + param.param.variant.name;
                         });

// The early ends themselves, so that the comparison above is known to cover them.
TEST(ConcurrentGridFlow, LeavesNothingWhenTheDfnPartEndsTheRun) {
  const fracflow::testing::TempDir dir;
  fs::create_directories(dir.path() / "input");
  fracflow::testing::stageCase("rand_three_sets_rect", dir.path() / "input", {{"maxit", "150"}});
  const RunOptions options = stagedOptions(dir.path() / "input");
  const StudyOutput study =
      runStudy(options, dir.path() / "input", dir.path() / "output", {.name = "minres"}, true);
  ASSERT_EQ(study.ends, std::vector<RealizationEnd>{RealizationEnd::RunEnded});
  ASSERT_FALSE(study.bicg.front().has_value());
  EXPECT_EQ(study.console.find("BiCg"), std::string::npos);
  EXPECT_EQ(study.console.find("Total Cells"), std::string::npos);
  EXPECT_EQ(study.files.count("NoConDFN.0001.txt"), 1u);
  for (const char* name : {"ag.0001.txt", "bg.0001.txt", "grdhead.0001.txt", "Grd_flow.0001.txt",
                           "NoConGrd.0001.txt"}) {
    EXPECT_EQ(study.files.count(name), 0u) << name;
  }
}

TEST(ConcurrentGridFlow, GivesItsEndAfterTheDfnPartsOutput) {
  const fracflow::testing::TempDir dir;
  fs::create_directories(dir.path() / "input");
  fracflow::testing::stageCase("rand_iso_sparse", dir.path() / "input", {{"maxit", "170"}});
  const RunOptions options = stagedOptions(dir.path() / "input");
  const StudyOutput study =
      runStudy(options, dir.path() / "input", dir.path() / "output", {.name = "bicg"}, true);
  ASSERT_EQ(study.ends, std::vector<RealizationEnd>{RealizationEnd::RunEnded});
  ASSERT_TRUE(study.bicg.front().has_value());
  EXPECT_FALSE(study.bicg.front()->converged());
  EXPECT_LT(study.console.find("MINRES converged"), study.console.find("Total Cells"));
  EXPECT_EQ(study.files.count("NoConGrd.0001.txt"), 1u);
  EXPECT_EQ(study.files.count("Grd_flow.0001.txt"), 0u);
}

// One stream for the console and the notes shows their interleaving.

}  // namespace
}  // namespace fracflow::app
