// Why a run ended, on standard error: each condition that ends a run explains itself in words
// a user can act on, while the console and the exit status stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {

struct Case {
  const char* what;
  ParameterValues values;
  std::string network;  // empty: the networks of rand_iso_sparse
  std::vector<std::string> explained;
  const char* consoleLine;  // the console's own last line
  const char* fileToRead;   // named by the line that ends the run's diagnostics
};

TEST(RunEnd, EachEarlyEndIsExplainedOnStandardError) {
  const Case cases[] = {
      {"a segment too tiny",
       {{"meet_fracs", "2"}},
       "10 10 90 90 1\n50 50 50 50.00000000001 1\n",
       // The double nearest 50.00000000001 lies 9.99734e-12 above 50.
       {"fracflow: realization 1: the run ended: segment 1 from (50, 50) to (50, "
        "50.00000000001) is 9.99734e-012 long, at most 1e-9 x domainL; remove it from the network "
        "file or join it to its neighbours"},
       "is being aborted as at least one fracture segment is too tiny! ID number = 1",
       "Network_data.0001.txt"},
      {"a well that catches no node",
       {{"sink", "1"}, {"sinkLocX", "50"}, {"sinkLocY", "50"}, {"sinkRad", "1e-9"}},
       "",
       {"fracflow: realization 1: the run ended: no internal network node lies strictly inside "
        "the well square of half-width sinkRad = 1e-009 around (50, 50); the nearest internal "
        "node is at (",
        " would catch it); move the well (sinkLocX, sinkLocY, lines 50 and 51) onto the network "
        "or widen sinkRad (line 52)"},
       "Exiting because there are no nodes at the well location",
       "Network_data.0001.txt"},
      {"MINRES stopped at maxit",
       {{"maxit", "2"}},
       "",
       {"fracflow: realization 1: the run ended: the DFN flow solver MINRES did not converge: "
        "after ",
        " iterations (maxit = 2, line 65) the relative residual is ",
        "NoConDFN.0001.txt records it. Raise maxit or loosen tol"},
       "MINRES completed",
       "NoConDFN.0001.txt"},
      {"BiCG stopped at maxit",
       {{"maxit", "2"}, {"dfncp", "2"}},
       "",
       {"fracflow: realization 1: the run ended: the grid flow solver BiCG did not converge: ",
        "NoConGrd.0001.txt records it. Raise maxit or loosen tol"},
       "BiCg",
       "NoConGrd.0001.txt"},
      {"a tolerance of 0",
       {{"tol", "0"}},
       "",
       {"fracflow: tol = 0 (line 66) and maxit = ",
        ": with a tolerance or an iteration limit of 0 or below the flow solvers cannot normally "
        "meet the tolerance"},
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.network.empty()) {
      stageCase("rand_iso_sparse", dir.path(), c.values);
    } else {
      writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText(c.values));
      writeFile(dir.path() / "Network_data.0001.txt", c.network);
    }
    const RunResult run = runFracflow(dir.path());
    for (const std::string& part : c.explained) {
      EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    }
    if (c.consoleLine == nullptr) continue;
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.out.find(c.consoleLine), std::string::npos) << run.out;
    // The explanation comes once, after the console's own line; then one line ends the run's
    // diagnostics with the realization, the condition as the explanation opens it and the file
    // to read.
    EXPECT_EQ(run.err.find("the run ended"), run.err.rfind("the run ended")) << run.err;
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_FALSE(lines.empty());
    const std::string opening = "fracflow: realization 1: the run ended: ";
    const std::string& explanation = lines.front();
    const std::string condition =
        explanation.substr(opening.size(), explanation.find(';') - opening.size());
    EXPECT_EQ(lines.back(), "fracflow: the run did not complete: realization 1 ended it: " +
                                condition + " (see " + c.fileToRead + ")");
  }
}

// A network whose only piece across the domain misses the well: the well node lies in a
// cross of four pieces that reaches no face. The flow system has no solution, and a graph
// search says so before the solve, whichever way the solve then goes; the console is the
// solver's own.
TEST(RunEnd, AWellInClustersThatReachNoFaceIsExplainedBeforeTheSolve) {
  const std::string network =
      "0 20 50 20 1\n50 20 100 20 1\n"                                 // face to face
      "40 60 50 60 1\n50 60 60 60 1\n50 50 50 60 1\n50 60 50 70 1\n";  // the cross
  const std::string note =
      "fracflow: realization 1: the well's only node lies in a fracture cluster that reaches no "
      "face of the domain (5 internal nodes; a well node at (50, 60)): no fixed head "
      "feeds the water the well takes out there, so the DFN flow system has no solution";
  const std::string advice =
      "move the well (sinkLocX, sinkLocY, lines 50 and 51) onto fractures connected to a face of "
      "the domain, or switch it off (sink, line 49)";
  struct SolveCase {
    const char* what;
    std::string maxit;
    std::vector<std::string> args;
    const char* consoleLine;
    const char* ending;  // nullptr: the run goes on to its end
  };
  const SolveCase cases[] = {
      {"MINRES stops at maxit",
       "1000",
       {},
       "MINRES completed 1001 steps without convergence",
       "fracflow: realization 1: the run ended: the DFN flow system has no solution, because the "
       "well's only node lies in a fracture cluster that reaches no face of the domain; the MINRES "
       "solve stopped there and NoConDFN.0001.txt records it. Raising maxit or loosening tol "
       "will not help: "},
      {"MINRES reports convergence", "100000", {}, "MINRES converged after", nullptr},
      {"the direct solver finds no solution",
       "1000",
       {"--solver", "direct"},
       "no solution (a well in a part that reaches no fixed head)",
       "the run ended: the DFN flow system has no solution, because the well's only node lies in a "
       "fracture cluster that reaches no face of the domain; the direct solve stopped there"},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"numberruns", "1"},
                                                                            {"meet_fracs", "6"},
                                                                            {"sink", "1"},
                                                                            {"sinkLocX", "50"},
                                                                            {"sinkLocY", "60"},
                                                                            {"sinkFlux", "-1"},
                                                                            {"maxit", c.maxit}}));
    writeFile(dir.path() / "Network_data.0001.txt", network);
    const RunResult run = runFracflow(dir.path(), c.args);
    EXPECT_NE(run.out.find(c.consoleLine), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("reach no face"), std::string::npos) << run.out;
    const std::size_t noteAt = run.err.find(note);
    ASSERT_NE(noteAt, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(advice, noteAt), std::string::npos) << run.err;
    if (c.ending == nullptr) {
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.err.find("the run ended"), std::string::npos) << run.err;
      EXPECT_TRUE(std::filesystem::exists(dir.path() / "Grd_flow.0001.txt"));
      continue;
    }
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "NoConDFN.0001.txt"));
    // The end repeats the cause in place of the advice on maxit and tol, after the note.
    const std::size_t endAt = run.err.find(c.ending);
    ASSERT_NE(endAt, std::string::npos) << run.err;
    EXPECT_GT(endAt, noteAt);
    EXPECT_NE(run.err.find(advice, endAt), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Raise maxit"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace fracflow::testing
