// What a solve did: how it ended, how many iterations the method made and the residual it
// ended with. The solvers return it and leave the decision to the caller. One vocabulary
// serves the iterative and the direct solves.
#pragma once

#include <functional>
#include <string_view>

namespace fracflow::solvers {

enum class SolveMethod { Minres, Bicg, Direct };

// How a solve ended.
enum class SolveStatus {
  Converged,       // the relative residual met tol
  IterationLimit,  // an iterative method made maxit iterations without meeting tol
  AboveTolerance,  // the direct solve, refined, still leaves a relative residual above tol
  Inconsistent,    // no solution: a right-hand side in a part that no fixed head holds
  Singular,        // the factorization met a zero pivot
  OutOfMemory,     // the factor does not fit in the memory available (foreseen or met)
};

struct SolveReport {
  SolveMethod method = SolveMethod::Minres;
  SolveStatus status = SolveStatus::Converged;
  // As the method counts them: MINRES steps, BiCG iterations, refinement steps of a direct
  // solve.
  long long iterations = 0;
  double residual = 0.0;  // the final relative residual, ||r|| / ||b|| (0 when solved exactly)

  bool converged() const { return status == SolveStatus::Converged; }
};

// What an iterative method tells its caller after an iteration.
struct IterationProgress {
  long long iterations = 0;   // made so far, as the method counts them
  double residual = 0.0;      // relative: MINRES's estimate |eta| / ||b||, BiCG's ||r|| / ||b||
  double residualNorm = 0.0;  // the norm it tracks: MINRES's eta (signed), BiCG's ||r||
};
using ProgressCallback = std::function<void(const IterationProgress&)>;

// "converged", "iteration limit", "residual above tol after refinement", "inconsistent
// system", "singular matrix" or "out of memory".
std::string_view statusText(SolveStatus status);

// "MINRES", "BiCG" or "direct".
std::string_view methodText(SolveMethod method);

// The count the console's verdict line and the timing report have always shown: MINRES counts
// from 1, so one more than its steps; a direct solve shows 0.
long long consoleCount(const SolveReport& report);

}  // namespace fracflow::solvers
