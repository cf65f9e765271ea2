// Phase clock and its report.
#include "app/phase_timings.hpp"

#include <sys/resource.h>

#include <cmath>
#include <string>

#include "io/number_format.hpp"

namespace fracflow::app {
namespace {

double secondsBetween(PhaseTimings::Clock::time_point from, PhaseTimings::Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Labels are padded to 24 columns, counting the two leading spaces, so the values line up: "nodes"
// becomes "  nodes" (7 characters) plus 17 spaces. A label of 22 or more characters gets no
// padding and pushes its value right.
constexpr std::size_t kLabelWidth = 24;

std::string paddedLabel(std::string_view label) {
  std::string text = "  ";
  text += label;
  if (text.size() < kLabelWidth) text.append(kLabelWidth - text.size(), ' ');
  return text;
}

// Labels and names are plain ASCII without quotes or backslashes.
std::string jsonString(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The shortest text that reads back to the same double; null where JSON has no number.
std::string jsonNumber(double value) {
  // NaN and infinities become null, since JSON has no literal for them.
  return std::isfinite(value) ? io::formatRoundTrip(value) : "null";
}

std::string jsonSolve(const std::optional<solvers::SolveReport>& report) {
  // A solver that did not run gives null rather than an object.
  if (!report) return "null";
  return "{\"method\": " + jsonString(solvers::methodText(report->method)) +
         ", \"status\": " + jsonString(solvers::statusText(report->status)) +
         ", \"iterations\": " + std::to_string(report->iterations) +
         ", \"relative_residual\": " + jsonNumber(report->residual) + "}";
}

}  // namespace

std::string_view phaseLabel(Phase phase) {
  switch (phase) {
    case Phase::NetworkInput:
      return "network input";
    case Phase::Segments:
      return "segments, tiny pass";
    case Phase::Nodes:
      return "nodes";
    case Phase::Well:
      return "well";
    case Phase::DfnAssembly:
      return "DFN assembly";
    case Phase::Minres:
      return "MINRES";
    case Phase::BackboneFiles:
      return "backbone, files";
    case Phase::DfnTransport:
      return "DFN transport";
    case Phase::GridMapping:
      return "grid mapping";
    case Phase::GridAssembly:
      return "grid assembly";
    case Phase::Bicg:
      return "BiCG";
    case Phase::GridFiles:
      return "grid files";
    case Phase::GridTransport:
      return "grid transport";
  }
  // Reached only for a value outside the enum, since every enumerator returns from the switch.
  return "?";
}

// Resetting everything lets one PhaseTimings serve realization after realization. Setting last_ to
// start_ makes the first lap measure from the start.
void PhaseTimings::start() {
  seconds_.fill(0.0);
  ran_.fill(false);
  totalSeconds_ = 0.0;
  start_ = Clock::now();
  last_ = start_;
}

// The seconds are added, so a phase lapped twice sums both spans. ran_ is set even for a
// zero-length lap, so the report prints its time instead of "-".
void PhaseTimings::lap(Phase phase) {
  const Clock::time_point now = Clock::now();
  seconds_[index(phase)] += secondsBetween(last_, now);
  ran_[index(phase)] = true;
  last_ = now;
}

void PhaseTimings::restartLap() { last_ = Clock::now(); }

// Only phases the part ran are merged, so a phase neither side ran stays "not run". The part's own
// total is not added: totalSeconds_ is left as this clock's.
void PhaseTimings::add(const PhaseTimings& part) {
  for (std::size_t p = 0; p < seconds_.size(); ++p) {
    if (!part.ran_[p]) continue;
    seconds_[p] += part.seconds_[p];
    ran_[p] = true;
  }
}

void PhaseTimings::finish() { totalSeconds_ = secondsBetween(start_, Clock::now()); }

long long peakResidentKiB() {
  rusage usage{};
  // A failed call gives 0 instead of a partial reading.
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<long long>(usage.ru_maxrss);  // KiB on Linux
}

TimingRecord timingRecord(int realizationNumber, const PhaseTimings& timings,
                          const SolverIterations& solvers) {
  return {realizationNumber, timings, peakResidentKiB(), solvers};
}

void writeTimingReport(io::TextStream& out, const TimingRecord& record) {
  const PhaseTimings& timings = record.timings;
  // The title prints the realization number in general format. The phase lines then switch to
  // fixed 3 decimals in width 10, and the dash text (nine spaces and "-") is also 10 wide so it
  // aligns with the numbers.
  out.setFormat(io::NumberFormat::general());
  out.line("fracflow: timings of realization ", record.realizationNumber, " (wall seconds)");
  out.setFormat(io::NumberFormat::fixed(3, 10));
  for (int p = 0; p < kPhaseCount; ++p) {
    const auto phase = static_cast<Phase>(p);
    if (timings.ran(phase)) {
      out.line(paddedLabel(phaseLabel(phase)), timings.seconds(phase));
    } else {
      out.line(paddedLabel(phaseLabel(phase)), "         -");
    }
  }
  out.line(paddedLabel("realization total"), timings.totalSeconds());
  out.setFormat(io::NumberFormat::fixed(1, 10));
  // The KiB reading is divided by 1024 to give MiB: 204800 KiB prints as 200.0.
  out.line(paddedLabel("peak memory (MiB)"), static_cast<double>(record.peakMemoryKiB) / 1024.0);
  out.setFormat(io::NumberFormat{io::Notation::General, 6, 10});
  const auto iterations = [&](std::string_view label,
                              const std::optional<solvers::SolveReport>& report) {
    if (!report) {
      out.line(paddedLabel(label), "         -");
      return;
    }
    // The count is as solvers::consoleCount gives it, with "  (not converged)" appended when the
    // solve failed.
    out.line(paddedLabel(label), solvers::consoleCount(*report),
             report->converged() ? "" : "  (not converged)");
  };
  iterations("MINRES iterations", record.solvers.minres);
  iterations("BiCG iterations", record.solvers.bicg);
  out.flush();
}

void writeTimingJson(std::ostream& out, const TimingRecord& record) {
  // The line is built whole, then written in one insertion and flushed.
  std::string line = "{\"realization\": " + std::to_string(record.realizationNumber);
  line += ", \"phases\": {";
  for (int p = 0; p < kPhaseCount; ++p) {
    const auto phase = static_cast<Phase>(p);
    if (p > 0) line += ", ";
    line += jsonString(phaseLabel(phase)) + ": ";
    // A phase that did not run is null, so scripts can tell it from one that took 0 seconds.
    line += record.timings.ran(phase) ? jsonNumber(record.timings.seconds(phase)) : "null";
  }
  line += "}, \"total_seconds\": " + jsonNumber(record.timings.totalSeconds());
  line +=
      ", \"peak_memory_mib\": " + jsonNumber(static_cast<double>(record.peakMemoryKiB) / 1024.0);
  line += ", \"dfn_solve\": " + jsonSolve(record.solvers.minres);
  line += ", \"grid_solve\": " + jsonSolve(record.solvers.bicg);
  line += "}\n";
  out << line;
  out.flush();
}

}  // namespace fracflow::app
