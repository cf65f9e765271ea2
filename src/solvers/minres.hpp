// MINRES (Lanczos form with Givens rotations) for a symmetric system A x = b, improving the
// start vector x in place. It prints nothing: it calls progress after every step and returns
// its report (solver_console.hpp gives it the run's console lines).
#pragma once

#include <span>

#include "solvers/csr_matrix.hpp"
#include "solvers/dense_matrix.hpp"
#include "solvers/solve_report.hpp"

namespace fracflow::solvers {

// Converged when |eta| <= tol * ||b||; at least one step is made, at most max(maxit, 1). After
// each step, progress gets the steps made, |eta| / ||b|| and eta (the signed estimate of the
// residual norm). The report counts the steps made (the console counts from 1, one more). Two
// solved cases make no step and report 0 steps with residual 0: b = 0 in every entry (x is set
// to 0) and an exact start vector (b - A x has norm 0; x is left as it is). b and x must have
// A's order. The dense and sparse forms run the same iteration and give bit-identical iterates
// for the same matrix.
SolveReport solveMINRES(const DenseMatrix& A, std::span<const double> b, std::span<double> x,
                        int maxit, double tol, const ProgressCallback& progress = {});
SolveReport solveMINRES(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                        int maxit, double tol, const ProgressCallback& progress = {});

}  // namespace fracflow::solvers
