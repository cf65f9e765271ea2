// The direct solve: floating parts set apart, the factorization chosen, solve and refinement.
#include "solvers/direct_solve.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "io/check.hpp"
#include "solvers/floating_components.hpp"
#include "solvers/sparse_cholesky.hpp"
#include "solvers/sparse_lu.hpp"

namespace fracflow::solvers {
namespace {

// Refinement steps at most, each one more solve with the factor already made.
constexpr int kMaxRefinementSteps = 3;

double norm2(std::span<const double> u) {
  double sum = 0.0;
  for (double value : u) sum += value * value;
  return std::sqrt(sum);
}

// The block of A over the held unknowns (newIndex[i] >= 0), in their order. Entries that
// couple a held unknown to a floating one are stored zeros: they are left out.
CsrMatrix heldBlock(const CsrMatrix& A, const std::vector<int>& newIndex, int heldCount) {
  CsrMatrix block;
  block.n = heldCount;
  block.rowStart.reserve(static_cast<std::size_t>(heldCount) + 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(A.n); ++i) {
    if (newIndex[i] < 0) continue;
    for (auto k = A.rowStart[i]; k < A.rowStart[i + 1]; ++k) {
      const int j = newIndex[static_cast<std::size_t>(A.column[k])];
      if (j < 0) continue;
      block.column.push_back(j);
      block.value.push_back(A.value[k]);
    }
    block.rowStart.push_back(block.column.size());
  }
  return block;
}

// +1 when every diagonal entry is positive, -1 when every one is negative, 0 otherwise.
double diagonalSign(const CsrMatrix& A) {
  bool positive = true;
  bool negative = true;
  for (int i = 0; i < A.n; ++i) {
    const double d = entryAt(A, i, i);
    positive = positive && d > 0.0;
    negative = negative && d < 0.0;
  }
  if (positive) return 1.0;
  if (negative) return -1.0;
  return 0.0;
}

SolveStatus statusOf(FactorStatus status) {
  switch (status) {
    case FactorStatus::TooLarge:
    case FactorStatus::OutOfMemory:
      return SolveStatus::OutOfMemory;
    default:
      return SolveStatus::Singular;
  }
}

// The part of the system that fixed heads hold: its unknowns renumbered in order (newIndex[i]
// < 0 for a floating unknown), its block of A when any unknown floats, and its right-hand side.
struct HeldSystem {
  std::vector<int> newIndex;
  std::optional<CsrMatrix> block;  // none when no unknown floats: A itself
  std::vector<double> rhs;

  const CsrMatrix& matrix(const CsrMatrix& A) const { return block ? *block : A; }
};

// Floating components: a right-hand side there has no solution (Inconsistent, nothing
// returned); otherwise each takes the mean of its start values, summed in unknown order, and
// the held system is returned.
std::optional<HeldSystem> setApartFloatingParts(const CsrMatrix& A, std::span<const double> b,
                                                std::span<double> x,
                                                const FloatingComponents& floating,
                                                DirectReport& report) {
  const auto n = static_cast<std::size_t>(A.n);
  std::vector<double> sum(static_cast<std::size_t>(floating.count), 0.0);
  std::vector<int> members(static_cast<std::size_t>(floating.count), 0);
  HeldSystem held;
  held.newIndex.assign(n, -1);
  int heldCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int c = floating.componentOf[i];
    if (c < 0) {
      held.newIndex[i] = heldCount++;
      continue;
    }
    if (b[i] != 0.0) {
      report.status = SolveStatus::Inconsistent;
      report.inconsistentUnknown = static_cast<int>(i);
      return std::nullopt;
    }
    sum[static_cast<std::size_t>(c)] += x[i];
    ++members[static_cast<std::size_t>(c)];
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int c = floating.componentOf[i];
    if (c >= 0) x[i] = sum[static_cast<std::size_t>(c)] / members[static_cast<std::size_t>(c)];
  }

  if (floating.unknowns > 0) held.block = heldBlock(A, held.newIndex, heldCount);
  held.rhs.reserve(static_cast<std::size_t>(heldCount));
  for (std::size_t i = 0; i < n; ++i) {
    if (held.newIndex[i] >= 0) held.rhs.push_back(b[i]);
  }
  return held;
}

// The factor of the held block: Cholesky when it is symmetric with a diagonal of one sign,
// LU otherwise and when Cholesky meets a pivot that is not positive. The report gets the
// method and the factor's statistics.
class Factorization {
 public:
  Factorization(const CsrMatrix& M, double memoryLimitBytes, DirectReport& report) {
    const double sign = isSymmetric(M) ? diagonalSign(M) : 0.0;
    if (sign != 0.0) {
      report.method = DirectMethod::Cholesky;
      cholesky_.emplace(M, sign, memoryLimitBytes);
      report.factor = cholesky_->stats();
      if (report.factor.status == FactorStatus::NotPositiveDefinite) {
        report.choleskyFailed = true;
        cholesky_.reset();
      }
    }
    if (!cholesky_) {
      report.method = DirectMethod::Lu;
      lu_.emplace(M, memoryLimitBytes);
      report.factor = lu_->stats();
    }
  }

  // y = M^-1 rhs; only once factored.
  void solve(std::span<const double> rhs, std::span<double> y) {
    if (cholesky_) {
      cholesky_->solve(rhs, y);
    } else {
      lu_->solve(rhs, y);
    }
  }

 private:
  std::optional<SparseCholesky> cholesky_;
  std::optional<SparseLu> lu_;
};

// Solves M y = rhs with the factor, then refines while the relative residual is above tol, at
// most kMaxRefinementSteps times. The report gets the steps and the seconds.
std::vector<double> solveAndRefine(Factorization& factor, const CsrMatrix& M,
                                   const std::vector<double>& rhs, double tol,
                                   DirectReport& report) {
  const auto solveStart = std::chrono::steady_clock::now();
  std::vector<double> y(rhs.size());
  factor.solve(rhs, y);
  std::vector<double> r(y.size());
  std::vector<double> d(y.size());
  while (report.refinementSteps < kMaxRefinementSteps && !(relativeResidual(M, rhs, y) <= tol)) {
    for (int i = 0; i < M.n; ++i) {
      r[static_cast<std::size_t>(i)] =
          rhs[static_cast<std::size_t>(i)] - rowProduct(M, i, y.data());
    }
    factor.solve(r, d);
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = y[i] + d[i];
    ++report.refinementSteps;
  }
  report.solveSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - solveStart).count();
  return y;
}

}  // namespace

std::string_view methodName(DirectMethod method) {
  switch (method) {
    case DirectMethod::Cholesky:
      return "Cholesky";
    case DirectMethod::Lu:
      return "LU";
    case DirectMethod::None:
      break;
  }
  return "none";
}

std::string_view libraryName(DirectMethod method) {
  switch (method) {
    case DirectMethod::Cholesky:
      return "CHOLMOD";
    case DirectMethod::Lu:
      return "KLU";
    case DirectMethod::None:
      break;
  }
  return "";
}

bool isSymmetric(const CsrMatrix& A) {
  for (int i = 0; i < A.n; ++i) {
    for (auto k = A.rowStart[static_cast<std::size_t>(i)];
         k < A.rowStart[static_cast<std::size_t>(i) + 1]; ++k) {
      if (!(entryAt(A, A.column[k], i) == A.value[k])) return false;
    }
  }
  return true;
}

double relativeResidual(const CsrMatrix& A, std::span<const double> b, std::span<const double> x) {
  double sumR = 0.0;
  for (int i = 0; i < A.n; ++i) {
    const double r = b[static_cast<std::size_t>(i)] - rowProduct(A, i, x.data());
    sumR += r * r;
  }
  const double normR = std::sqrt(sumR);
  if (normR == 0.0) return 0.0;
  return normR / norm2(b);
}

DirectReport solveDirect(const CsrMatrix& A, std::span<const double> b, std::span<double> x,
                         const DirectSettings& settings) {
  FRACFLOW_CHECK(isWellFormed(A));
  const auto n = static_cast<std::size_t>(A.n);
  FRACFLOW_CHECK(b.size() == n && x.size() == n);
  DirectReport report;
  report.unknowns = A.n;
  report.memoryLimitBytes = settings.memoryLimitBytes;

  const FloatingComponents floating = findFloatingComponents(A);
  report.floatingComponents = floating.count;
  report.floatingUnknowns = floating.unknowns;

  // b = 0 has the exact solution x = 0, which is what the iterative solvers return.
  if (std::all_of(b.begin(), b.end(), [](double value) { return value == 0.0; })) {
    std::fill(x.begin(), x.end(), 0.0);
    return report;
  }

  const std::optional<HeldSystem> held = setApartFloatingParts(A, b, x, floating, report);
  if (!held) return report;
  if (!held->rhs.empty()) {
    const CsrMatrix& M = held->matrix(A);
    Factorization factor(M, settings.memoryLimitBytes, report);
    if (report.factor.status != FactorStatus::Factored) {
      report.status = statusOf(report.factor.status);
      return report;
    }
    const std::vector<double> y = solveAndRefine(factor, M, held->rhs, settings.tol, report);
    for (std::size_t i = 0; i < n; ++i) {
      if (held->newIndex[i] >= 0) x[i] = y[static_cast<std::size_t>(held->newIndex[i])];
    }
  }

  report.relativeResidual = relativeResidual(A, b, x);
  if (!(report.relativeResidual <= settings.tol)) report.status = SolveStatus::AboveTolerance;
  return report;
}

}  // namespace fracflow::solvers
