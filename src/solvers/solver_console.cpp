// The iterative solves' console lines, formatted from the kernels' progress and reports.
#include "solvers/solver_console.hpp"

#include "solvers/bicg.hpp"
#include "solvers/minres.hpp"

namespace fracflow::solvers {
namespace {

// MINRES prints on the console count, BiCG on its own iteration count, and BiCG prints no progress
// line past iteration 20000.
constexpr long long kMinresProgressEvery = 100;
constexpr long long kBicgProgressEvery = 1000;
constexpr long long kBicgLastProgress = 20000;

template <typename Matrix>
SolveReport minresOnConsole(const Matrix& A, std::span<const double> b, std::span<double> x,
                            int maxit, double tol, io::TextStream& console) {
  // Only the non-converged verdict reads this; that verdict follows at least one step, and
  // progress is called after every step, so by then it holds the signed eta of the last step.
  double lastEta = 0.0;
  const SolveReport report = solveMINRES(A, b, x, maxit, tol, [&](const IterationProgress& step) {
    lastEta = step.residualNorm;
    // The console counts the steps from 1.
    const long long k = step.iterations + 1;
    // Example: a progress call with 99 steps made gives k = 100 and prints a line; the call with
    // 100 steps gives k = 101 and prints nothing.
    if (k % kMinresProgressEvery == 0) {
      console.line("Iteration Number = ", k, "        Relative Residual = ", step.residual);
    }
  });
  if (report.converged()) {
    console.line("MINRES converged after ", consoleCount(report), " steps");
  } else {
    console.line("MINRES completed ", consoleCount(report),
                 " steps without convergence. Value of final eta value is equal to = ", lastEta);
  }
  return report;
}

// Example: 3000 passes; 21000 fails the limit; 2500 fails the multiple.
bool bicgProgressShown(long long iterations) {
  return iterations % kBicgProgressEvery == 0 && iterations <= kBicgLastProgress;
}

void writeBicgProgress(io::TextStream& console, long long iterations, double residual) {
  console.line("BiCg Iteration = ", iterations, "       RR = ", residual);
}

template <typename Matrix>
SolveReport bicgOnConsole(const Matrix& A, std::span<const double> b, std::span<double> x,
                          int maxit, double tol, io::TextStream& console) {
  // The callback skips iteration maxit itself, so when the run stops at the limit, that
  // iteration's line can come only from the check after the verdict.
  const SolveReport report =
      solveBiCG(A, b, x, maxit, tol, [&](const IterationProgress& iteration) {
        // The last iteration's line comes after the verdict.
        if (iteration.iterations < maxit && bicgProgressShown(iteration.iterations)) {
          writeBicgProgress(console, iteration.iterations, iteration.residual);
        }
      });
  // With maxit <= 0 the callback's check passes only for a negative count, so together with this
  // return nothing at all is printed.
  if (maxit <= 0) return report;
  if (report.converged()) {
    console.line("BiCg converged after ", report.iterations, " iterations");
    return report;
  }
  // At the limit the verdict names maxit, not report.iterations. Example: maxit 5000 prints this
  // verdict, then "BiCg Iteration = 5000" with the final residual; maxit 25000 prints only the
  // verdict.
  console.line("BiCg completed ", maxit, " iterations with a relative residual of ",
               report.residual);
  if (bicgProgressShown(maxit)) writeBicgProgress(console, maxit, report.residual);
  return report;
}

}  // namespace

// The four entry points only instantiate the two templates for the dense and the CSR matrix types.
SolveReport solveMINRESOnConsole(const DenseMatrix& A, std::span<const double> b,
                                 std::span<double> x, int maxit, double tol,
                                 io::TextStream& console) {
  return minresOnConsole(A, b, x, maxit, tol, console);
}

SolveReport solveMINRESOnConsole(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                                 int maxit, double tol, io::TextStream& console) {
  return minresOnConsole(A, b, x, maxit, tol, console);
}

SolveReport solveBiCGOnConsole(const DenseMatrix& A, std::span<const double> b, std::span<double> x,
                               int maxit, double tol, io::TextStream& console) {
  return bicgOnConsole(A, b, x, maxit, tol, console);
}

SolveReport solveBiCGOnConsole(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                               int maxit, double tol, io::TextStream& console) {
  return bicgOnConsole(A, b, x, maxit, tol, console);
}

}  // namespace fracflow::solvers
