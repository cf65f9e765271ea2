// Names of the solve vocabulary.
#include "solvers/solve_report.hpp"

namespace fracflow::solvers {

// OutOfMemory breaks out of the switch, so the return after it serves that status and also any
// value outside the enumerators; every path therefore returns a text.
std::string_view statusText(SolveStatus status) {
  switch (status) {
    case SolveStatus::Converged:
      return "converged";
    case SolveStatus::IterationLimit:
      return "iteration limit";
    case SolveStatus::AboveTolerance:
      return "residual above tol after refinement";
    case SolveStatus::Inconsistent:
      return "inconsistent system";
    case SolveStatus::Singular:
      return "singular matrix";
    case SolveStatus::OutOfMemory:
      break;
  }
  return "out of memory";
}

std::string_view methodText(SolveMethod method) {
  switch (method) {
    case SolveMethod::Minres:
      return "MINRES";
    case SolveMethod::Bicg:
      return "BiCG";
    case SolveMethod::Direct:
      break;
  }
  return "direct";
}

// A MINRES report of 0 steps (b all zero or an exact start) shows 1 here; BiCG shows its
// iterations unchanged; Direct, and any value outside the enumerators, reach the return of 0.
long long consoleCount(const SolveReport& report) {
  switch (report.method) {
    case SolveMethod::Minres:
      return report.iterations + 1;
    case SolveMethod::Bicg:
      return report.iterations;
    case SolveMethod::Direct:
      break;
  }
  return 0;
}

}  // namespace fracflow::solvers
