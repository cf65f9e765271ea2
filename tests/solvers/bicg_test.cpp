/*
 * Tests the BiCG solver against literalBicg, a plain dense form of the same iteration. Dense,
 * sparse and literal runs must match bit for bit in x, in the flag and in the console text. Other
 * cases check exact edge results, the SolveReport and the kernel's per-iteration callback. Further
 * tests fix the console line order at the iteration limit, the end of progress lines after 20000
 * iterations and the true residual of a converged grid solve. runBicg and runLiteral wrap each
 * solve in capture, which returns an Outcome with the final x, flag, console text and report.
 */
#include "solvers/bicg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "io/text_stream.hpp"
#include "solvers/csr_builder.hpp"
#include "solvers/solver_console.hpp"
#include "solvers/solver_fixtures.hpp"
#include "support/files.hpp"
#include "support/same_bits.hpp"

namespace fracflow::solvers {
namespace {

using testing::capture;
using testing::diagonal;
using testing::Outcome;

// The iteration exactly as the method reads, on a dense matrix, with separate sweeps and the
// products accumulated into v and w, to check that the solver's fusions change no bit.
int literalBicg(const DenseMatrix& A, const std::vector<double>& b, std::vector<double>& x,
                int maxit, double tol, io::TextStream& console) {
  const int n = A.n;
  // maxit at or below 0 is checked first: nothing is printed and x stays as given, even for a zero
  // right-hand side.
  if (maxit <= 0) return 0;
  bool zeroB = true;
  for (int i = 0; i < n; ++i) zeroB = zeroB && b[i] == 0.0;
  // An all-zero b resets x to zero whatever the start, and reports convergence after 0 iterations;
  // an empty system also takes this path.
  if (zeroB) {
    for (int i = 0; i < n; ++i) x[i] = 0.0;
    console.line("BiCg converged after ", 0, " iterations");
    return 0;
  }
  // v and w are accumulated into rather than assigned, so they must be cleared at the end of each
  // iteration.
  std::vector<double> r(n, 0.0), rt(n, 0.0), p(n, 0.0), pt(n, 0.0), v(n, 0.0), w(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += A.at(i, j) * x[j];
    r[i] = b[i] - sum;
  }
  rt = r;
  double normB = 0.0;
  for (int i = 0; i < n; ++i) normB += b[i] * b[i];
  normB = std::sqrt(normB);
  double start = 0.0;
  for (int i = 0; i < n; ++i) start += r[i] * r[i];
  // An exact start vector leaves r exactly zero, so nothing is iterated.
  if (start == 0.0) {
    console.line("BiCg converged after ", 0, " iterations");
    return 0;
  }
  // With rhoPrev 1 and p, pt zero, the first iteration gives beta = rho and p = r, pt = rt.
  double rhoPrev = 1.0;
  int flag = 0;
  for (int k = 0; k < maxit; ++k) {
    double rho = 0.0;
    for (int j = 0; j < n; ++j) rho += rt[j] * r[j];
    const double beta = rho / rhoPrev;
    rhoPrev = rho;
    for (int j = 0; j < n; ++j) {
      p[j] = beta * p[j] + r[j];
      pt[j] = beta * pt[j] + rt[j];
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) v[i] += A.at(i, j) * p[j];
    double sigma = 0.0;
    for (int j = 0; j < n; ++j) sigma += pt[j] * v[j];
    // sigma is not guarded, so a breakdown yields non-finite values that the solver must
    // reproduce.
    const double alpha = rho / sigma;
    for (int j = 0; j < n; ++j) {
      x[j] = x[j] + alpha * p[j];
      r[j] = r[j] - alpha * v[j];
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) w[i] += A.at(i, j) * pt[j];
    for (int j = 0; j < n; ++j) rt[j] = rt[j] - alpha * w[j];
    // Clearing here makes the next products start from zero.
    for (int j = 0; j < n; ++j) v[j] = w[j] = 0.0;
    double normR = 0.0;
    for (int j = 0; j < n; ++j) normR += r[j] * r[j];
    normR = std::sqrt(normR);
    // The test is strict: with tol 0 even ||r|| = 0 never counts as converged.
    if (tol * normB > normR) {
      console.line("BiCg converged after ", k + 1, " iterations");
      return 0;
    }
    // The limit does not break the loop, so at iteration 1000 the completed line is printed before
    // that iteration's progress line.
    if (k == maxit - 1) {
      console.line("BiCg completed ", maxit, " iterations with a relative residual of ",
                   normR / normB);
      flag = 1;
    }
    // Progress lines appear at iterations 1000, 2000, up to 20000 inclusive.
    if ((k + 1) % 1000 == 0 && k + 1 <= 20000) {
      console.line("BiCg Iteration = ", k + 1, "       RR = ", normR / normB);
    }
  }
  // The flag is 1 only when the limit was reached without convergence.
  return flag;
}

// A template, so the same helper drives both the dense and the CSR matrix.
template <typename Matrix>
Outcome runBicg(const Matrix& A, const std::vector<double>& b, std::vector<double> x0, int maxit,
                double tol) {
  return capture(std::move(x0), [&](std::vector<double>& x, io::TextStream& console) {
    return solveBiCGOnConsole(A, b, x, maxit, tol, console);
  });
}

Outcome runLiteral(const DenseMatrix& A, const std::vector<double>& b, std::vector<double> x0,
                   int maxit, double tol) {
  return capture(std::move(x0), [&](std::vector<double>& x, io::TextStream& console) {
    return literalBicg(A, b, x, maxit, tol, console);
  });
}

struct EdgeCase {
  const char* name;
  std::vector<double> diag;
  std::vector<double> b;
  std::vector<double> x0;
  int maxit;
  double tol;
  int flag;
  const char* console;
  // x is compared bit for bit with EXPECT_SAME_BITS.
  std::vector<double> x;  // expected result, exactly
};

TEST(Bicg, EdgeCases) {
  const EdgeCase cases[] = {
      // Identity from 0: p = r = b, v = b, alpha = (b.b) / (b.b) = 1, so x = b and r = 0.
      {"identity converges at the first iteration",
       {1, 1, 1},
       {1, -2, 3},
       {0, 0, 0},
       100,
       1e-6,
       0,
       "BiCg converged after 1 iterations\n",
       {1, -2, 3}},
      // The same step with tol 0: ||r|| = 0 is not below 0 * ||b||, the test is strict.
      {"strict test",
       {1, 1, 1},
       {1, -2, 3},
       {0, 0, 0},
       1,
       0.0,
       1,
       "BiCg completed 1 iterations with a relative residual of 0\n",
       {1, -2, 3}},
      {"maxit 0 prints nothing", {1, 2}, {1, 1}, {5, 6}, 0, 1e-6, 0, "", {5, 6}},
      {"negative maxit prints nothing", {1, 2}, {1, 1}, {5, 6}, -3, 1e-6, 0, "", {5, 6}},
      {"maxit 0 with a zero right-hand side", {1, 2}, {0, 0}, {5, 6}, 0, 1e-6, 0, "", {5, 6}},
      {"exact start vector",
       {1, 2},
       {1, 1},
       {1, 0.5},
       100,
       1e-6,
       0,
       "BiCg converged after 0 iterations\n",
       {1, 0.5}},
      {"zero right-hand side from 0",
       {1, 2},
       {0, 0},
       {0, 0},
       100,
       1e-6,
       0,
       "BiCg converged after 0 iterations\n",
       {0, 0}},
      {"zero right-hand side from elsewhere",
       {1, 2},
       {0, 0},
       {5, 6},
       100,
       1e-6,
       0,
       "BiCg converged after 0 iterations\n",
       {0, 0}},
      {"empty system", {}, {}, {}, 100, 1e-6, 0, "BiCg converged after 0 iterations\n", {}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DenseMatrix A = diagonal(c.diag);
    const Outcome outcome = runBicg(A, c.b, c.x0, c.maxit, c.tol);
    // The literal iteration must print the same console text in each edge case.
    EXPECT_EQ(runLiteral(A, c.b, c.x0, c.maxit, c.tol).console, outcome.console);
    EXPECT_EQ(outcome.flag, c.flag);
    EXPECT_EQ(outcome.console, c.console);
    EXPECT_SAME_BITS(outcome.x, c.x);
  }
}

// The report: converged or not, the iterations the console line counts, the final ||r|| / ||b||.
TEST(Bicg, ReportsWhatTheSolveDid) {
  struct Case {
    const char* name;
    std::vector<double> diag;
    std::vector<double> b;
    std::vector<double> x0;
    int maxit;
    double tol;
    bool converged;
    long long iterations;
    double residual;  // NaN: none was computed
  };
  // maxit 0 computes no residual, so NaN marks the expectation. It is tested with isnan, because
  // EXPECT_NEAR fails on NaN.
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"identity", {1, 1, 1}, {1, -2, 3}, {0, 0, 0}, 100, 1e-6, true, 1, 0.0},
      {"strict test", {1, 1, 1}, {1, -2, 3}, {0, 0, 0}, 1, 0.0, false, 1, 0.0},
      // One step on diag(1, 2) from 0 with b = (1, 1): alpha = 2 / 3, r = (1/3, -1/3), so
      // ||r|| / ||b|| = 1 / 3.
      {"limit reached", {1, 2}, {1, 1}, {0, 0}, 1, 0.0, false, 1, 1.0 / 3.0},
      {"maxit 0", {1, 2}, {1, 1}, {5, 6}, 0, 1e-6, true, 0, none},
      {"exact start vector", {1, 2}, {1, 1}, {1, 0.5}, 100, 1e-6, true, 0, 0.0},
      {"zero right-hand side", {1, 2}, {0, 0}, {5, 6}, 100, 1e-6, true, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SolveReport report = runBicg(diagonal(c.diag), c.b, c.x0, c.maxit, c.tol).report;
    EXPECT_EQ(report.converged(), c.converged);
    EXPECT_EQ(report.iterations, c.iterations);
    if (std::isnan(c.residual)) {
      EXPECT_TRUE(std::isnan(report.residual));
    } else {
      EXPECT_NEAR(report.residual, c.residual, 1e-15);
    }
  }
}

// The kernel prints nothing: it calls back after every iteration that does not converge, with
// the iterations made and ||r|| / ||b||; at the limit the last call gives the report's
// residual, and the console driver leaves the iterate as the kernel alone makes it.
TEST(Bicg, CallsBackAfterEveryIterationThatDoesNotConverge) {
  const CsrMatrix A = testing::gridLaplacian(20, 20);
  const std::vector<double> b = testing::randomVector(A.n, 3);
  for (const int maxit : {5, 1000}) {
    SCOPED_TRACE(maxit);
    std::vector<double> x(b.size(), 0.0);
    std::vector<IterationProgress> calls;
    const SolveReport report =
        solveBiCG(A, b, x, maxit, 1e-8, [&](const IterationProgress& p) { calls.push_back(p); });
    const bool converged = maxit != 5;
    EXPECT_EQ(report.converged(), converged);
    // The converging iteration makes no callback, so the call count is one fewer than the
    // iterations; at maxit 5 they are equal.
    ASSERT_EQ(static_cast<long long>(calls.size()), report.iterations - (converged ? 1 : 0));
    for (std::size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].iterations, static_cast<long long>(k) + 1);
    }
    if (!converged) {
      EXPECT_SAME_BITS(calls.back().residual, report.residual);
    }
    // The console driver must leave the same bits in x as the kernel run alone.
    EXPECT_SAME_BITS(runBicg(A, b, std::vector<double>(b.size(), 0.0), maxit, 1e-8).x, x);
  }
}

const std::string kNumber = R"((-?nan|-?inf|[-+]?[0-9.]+(e[-+][0-9]{3})?))";

using fracflow::testing::linesOf;

// A 1-D chain far from converged after 1000 iterations: the completed line comes before the
// progress line of the same iteration, both with the residual of iteration 1000.
TEST(Bicg, LimitAtAThousandPrintsCompletedThenProgress) {
  // A 3000-unknown chain with unit off-diagonals; 1000 iterations at tol 1e-12 end without
  // convergence, so exactly two lines are printed.
  const int n = 3000;
  CsrBuilder builder(n);
  for (int i = 0; i < n; ++i) {
    builder.beginRow();
    if (i > 0) builder.set(i - 1, 1.0);
    if (i + 1 < n) builder.set(i + 1, 1.0);
    builder.subtract(i, 2.0);
    builder.endRow();
  }
  const CsrMatrix A = builder.finish();
  const std::vector<double> b = testing::randomVector(n, 5);
  const Outcome outcome = runBicg(A, b, std::vector<double>(b.size(), 0.0), 1000, 1e-12);
  EXPECT_EQ(outcome.flag, 1);
  const std::vector<std::string> lines = linesOf(outcome.console);
  ASSERT_EQ(lines.size(), 2u);
  std::smatch completed, progress;
  ASSERT_TRUE(std::regex_match(
      lines[0], completed,
      std::regex("BiCg completed 1000 iterations with a relative residual of " + kNumber)));
  ASSERT_TRUE(std::regex_match(lines[1], progress,
                               std::regex("BiCg Iteration = 1000       RR = " + kNumber)));
  EXPECT_EQ(completed[1], progress[1]);
}

TEST(Bicg, NoProgressLinesAfterTwentyThousand) {
  const DenseMatrix A = diagonal({1, 2, 3});
  // tol 0 never converges. Progress at 1000 through 20000 gives 20 lines, 21000 is past the
  // cutoff, and the completed line is the 21st.
  const Outcome outcome = runBicg(A, {1, 1, 1}, {0, 0, 0}, 21500, 0.0);
  EXPECT_EQ(outcome.flag, 1);
  const std::vector<std::string> lines = linesOf(outcome.console);
  ASSERT_EQ(lines.size(), 21u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(i)],
                                 std::regex("BiCg Iteration = " + std::to_string(1000 * (i + 1)) +
                                            "       RR = " + kNumber)));
  }
  EXPECT_TRUE(std::regex_match(
      lines[20],
      std::regex("BiCg completed 21500 iterations with a relative residual of " + kNumber)));
}

struct RandomCase {
  const char* name;
  testing::RandomSystemOptions system;
  int maxit;
  double tol;
};

// Dense and sparse forms of the same matrix, and the literal iteration on the dense form, must
// agree bit for bit in x, in the flag and in every console line.
TEST(Bicg, SparseDenseAndLiteralIterationsAgreeBitForBit) {
  // 2100 iterations at tol 0 reach the limit after progress lines at 1000 and 2000.
  const RandomCase cases[] = {
      {"network, converging",
       {.n = 60, .meanDegree = 3.0, .boundaryShare = 1.0, .seed = 21},
       1000,
       1e-10},
      {"network with stored zeros",
       {.n = 80, .meanDegree = 4.0, .storedZeros = 0.3, .boundaryShare = 0.6, .seed = 22},
       1000,
       1e-12},
      {"unsymmetric", {.n = 50, .meanDegree = 4.0, .unsymmetric = true, .seed = 23}, 1000, 1e-9},
      {"limit with progress lines, tol 0", {.n = 30, .meanDegree = 3.0, .seed = 24}, 2100, 0.0},
      {"short limit", {.n = 40, .meanDegree = 3.0, .storedZeros = 0.2, .seed = 25}, 4, 1e-8},
      // Breakdowns (sigma near 0, non-finite iterates) must follow the literal iteration too.
      {"indefinite and unsymmetric",
       {.n = 40, .meanDegree = 3.0, .indefinite = true, .unsymmetric = true, .seed = 26},
       300,
       1e-12},
  };
  for (const RandomCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CsrMatrix sparse = testing::randomSystem(c.system);
    const DenseMatrix dense = toDense(sparse);
    const std::vector<double> b = testing::randomVector(sparse.n, c.system.seed + 100, 1e-2);
    const std::vector<double> x0 = testing::randomVector(sparse.n, c.system.seed + 200);

    const Outcome fromSparse = runBicg(sparse, b, x0, c.maxit, c.tol);
    const Outcome fromDense = runBicg(dense, b, x0, c.maxit, c.tol);
    const Outcome literal = runLiteral(dense, b, x0, c.maxit, c.tol);

    // A non-empty console keeps the equality of console texts below from passing vacuously.
    EXPECT_FALSE(fromDense.console.empty());
    EXPECT_EQ(fromSparse.flag, fromDense.flag);
    EXPECT_EQ(fromSparse.console, fromDense.console);
    EXPECT_SAME_BITS(fromSparse.x, fromDense.x);
    EXPECT_EQ(literal.flag, fromDense.flag);
    EXPECT_EQ(literal.console, fromDense.console);
    EXPECT_SAME_BITS(literal.x, fromDense.x);
  }
}

// The grid system the way the grid assembly builds it, solved from 0: converges and solves.
TEST(Bicg, ConvergedGridSolveHasSmallTrueResidual) {
  const CsrMatrix A = testing::gridLaplacian(25, 25);
  const std::vector<double> b = testing::randomVector(A.n, 9);
  const Outcome outcome = runBicg(A, b, std::vector<double>(b.size(), 0.0), 5000, 1e-10);
  ASSERT_EQ(outcome.flag, 0);
  EXPECT_TRUE(
      std::regex_match(outcome.console, std::regex("BiCg converged after [0-9]+ iterations\n")));
  std::vector<double> Ax(b.size());
  multiply(A, outcome.x, Ax);
  double r2 = 0.0, b2 = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    r2 += (b[i] - Ax[i]) * (b[i] - Ax[i]);
    b2 += b[i] * b[i];
  }
  // The solver tests ||r|| against 1e-10 on its updated residual; the true residual b - Ax is held
  // to a looser 1e-8, allowing for drift between them.
  EXPECT_LT(std::sqrt(r2), 1e-8 * std::sqrt(b2));
}

}  // namespace
}  // namespace fracflow::solvers
