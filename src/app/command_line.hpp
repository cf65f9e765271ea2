// The command line of fracflow: the study folder, how many realizations run at once, which of
// them, and the options that add output or choose the solver.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/realization_range.hpp"
#include "solvers/solver_choice.hpp"

namespace fracflow::app {

inline constexpr std::string_view kUsage =
    "usage: fracflow [--jobs N] [--realizations A-B|K] [--timings] [--vtk] [--budget]\n"
    "                [--solver iterative|direct] [--timings-json FILE] [STUDY_DIR]\n"
    "       fracflow --collect [STUDY_DIR]\n"
    "       fracflow --help | --version\n"
    "\n"
    "Runs the realizations described by Data_and_OutputOptions.txt in STUDY_DIR\n"
    "(default: the working directory), reading Network_data.NNNN.txt for realization\n"
    "NNNN and writing the result files of each realization there.\n"
    "\n"
    "  --jobs N   run up to N realizations at once (default: the cores this process may\n"
    "             use); the console log and every file are the same as with --jobs 1,\n"
    "             which runs them one after another\n"
    "  --realizations A-B|K\n"
    "             run realizations A to B (or K alone) of the study only, writing the\n"
    "             files a full run writes for them; for one array task of a cluster job\n"
    "  --collect  after the tasks of a cluster job: write console.txt, the console log\n"
    "             of a sequential run of the study, from the parts the tasks left in\n"
    "             .fracflow-parts, and leave the files of a sequential run; after an\n"
    "             early end, the files of later realizations go to after_early_end/;\n"
    "             the exit status is that of a sequential run, or 3 when a part is\n"
    "             missing (the folder is then left as it was)\n"
    "  --timings  after each realization, write the wall time of each of its phases,\n"
    "             its total and the peak memory of the run so far to standard error\n"
    "             (the console log and the files are unchanged)\n"
    "  --timings-json FILE\n"
    "             the same after each realization as one line of JSON in FILE (made\n"
    "             anew), for scripts: the phase times, the total, the peak memory and\n"
    "             each flow solve's status, iterations and relative residual\n"
    "  --vtk      also write ParaView files for each realization that runs to its end:\n"
    "             Network.NNNN.vtu, Grid.NNNN.vti (grdcp 1), Particles.NNNN.vtu (dfntr\n"
    "             1), and the series Network.pvd, Grid.pvd, Particles.pvd over them\n"
    "  --budget   also write Budget.NNNN.txt for each realization whose flow phases ran:\n"
    "             each method's water budget (in, out and their discrepancy, from every\n"
    "             piece or cell at a fixed head), its connectivity, and the equivalent\n"
    "             permeability when the face heads are one linear field (docs/model.md)\n"
    "  --solver iterative|direct\n"
    "             how both flow systems are solved: iterative (the default) runs the\n"
    "             model's MINRES and BiCG iterations and gives the same bytes on every\n"
    "             machine; direct factors each system (SuiteSparse: Cholesky where it is\n"
    "             symmetric definite, LU otherwise), which is much faster on large\n"
    "             networks and agrees with the default to the solver tolerance, and\n"
    "             prints one line per system in place of the iteration lines\n"
    "\n"
    "exit status: 0 every realization ran to its end; 1 the run ended early, skipped a\n"
    "realization or could not write a file; 2 the parameter file is missing, malformed\n"
    "or invalid, or the command line is wrong; 3 (--collect) the study was not collected;\n"
    "130 or 143 the run was interrupted by SIGINT or SIGTERM (no file is left half written).\n";

struct CommandLine {
  bool help = false;     // --help, alone
  bool version = false;  // --version, alone
  bool timings = false;
  std::optional<std::filesystem::path> timingsJson;  // --timings-json FILE
  bool vtk = false;
  bool budget = false;
  solvers::SolverChoice solver = solvers::SolverChoice::Iterative;
  std::optional<int> jobs;                       // nullopt: the cores available
  std::optional<RealizationRange> realizations;  // nullopt: every realization
  bool collect = false;                          // --collect
  std::filesystem::path studyFolder{};           // empty: the working folder
};

// Reads the arguments after the program name. A wrong command line (an unknown or repeated
// option, a bad value, a study folder that does not exist or is not a folder) raises an Input
// error whose message says what was wrong.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace fracflow::app
