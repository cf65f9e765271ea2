// Console line and notes of a direct solve.
#include "app/direct_solve_report.hpp"

#include "io/error.hpp"
#include "io/number_format.hpp"

namespace fracflow::app {
namespace {

using solvers::DirectMethod;
using solvers::DirectReport;
using solvers::SolveStatus;

// This is the number of bytes in one MiB, so 1572864 bytes becomes 1.5 before formatting.
constexpr double kMiB = 1024.0 * 1024.0;

std::string number(double value) { return io::formatNumber(value); }
std::string seconds(double value) { return io::formatNumber(value, io::NumberFormat::fixed(2)); }
std::string mebibytes(double bytes) {
  return io::formatNumber(bytes / kMiB, io::NumberFormat::fixed(1));
}

std::string methodText(const DirectReport& report) {
  return std::string(solvers::methodName(report.method));
}

}  // namespace

void writeDirectSolveLine(io::TextStream& console, const DirectReport& report) {
  // Every status returns from its own case, so each report prints exactly one line.
  switch (report.status) {
    case SolveStatus::Converged:
    case SolveStatus::AboveTolerance:
    case SolveStatus::IterationLimit:  // not a status of the direct solve
      console.line("Direct solve (", methodText(report), ") of ", report.unknowns,
                   " unknowns: relative residual = ", report.relativeResidual);
      return;
    // No method is named here, unlike in the other lines of this switch.
    case SolveStatus::Inconsistent:
      console.line("Direct solve of ", report.unknowns,
                   " unknowns: no solution (a well in a part that reaches no fixed head)");
      return;
    case SolveStatus::Singular:
      console.line("Direct solve (", methodText(report), ") of ", report.unknowns,
                   " unknowns: no solution (the matrix is singular)");
      return;
    case SolveStatus::OutOfMemory:
      console.line("Direct solve (", methodText(report), ") of ", report.unknowns,
                   " unknowns: the factor does not fit in memory");
      return;
  }
}

std::vector<std::string> directSolveNotes(const DirectReport& report, std::string_view system,
                                          double tol) {
  std::vector<std::string> notes;
  const std::string name(system);
  const solvers::FactorStats& factor = report.factor;

  // With no method, a Converged status means nothing was factored, the case of a zero right-hand
  // side.
  if (report.method == DirectMethod::None && report.status == SolveStatus::Converged) {
    notes.push_back(name + ": the right-hand side is zero, so is every head (nothing factored)");
  } else if (report.method != DirectMethod::None) {
    std::string note = name + ": " + methodText(report) + " factorization (" +
                       std::string(solvers::libraryName(report.method)) + ", " + factor.ordering +
                       " ordering) of " +
                       std::to_string(report.unknowns - report.floatingUnknowns) + " unknowns";
    if (report.choleskyFailed) note += " (Cholesky met a pivot that is not positive)";
    // Sizes and times are added only when factoring ran, shown by a positive factor time or a
    // Factored status. A factor refused before it starts gives only the header.
    if (factor.factorSeconds > 0.0 || factor.status == solvers::FactorStatus::Factored) {
      note += ": " + number(factor.factorEntries) + " factor entries, " +
              mebibytes(factor.peakBytes) + " MiB at peak; ordering " +
              seconds(factor.analysisSeconds) + " s, factorization " +
              seconds(factor.factorSeconds) + " s, solve " + seconds(report.solveSeconds) + " s";
      if (report.refinementSteps > 0) {
        note += " (" + std::to_string(report.refinementSteps) + " refinement steps)";
      }
    }
    notes.push_back(note);
  }
  // With Inconsistent, the failure note below already explains the part that reaches no fixed
  // head, so the floating note is skipped.
  if (report.floatingComponents > 0 && report.status != SolveStatus::Inconsistent) {
    notes.push_back(name + ": " + std::to_string(report.floatingComponents) + " part(s) with " +
                    std::to_string(report.floatingUnknowns) +
                    " unknowns reach no fixed head: each keeps the mean of its start values, "
                    "the value the iterative solver converges to");
  }

  // AboveTolerance, Inconsistent and Singular share this ending; OutOfMemory ends its note
  // differently, with advice.
  const std::string ending = "; the run ends as for a solver that does not converge";
  switch (report.status) {
    case SolveStatus::Converged:
    case SolveStatus::IterationLimit:
      break;
    case SolveStatus::AboveTolerance:
      notes.push_back(name + ": the relative residual " + number(report.relativeResidual) +
                      " is above tol = " + number(tol) + ending);
      break;
    case SolveStatus::Inconsistent:
      notes.push_back(name + ": a well lies in a part that reaches no fixed head (row " +
                      std::to_string(report.inconsistentUnknown) +
                      " of the system), so the flow system has no solution" + ending);
      break;
    case SolveStatus::Singular:
      notes.push_back(name + ": the matrix is singular (LU met a zero pivot)" + ending);
      break;
    case SolveStatus::OutOfMemory:
      // With TooLarge, the estimate and the limit are both known, so both are shown. Otherwise
      // memory ran out while factoring, and no size is given.
      if (factor.status == solvers::FactorStatus::TooLarge) {
        notes.push_back(name + ": the " + methodText(report) + " factor would take about " +
                        mebibytes(factor.estimatedBytes) + " MiB, more than the " +
                        mebibytes(report.memoryLimitBytes) +
                        " MiB available; the run ends (use --solver "
                        "iterative, or a machine with more memory)");
      } else {
        notes.push_back(name + ": memory ran out during the " + methodText(report) +
                        " factorization; the run ends (use --solver iterative, or a machine "
                        "with more memory)");
      }
      break;
  }
  return notes;
}

// The console line and the notes all come out before any throw, so the explanation precedes the
// error.
solvers::SolveReport showDirectSolve(const DirectReport& report, std::string_view system,
                                     double tol, const Realization& realization) {
  writeDirectSolveLine(realization.console, report);
  for (const std::string& note : directSolveNotes(report, system, tol)) {
    realization.diagnostic(note);
  }
  // Only OutOfMemory throws. Every other status goes back in the report, and the caller checks it
  // with converged().
  if (report.status == SolveStatus::OutOfMemory) {
    throw Error(ErrorKind::Output, std::string(system) + ": the " + methodText(report) +
                                       " factorization does not fit in the memory available");
  }
  // The refinement steps stand in the place of the iteration count.
  return {solvers::SolveMethod::Direct, report.status, report.refinementSteps,
          report.relativeResidual};
}

}  // namespace fracflow::app
