// The console lines the run has always printed around its two iterative solves: MINRES's
// progress every hundred steps and its verdict, BiCG's progress every thousand iterations up to
// twenty thousand and its verdict. The kernels print nothing: these drivers hand them a
// progress callback that writes the progress lines and write the verdict from the report.
#pragma once

#include <span>

#include "io/text_stream.hpp"
#include "solvers/csr_matrix.hpp"
#include "solvers/dense_matrix.hpp"
#include "solvers/solve_report.hpp"

namespace fracflow::solvers {

// solveMINRES with its console lines: "Iteration Number = K        Relative Residual = R" when
// K, the steps counted from 1, is a multiple of 100; then "MINRES converged after K steps" or
// "MINRES completed K steps without convergence. Value of final eta value is equal to = eta".
SolveReport solveMINRESOnConsole(const DenseMatrix& A, std::span<const double> b,
                                 std::span<double> x, int maxit, double tol,
                                 io::TextStream& console);
SolveReport solveMINRESOnConsole(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                                 int maxit, double tol, io::TextStream& console);

// solveBiCG with its console lines: "BiCg Iteration = K       RR = R" after iterations 1000,
// 2000, ... 20000; then "BiCg converged after K iterations" or "BiCg completed maxit
// iterations with a relative residual of R", which comes before the progress line of the
// last iteration. With maxit <= 0 nothing is printed.
SolveReport solveBiCGOnConsole(const DenseMatrix& A, std::span<const double> b, std::span<double> x,
                               int maxit, double tol, io::TextStream& console);
SolveReport solveBiCGOnConsole(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                               int maxit, double tol, io::TextStream& console);

}  // namespace fracflow::solvers
