// The grid phase at scale: mapping (crossing list, count, both passes), assembly of the
// sparse system, BiCG iterations against one bare matrix-vector product, and the whole phase.
// Networks: random segments in a 100 m × 100 m domain, lengths 2 to 10 m, any direction.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

#include "grid/cell_heads.hpp"
#include "grid/cell_index.hpp"
#include "grid/face_flows.hpp"
#include "grid/flow_system.hpp"
#include "grid/fracture_continuum.hpp"
#include "solvers/bicg.hpp"

namespace {

using namespace fracflow;
using namespace fracflow::grid;

// Side of the square domain in metres; the grid, the network and the segment rejection test all
// use it.
constexpr double kDomain = 100.0;
// Face heads shared by every benchmark, so each size solves the same boundary problem.
const FaceHeads kHeads{10.0, 5.0, 5.0, 10.0, 5.0, 0.0, 0.0, 5.0};

// A square grid of cells × cells cells; for example, 500 cells gives cells 0.2 m wide.
GridGeometry gridOf(int cells) {
  return {cells, cells, kDomain / cells, kDomain / cells, kDomain, kDomain};
}

SegmentTable network(int count) {
  // The fixed seed gives every benchmark the same network for a given count, so the mapping,
  // assembly and solve figures describe one network.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SegmentTable segments;
  segments.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(segments.size()) < count) {
    const double x = unit(rng) * kDomain;
    const double y = unit(rng) * kDomain;
    const double length = 2.0 + 8.0 * unit(rng);
    // The angle lies in [0, π), so the sine is never negative and the far end never lies below the
    // start, yet every line orientation occurs.
    const double angle = unit(rng) * 3.141592653589793;
    const double x2 = x + length * std::cos(angle);
    const double y2 = y + length * std::sin(angle);
    // The start always lies inside the domain; a segment whose far end falls outside is dropped
    // and redrawn, so the loop runs until exactly count segments are kept.
    if (x2 < 0.0 || x2 > kDomain || y2 < 0.0 || y2 > kDomain) continue;
    // The first field is drawn in [0.5, 1.5); the draws come after the rejection test, so rejected
    // segments do not use them.
    segments.push_back({0.5 + unit(rng), x, y, x2, y2});
  }
  return segments;
}

// The mapping's console text goes into a local string stream and is discarded.
CellTable mapped(const GridGeometry& g, const SegmentTable& segments) {
  std::ostringstream quiet;
  io::TextStream console(quiet);
  return mapFractureContinuum(g, kHeads, segments, console);
}

void BM_Mapping(benchmark::State& state) {
  const GridGeometry g = gridOf(static_cast<int>(state.range(0)));
  const SegmentTable segments = network(static_cast<int>(state.range(1)));
  std::size_t active = 0;
  for (auto _ : state) {
    const CellTable t = mapped(g, segments);
    // The mapping is deterministic, so the count from the last pass is the count from every pass.
    active = t.cells.size();
    benchmark::DoNotOptimize(t.cells.data());
  }
  state.counters["activeCells"] = static_cast<double>(active);
}

void BM_Assembly(benchmark::State& state) {
  const GridGeometry g = gridOf(static_cast<int>(state.range(0)));
  // Mapping happens once, outside the timed loop.
  const CellTable t = mapped(g, network(static_cast<int>(state.range(1))));
  std::size_t nonZeros = 0;
  for (auto _ : state) {
    // The CellIndex is built inside the timed loop, so its cost counts as part of assembly.
    const CellIndex index(t.cells, g.cellx, g.celly, g.cellSizeX, g.cellSizeY);
    const solvers::LinearSystem system = assembleFlowSystem(t, g, index);
    // Number of stored entries in the CSR matrix.
    nonZeros = system.A.value.size();
    benchmark::DoNotOptimize(system.b.data());
  }
  state.counters["internalCells"] = static_cast<double>(t.internalCells);
  state.counters["nonZeros"] = static_cast<double>(nonZeros);
}

// The goal: a 500 × 500 grid with 1e5 segments mapped and assembled.
void BM_MappingAndAssembly(benchmark::State& state) {
  const GridGeometry g = gridOf(static_cast<int>(state.range(0)));
  const SegmentTable segments = network(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const CellTable t = mapped(g, segments);
    const CellIndex index(t.cells, g.cellx, g.celly, g.cellSizeX, g.cellSizeY);
    const solvers::LinearSystem system = assembleFlowSystem(t, g, index);
    benchmark::DoNotOptimize(system.b.data());
  }
}

// Builds the system once, outside any timing, for the matrix-vector and BiCG benchmarks.
solvers::LinearSystem systemOf(int cells, int segments) {
  const GridGeometry g = gridOf(cells);
  const CellTable t = mapped(g, network(segments));
  const CellIndex index(t.cells, g.cellx, g.celly, g.cellSizeX, g.cellSizeY);
  return assembleFlowSystem(t, g, index);
}

void BM_MatVec(benchmark::State& state) {
  const solvers::LinearSystem s =
      systemOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const solvers::CsrMatrix& a = s.A;
  // x is all ones, so each y[i] is the sum of row i's stored values.
  std::vector<double> x(s.b.size(), 1.0), y(s.b.size(), 0.0);
  for (auto _ : state) {
    for (int i = 0; i < a.n; ++i) {
      double sum = 0.0;
      for (std::size_t e = a.rowStart[static_cast<std::size_t>(i)];
           e < a.rowStart[static_cast<std::size_t>(i) + 1]; ++e) {
        sum += a.value[e] * x[static_cast<std::size_t>(a.column[e])];
      }
      y[static_cast<std::size_t>(i)] = sum;
    }
    benchmark::DoNotOptimize(y.data());
  }
}

// A fixed number of iterations (the time per iteration), then a solve to 1e-9 for the count.
void BM_BiCGIterations(benchmark::State& state) {
  const solvers::LinearSystem s =
      systemOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  constexpr int kIterations = 100;
  for (auto _ : state) {
    std::vector<double> x(s.b.size(), 0.0);
    // The zero tolerance goes with a cap of 100 iterations; the timePerIteration counter below
    // assumes every call runs all 100.
    benchmark::DoNotOptimize(solvers::solveBiCG(s.A, s.b, x, kIterations, 0.0));
  }
  // Total iterations as a rate is iterations per second; inverting it gives seconds per iteration.
  // For example, 10 passes taking 5 s in all give 1000 / 5 = 200 per second, shown as 5 ms.
  state.counters["timePerIteration"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BiCGToConvergence(benchmark::State& state) {
  const solvers::LinearSystem s =
      systemOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // Declared outside the loop so the report from the last solve can be read after the loop.
  solvers::SolveReport report;
  for (auto _ : state) {
    std::vector<double> x(s.b.size(), 0.0);
    report = solvers::solveBiCG(s.A, s.b, x, 100000, 1e-9);
    benchmark::DoNotOptimize(report);
  }
  // -1 marks a solve that did not converge within 100000 iterations.
  state.counters["iterations"] = report.converged() ? static_cast<double>(report.iterations) : -1.0;
}

// Mapping, assembly, solve and face flows (no files).
void BM_WholePhase(benchmark::State& state) {
  const GridGeometry g = gridOf(static_cast<int>(state.range(0)));
  const SegmentTable segments = network(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::ostringstream quiet;
    io::TextStream console(quiet);
    CellTable t = mapFractureContinuum(g, kHeads, segments, console);
    const CellIndex index(t.cells, g.cellx, g.celly, g.cellSizeX, g.cellSizeY);
    // Apart from maxit and tol, the options keep their defaults; solveHeads writes the solved
    // heads into t.
    RunOptions options;
    options.maxit = 100000;
    options.tol = 1e-9;
    solveHeads(assembleFlowSystem(t, g, index), t, options, console);
    // The face flows are computed from t after solveHeads has written its heads into it.
    benchmark::DoNotOptimize(computeFaceFlows(t, g, index));
  }
}

// Six runs in all: grids of 100, 500 and 1000 cells per side, each with 10000 and 100000 segments.
void sizes(benchmark::internal::Benchmark* b) {
  for (const int cells : {100, 500, 1000}) {
    for (const int segments : {10000, 100000}) b->Args({cells, segments});
  }
}

BENCHMARK(BM_Mapping)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assembly)->Apply(sizes)->Unit(benchmark::kMillisecond);
// Only the target size, 500 × 500 cells with 1e5 segments, is run.
BENCHMARK(BM_MappingAndAssembly)->Args({500, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatVec)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BiCGIterations)->Apply(sizes)->Unit(benchmark::kMillisecond);
// Iterations(1): each size is solved once, since a solve to 1e-9 can take seconds.
BENCHMARK(BM_BiCGToConvergence)
    ->Args({100, 10000})
    ->Args({100, 100000})
    ->Args({500, 100000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// One pass per size; each pass repeats the mapping, the assembly and the solve.
BENCHMARK(BM_WholePhase)
    ->Args({100, 10000})
    ->Args({100, 100000})
    ->Args({500, 100000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
