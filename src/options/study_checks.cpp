// Values and sizes checked before the first realization.
#include "options/study_checks.hpp"

#include <climits>

#include "io/number_format.hpp"
#include "options/parameter_file.hpp"

namespace fracflow::options {
namespace {

// Builds "fileName:line: field: what", where line comes from parameterLine(field) and is 0 for an
// unknown field name.
std::string refusal(std::string_view fileName, std::string_view field, const std::string& what) {
  std::string message(fileName);
  message += ':';
  message += std::to_string(parameterLine(field));
  message += ": ";
  message += field;
  message += ": ";
  message += what;
  return message;
}

// The counters of one bin of a breakthrough curve: the four faces and their total.
constexpr std::uint64_t kBreakthroughCounters = 5;

// Particles are tracked only when a network (dfncp and dfntr) or a grid (grdcp and grdtr) has both
// switches on, so only then do the breakthrough bin settings matter.
bool particleWalkRuns(const RunOptions& o) {
  return (o.dfncp == Switch::On && o.dfntr == Switch::On) ||
         (o.grdcp == Switch::On && o.grdtr == Switch::On);
}

}  // namespace

// Returns the first failing check in this order, so a run with several bad values reports only the
// earliest.
std::optional<std::string> studyValueRefusal(const RunOptions& o, std::string_view fileName) {
  // Written as !(x > 0) so that a NaN length is refused as well as zero and negative ones.
  if (!(o.domainL > 0.0)) {
    return refusal(fileName, "domainL",
                   "expected a length above 0, found " + io::formatNumber(o.domainL));
  }
  if (!(o.domainW > 0.0)) {
    return refusal(fileName, "domainW",
                   "expected a length above 0, found " + io::formatNumber(o.domainW));
  }
  if (o.cellx < 1) {
    return refusal(fileName, "cellx", "expected at least 1 cell, found " + std::to_string(o.cellx));
  }
  if (o.celly < 1) {
    return refusal(fileName, "celly", "expected at least 1 cell, found " + std::to_string(o.celly));
  }
  // Only a negative count is refused here; 0 passes.
  if (o.numberruns < 0) {
    return refusal(fileName, "numberruns",
                   "expected 0 to 100 realizations, found " + std::to_string(o.numberruns));
  }
  if (particleWalkRuns(o)) {
    if (o.bcsize < 1) {
      return refusal(fileName, "bcsize",
                     "expected at least 1 bin when particles are tracked, found " +
                         std::to_string(o.bcsize) + " (every arrival would be lost)");
    }
    if (o.bcstep < 1) {
      return refusal(fileName, "bcstep",
                     "expected a bin width of at least 1 when particles are tracked, found " +
                         std::to_string(o.bcstep) + " (every arrival would be lost)");
    }
  }
  return std::nullopt;
}

// The cell count is multiplied in long long, so 50000 x 50000 = 2500000000 is compared with
// INT_MAX (2147483647) without overflowing an int, and is refused.
std::optional<std::string> studySizeRefusal(const RunOptions& o, std::string_view fileName,
                                            std::optional<std::uint64_t> machineMemory) {
  // Grid cells are numbered with ints.
  if (o.grdcp == Switch::On && static_cast<long long>(o.cellx) * o.celly > INT_MAX) {
    return refusal(fileName, "cellx",
                   "a grid of " + std::to_string(o.cellx) + " x " + std::to_string(o.celly) +
                       " cells (cellx x celly, lines 3 and 4) has more than the " +
                       std::to_string(INT_MAX) + " cells the grid can number");
  }
  // With no known machine memory, the curve size is not checked.
  if (particleWalkRuns(o) && machineMemory) {
    // bcsize is widened before the product, so with 4-byte ints 1000 bins give 5 * 4 * 1000 =
    // 20000 bytes.
    const std::uint64_t curveBytes =
        kBreakthroughCounters * sizeof(int) * static_cast<std::uint64_t>(o.bcsize);
    if (curveBytes > *machineMemory) {
      return refusal(fileName, "bcsize",
                     std::to_string(o.bcsize) + " bins need " + io::formatBytes(curveBytes) +
                         " for a breakthrough curve (" + std::to_string(kBreakthroughCounters) +
                         " counters per bin), more than the " + io::formatBytes(*machineMemory) +
                         " of memory of this machine");
    }
  }
  return std::nullopt;
}

}  // namespace fracflow::options
