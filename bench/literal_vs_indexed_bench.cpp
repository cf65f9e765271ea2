// Each phase's literal form (the plain scans, dense forms and walks kept in the tests, and the
// dense solvers) against the indexed and sparse form the product runs, on fracgen networks of about
// 1e3 and 1e4 pieces, in one run. Every pair is checked to give the same bits before it is
// timed, and a table of the time ratios (literal / product) is printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dfn/backbone.hpp"
#include "dfn/backbone_selection.hpp"
#include "dfn/end_heads.hpp"
#include "dfn/flow_system.hpp"
#include "dfn/literal_network_flow.hpp"
#include "dfn/node_heads.hpp"
#include "dfn/start_vector.hpp"
#include "dfn/well_nodes.hpp"
#include "generator/network_file.hpp"
#include "generator/network_generation.hpp"
#include "generator/network_law.hpp"
#include "grid/boundary_head.hpp"
#include "grid/cell_heads.hpp"
#include "grid/cell_index.hpp"
#include "grid/face_flows.hpp"
#include "grid/flow_system.hpp"
#include "grid/fracture_continuum.hpp"
#include "grid/grid_geometry.hpp"
#include "grid/literal_grid.hpp"
#include "io/text_stream.hpp"
#include "network/boundary_fractures.hpp"
#include "network/fracture_input.hpp"
#include "network/literal_network.hpp"
#include "network/nodes.hpp"
#include "network/point_index.hpp"
#include "network/segments.hpp"
#include "network/tiny_segments.hpp"
#include "options/run_options.hpp"
#include "solvers/bicg.hpp"
#include "solvers/csr_matrix.hpp"
#include "solvers/minres.hpp"
#include "transport/grid_injection.hpp"
#include "transport/grid_walk.hpp"
#include "transport/literal_walks.hpp"
#include "transport/network_injection.hpp"
#include "transport/network_walk.hpp"
#include "transport/walk_end.hpp"

namespace {

using namespace fracflow;

// The rock of bench/end_to_end.sh (two sets, density 0.36, fractures of 8 and longer) on a
// square domain of side L with cells x cells cells.
struct StudySize {
  // Appears in the benchmark names and in the pieces column of the ratio table.
  const char* name;
  double L;
  int cells;
  // For example, the 1e3 size runs both dense solvers to convergence and the 1e4 size stops them
  // after 100 steps.
  int solverSteps;  // the dense solvers run this many steps (0: to convergence)
};

// A size's place in this array is the `which` that study() and main use.
const StudySize kSizes[] = {{"1e3", 100.0, 50, 0}, {"1e4", 320.0, 100, 100}};

RunOptions studyOptions(const StudySize& size) {
  RunOptions o;
  o.domainL = o.domainW = size.L;
  o.cellx = o.celly = size.cells;
  // For example, the 1e3 size gives 100 / 50 = 2 m cells and the 1e4 size gives 320 / 100 = 3.2 m
  // cells.
  o.cellSizeX = o.domainL / o.cellx;
  o.cellSizeY = o.domainW / o.celly;
  // Particles enter along the left face (the first column of cells).
  o.scellx = 1;
  // With a start of 1 and an end one past the last cell, the x range covers one column and the y
  // range from 1 to cells + 1 covers every row.
  o.ecellx = 2;
  o.scelly = 1;
  o.ecelly = size.cells + 1;
  o.totalparticles = 1000;
  o.bcsize = 100;
  // Grows with the domain's area: 1000 for L = 100 and 10240 for L = 320.
  o.bcstep = static_cast<int>(0.1 * size.L * size.L);
  o.fracDen = 0.36;
  o.sets[0] = {0.6, 8.0, 1.6, 5.0, 30.0, 0.0, 0.3};
  o.sets[1] = {0.4, 8.0, 1.6, 5.0, 120.0, -0.3, 0.3};
  o.sets[2] = {0.0, 8.0, 1.6, 0.0, 0.0, 0.0, 0.3};
  o.tf1 = 100.0;
  o.tf2 = 0.0;
  o.rf1 = o.rf2 = 0.0;
  o.bf1 = 100.0;
  o.bf2 = 0.0;
  o.lf1 = o.lf2 = 100.0;
  o.sink = Switch::Off;
  // The large maxit lets the product's solves in makeStudy run to the 1e-9 tolerance.
  o.maxit = 1000000;
  o.tol = 1e-9;
  return o;
}

// Discards what the phases print.
struct Quiet {
  // Declared before console because console is built from it and members are built in declaration
  // order.
  std::ostringstream sink;
  io::TextStream console{sink};
};

// Everything the phases of one realization hand on, built once per size by the product's
// code; the literal forms are checked against it.
struct Study {
  RunOptions options;
  // Kept for the tiny-segment pair, which needs the segments before the pass has edited them.
  SegmentTable rawSegments;  // before the tiny-segment pass
  SegmentTable segments;     // after it
  NodeTable nodes;           // heads solved
  // A copy taken before the heads are solved, for the node-build and DFN-assembly pairs.
  NodeTable unsolvedNodes;
  Backbone backbone;
  dfn::WellNodes well;
  solvers::LinearSystem system;
  std::vector<double> startVector;
  grid::GridGeometry geometry;
  grid::FaceHeads heads;
  CellTable cells;  // heads solved
  // A copy taken before the grid heads are solved, for the mapping and grid-assembly pairs.
  CellTable unsolvedCells;
  // Held through a pointer because it can only be built once the cells have been mapped.
  std::unique_ptr<grid::CellIndex> index;
  solvers::LinearSystem gridSystem;
};

// Runs the product's own pipeline once per size; every later check compares a literal form against
// the results stored here.
std::unique_ptr<Study> makeStudy(const StudySize& size) {
  auto study = std::make_unique<Study>();
  Study& s = *study;
  s.options = studyOptions(size);
  const RunOptions& o = s.options;
  const generator::NetworkLaw law = generator::makeNetworkLaw(o, "bench");
  const generator::GeneratedNetwork generated = generator::generateNetwork(law, 0, 1);
  std::string text;
  // The pieces are written out as network-file lines and read back, so the segments take the same
  // reading path as a file written by fracgen.
  for (const generator::Piece& piece : generated.pieces) generator::appendPieceLine(text, piece);
  network::FractureReading reading = network::readFractures(
      text, "bench", static_cast<int>(generated.pieces.size()), o.domainL, o.domainW);
  // Boundary fractures are moved to the front before the segments are built from them.
  network::moveBoundaryFracturesToFront(reading.fractures, o.domainL, o.domainW);
  s.rawSegments = network::buildSegments(std::move(reading.fractures));
  s.segments = s.rawSegments;
  network::removeTinySegments(s.segments, o.domainL);
  s.nodes = network::buildNodes(network::DistinctPoints(network::segmentEndPoints(s.segments)), o);
  // Copied before solveHeads writes heads into s.nodes.
  s.unsolvedNodes = s.nodes;

  Quiet quiet;
  s.well = dfn::findWellNodes(s.nodes, o, quiet.console);
  s.system = dfn::assembleFlowSystem(s.segments, s.nodes, s.well);
  s.startVector = dfn::startVector(s.nodes, o);
  dfn::solveHeads(s.system, s.nodes, o, quiet.console);
  // The backbone needs the count of segments before the tiny-segment pass.
  s.backbone = dfn::findBackbone(s.segments, dfn::findEndHeads(s.segments, s.nodes), o,
                                 static_cast<int>(s.rawSegments.size()), quiet.console);

  s.geometry = grid::GridGeometry::fromOptions(o);
  s.heads = grid::FaceHeads::fromOptions(o);
  s.cells = grid::mapFractureContinuum(s.geometry, s.heads, s.segments, quiet.console);
  // Copied before grid::solveHeads writes heads into s.cells.
  s.unsolvedCells = s.cells;
  s.index =
      std::make_unique<grid::CellIndex>(s.cells.cells, o.cellx, o.celly, o.cellSizeX, o.cellSizeY);
  s.gridSystem = grid::assembleFlowSystem(s.cells, s.geometry, *s.index);
  grid::solveHeads(s.gridSystem, s.cells, o, quiet.console);
  return study;
}

// Builds each size's Study on first request and keeps it for the whole program. The call sits
// before the timed loop, so building the study is never timed, and the 1e4 study is built only
// when its first benchmark runs.
const Study& study(int which) {
  static std::unique_ptr<Study> studies[2];
  auto& s = studies[which];
  if (!s) s = makeStudy(kSizes[which]);
  return *s;
}

bool sameBits(double a, double b) {
  // Compares bit patterns, not values: 0.0 and -0.0 differ, and two NaNs with the same bits are
  // equal.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
// Vectors of different lengths never match; otherwise every element must match in bits.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameBits(a[i], b[i])) return false;
  }
  return true;
}
template <typename Record>
bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}
bool sameNodes(const NodeTable& a, const NodeTable& b) {
  return a.boundaryNodes == b.boundaryNodes && a.internalNodes == b.internalNodes &&
         sameRecords(a.nodes, b.nodes);
}
// Compares every count and list the tiny-segment pass reports.
bool samePass(const network::TinySegmentPass& a, const network::TinySegmentPass& b) {
  return a.tinyFracs == b.tinyFracs && a.absentFracs == b.absentFracs && a.abFracId == b.abFracId &&
         a.tooTiny == b.tooTiny;
}
bool sameCells(const CellTable& a, const CellTable& b) {
  return a.boundaryCells == b.boundaryCells && a.internalCells == b.internalCells &&
         sameRecords(a.cells, b.cells);
}
bool sameFlows(const FaceFlows& a, const FaceFlows& b) {
  return sameBits(a.top, b.top) && sameBits(a.right, b.right) && sameBits(a.bottom, b.bottom) &&
         sameBits(a.left, b.left);
}

bool sameStop(const transport::ParticleStop& a, const transport::ParticleStop& b) {
  return sameBits(a.startX, b.startX) && sameBits(a.startY, b.startY) && sameBits(a.x, b.x) &&
         sameBits(a.y, b.y) && sameBits(a.t, b.t) && a.end == b.end && a.hasFace == b.hasFace &&
         (!a.hasFace || a.face == b.face);
}

// Every particle of a realization walked the literal way and the product's way: the stops
// and the random stream's final state agree.
template <typename LiteralWalk, typename ProductWalk>
bool sameWalks(const RunOptions& o, LiteralWalk& literal, ProductWalk& product) {
  // Both streams start from realization 1's seed, so both walks draw from the same sequence.
  random::RandomStream a = random::RandomStream::forRealization(1);
  random::RandomStream b = random::RandomStream::forRealization(1);
  bool same = true;
  for (int p = 0; p < o.totalparticles; ++p) {
    // Once a stop differs, the && stops further tracking and the result is already false.
    same = same && sameStop(literal.track(a), product.trackParticle(b));
  }
  // Equal final states show both walks drew the same number of values.
  return same && a.state() == b.state();
}

// One pair: the literal and the product's form of a phase, and whether they agree.
struct Pair {
  std::string phase;
  std::function<void(const Study&, benchmark::State&)> literal;
  std::function<void(const Study&, benchmark::State&)> product;
  std::function<bool(const Study&)> agree;
};

// Called once per size in main; no lambda captures anything, and each one works only on the Study
// it is given.
std::vector<Pair> pairs() {
  std::vector<Pair> list;

  list.push_back(
      {"tiny-segment pass",
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           // The pass edits the segments in place, so each pass starts from a fresh copy; both
           // forms pay for the copy.
           SegmentTable segments = s.rawSegments;
           benchmark::DoNotOptimize(network::literal::literalTinyPass(segments, s.options.domainL));
         }
       },
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           SegmentTable segments = s.rawSegments;
           benchmark::DoNotOptimize(network::removeTinySegments(segments, s.options.domainL));
         }
       },
       [](const Study& s) {
         SegmentTable a = s.rawSegments;
         SegmentTable b = s.rawSegments;
         // The forms must agree both on what the pass reports and on the segments it leaves
         // behind.
         return samePass(network::literal::literalTinyPass(a, s.options.domainL),
                         network::removeTinySegments(b, s.options.domainL)) &&
                sameRecords(a, b);
       }});

  list.push_back({"node count",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(network::literal::literalCount(
                          s.segments, s.options.domainL, s.options.domainW));
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(
                          network::countNodes(s.segments, s.options.domainL, s.options.domainW));
                    }
                  },
                  [](const Study& s) {
                    const network::NodeCount a = network::literal::literalCount(
                        s.segments, s.options.domainL, s.options.domainW);
                    const network::NodeCount b =
                        network::countNodes(s.segments, s.options.domainL, s.options.domainW);
                    return a.boundaryNodes == b.boundaryNodes && a.internalNodes == b.internalNodes;
                  }});

  list.push_back(
      {"node build",
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           benchmark::DoNotOptimize(network::literal::literalBuild(s.segments, s.options));
         }
       },
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           benchmark::DoNotOptimize(network::buildNodes(s.segments, s.options));
         }
       },
       [](const Study& s) {
         // Compared with unsolvedNodes, because s.nodes already holds solved heads.
         return sameNodes(network::literal::literalBuild(s.segments, s.options), s.unsolvedNodes);
       }});

  list.push_back(
      {"DFN assembly",
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           // Built from the unsolved nodes, the same input makeStudy gave the product's assembly.
           benchmark::DoNotOptimize(dfn::literal::assemble(s.segments, s.unsolvedNodes, s.well));
         }
       },
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           benchmark::DoNotOptimize(dfn::assembleFlowSystem(s.segments, s.unsolvedNodes, s.well));
         }
       },
       [](const Study& s) {
         const dfn::literal::DenseSystem dense =
             dfn::literal::assemble(s.segments, s.unsolvedNodes, s.well);
         // The product's sparse matrix is expanded to dense, so every entry, zeros included, is
         // compared in bits.
         return sameBits(dense.A.a, solvers::toDense(s.system.A).a) &&
                sameBits(dense.b, s.system.b);
       }});

  list.push_back({"MINRES",
                  [](const Study& s, benchmark::State& state) {
                    // The dense matrix is built outside the timed loop; maxit is the argument main
                    // registers for this size.
                    const solvers::DenseMatrix dense = solvers::toDense(s.system.A);
                    const int maxit = static_cast<int>(state.range(0));
                    for (auto _ : state) {
                      // Each pass restarts from the same start vector, so every pass does the same
                      // work.
                      std::vector<double> x = s.startVector;
                      solvers::solveMINRES(dense, s.system.b, x, maxit, s.options.tol);
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    const int maxit = static_cast<int>(state.range(0));
                    for (auto _ : state) {
                      std::vector<double> x = s.startVector;
                      solvers::solveMINRES(s.system.A, s.system.b, x, maxit, s.options.tol);
                    }
                  },
                  nullptr});

  list.push_back({"DFN end heads",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(dfn::literal::endHeads(
                          s.segments, s.nodes, std::numeric_limits<double>::quiet_NaN()));
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(dfn::findEndHeads(s.segments, s.nodes));
                    }
                  },
                  [](const Study& s) {
                    const dfn::EndHeads a = dfn::literal::endHeads(
                        s.segments, s.nodes, std::numeric_limits<double>::quiet_NaN());
                    const dfn::EndHeads b = dfn::findEndHeads(s.segments, s.nodes);
                    return sameBits(a.head1, b.head1) && sameBits(a.head2, b.head2);
                  }});

  list.push_back({"grid mapping",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(
                          grid::literal::literalCellTable(s.geometry, s.heads, s.segments));
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      // Each pass of the product's form builds its own Quiet to discard the
                      // console text.
                      Quiet quiet;
                      benchmark::DoNotOptimize(grid::mapFractureContinuum(
                          s.geometry, s.heads, s.segments, quiet.console));
                    }
                  },
                  [](const Study& s) {
                    // Compared with unsolvedCells, because s.cells already holds solved heads.
                    return sameCells(
                        grid::literal::literalCellTable(s.geometry, s.heads, s.segments),
                        s.unsolvedCells);
                  }});

  list.push_back({"grid assembly",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(
                          grid::literal::literalDenseSystem(s.unsolvedCells, s.geometry));
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      benchmark::DoNotOptimize(
                          grid::assembleFlowSystem(s.unsolvedCells, s.geometry, *s.index));
                    }
                  },
                  [](const Study& s) {
                    const grid::literal::DenseSystem dense =
                        grid::literal::literalDenseSystem(s.unsolvedCells, s.geometry);
                    return sameBits(dense.matrix.a, solvers::toDense(s.gridSystem.A).a) &&
                           sameBits(dense.rhs, s.gridSystem.b);
                  }});

  list.push_back({"BiCG",
                  [](const Study& s, benchmark::State& state) {
                    const solvers::DenseMatrix dense = solvers::toDense(s.gridSystem.A);
                    const int maxit = static_cast<int>(state.range(0));
                    for (auto _ : state) {
                      std::vector<double> x(s.gridSystem.b.size(), 0.0);
                      // Starts from zeros like the product's form, so both dense and sparse runs
                      // do the same iteration.
                      solvers::solveBiCG(dense, s.gridSystem.b, x, maxit, s.options.tol);
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    const int maxit = static_cast<int>(state.range(0));
                    for (auto _ : state) {
                      std::vector<double> x(s.gridSystem.b.size(), 0.0);
                      solvers::solveBiCG(s.gridSystem.A, s.gridSystem.b, x, maxit, s.options.tol);
                    }
                  },
                  nullptr});

  list.push_back(
      {"grid face flows",
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           benchmark::DoNotOptimize(grid::literal::literalFaceFlows(s.cells, s.geometry, false));
         }
       },
       [](const Study& s, benchmark::State& state) {
         for (auto _ : state) {
           benchmark::DoNotOptimize(grid::computeFaceFlows(s.cells, s.geometry, *s.index));
         }
       },
       [](const Study& s) {
         return sameFlows(grid::literal::literalFaceFlows(s.cells, s.geometry, false),
                          grid::computeFaceFlows(s.cells, s.geometry, *s.index));
       }});
  list.push_back({"DFN transport",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      // The walk is built inside the timed loop, just as the product's injection
                      // table and walk are, so setup counts on both sides.
                      transport::literal::NetworkWalk walk(s.options, s.backbone);
                      random::RandomStream random = random::RandomStream::forRealization(1);
                      for (int p = 0; p < s.options.totalparticles; ++p) {
                        benchmark::DoNotOptimize(walk.track(random));
                      }
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      const transport::NetworkInjectionTable table =
                          transport::buildNetworkInjectionTable(s.options, s.backbone);
                      transport::NetworkWalk walk(s.options, s.backbone, table);
                      random::RandomStream random = random::RandomStream::forRealization(1);
                      for (int p = 0; p < s.options.totalparticles; ++p) {
                        benchmark::DoNotOptimize(walk.trackParticle(random));
                      }
                    }
                  },
                  [](const Study& s) {
                    transport::literal::NetworkWalk literal(s.options, s.backbone);
                    const transport::NetworkInjectionTable table =
                        transport::buildNetworkInjectionTable(s.options, s.backbone);
                    // A realization with no injection points, or with a count that differs between
                    // the forms, fails the check and is not timed.
                    if (literal.count() == 0 || literal.count() != table.count()) return false;
                    transport::NetworkWalk product(s.options, s.backbone, table);
                    return sameWalks(s.options, literal, product);
                  }});

  list.push_back({"grid transport",
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      transport::literal::GridWalk walk(s.options, s.cells.cells);
                      random::RandomStream random = random::RandomStream::forRealization(1);
                      for (int p = 0; p < s.options.totalparticles; ++p) {
                        benchmark::DoNotOptimize(walk.track(random));
                      }
                    }
                  },
                  [](const Study& s, benchmark::State& state) {
                    for (auto _ : state) {
                      const transport::GridInjectionTable table =
                          transport::buildGridInjectionTable(s.options, s.cells, *s.index);
                      transport::GridWalk walk(s.options, s.cells, *s.index, table);
                      random::RandomStream random = random::RandomStream::forRealization(1);
                      for (int p = 0; p < s.options.totalparticles; ++p) {
                        benchmark::DoNotOptimize(walk.trackParticle(random));
                      }
                    }
                  },
                  [](const Study& s) {
                    transport::literal::GridWalk literal(s.options, s.cells.cells);
                    const transport::GridInjectionTable table =
                        transport::buildGridInjectionTable(s.options, s.cells, *s.index);
                    if (literal.count() == 0 || literal.count() != table.count()) return false;
                    transport::GridWalk product(s.options, s.cells, *s.index, table);
                    return sameWalks(s.options, literal, product);
                  }});
  // The order here is the order of the rows in each size's block of the ratio table.
  return list;
}

// The solvers' dense and sparse forms run the same iteration bit for bit (tests/solvers):
// both run the same steps here, checked by their results.
bool solversAgree(const Study& s, int minresSteps, int bicgSteps) {
  std::vector<double> xDense = s.startVector;
  std::vector<double> xSparse = s.startVector;
  solvers::solveMINRES(solvers::toDense(s.system.A), s.system.b, xDense, minresSteps,
                       s.options.tol);
  solvers::solveMINRES(s.system.A, s.system.b, xSparse, minresSteps, s.options.tol);
  std::vector<double> gDense(s.gridSystem.b.size(), 0.0);
  std::vector<double> gSparse(s.gridSystem.b.size(), 0.0);
  solvers::solveBiCG(solvers::toDense(s.gridSystem.A), s.gridSystem.b, gDense, bicgSteps,
                     s.options.tol);
  solvers::solveBiCG(s.gridSystem.A, s.gridSystem.b, gSparse, bicgSteps, s.options.tol);
  return sameBits(xDense, xSparse) && sameBits(gDense, gSparse);
}

// The console report, plus a table of literal / product time ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints the usual console table, in tabular form for the counters.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A run ended by SkipWithError is recorded under its name so that Finalize can flag its row.
      if (run.error_occurred) failed_.push_back(run.run_name.function_name);
      if (run.error_occurred || run.iterations == 0) continue;
      // Seconds per iteration; for example, 0.5 s over 100 iterations gives 5 ms.
      seconds_[run.run_name.function_name] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }

  // Writes one table row per added row, in the order addRow was called.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\n| phase | pieces | literal ms | product ms | literal / product |\n"
        << "|---|---:|---:|---:|---:|\n";
    for (const auto& [name, label] : rows_) {
      const auto literal = seconds_.find(name + "/literal");
      const auto product = seconds_.find(name + "/product");
      // Literal and product share one verdict, so looking up the literal name alone is enough to
      // flag the row.
      if (std::find(failed_.begin(), failed_.end(), name + "/literal") != failed_.end()) {
        out << "| " << label << " | | | THE TWO FORMS DIFFER |\n";
        continue;
      }
      // A row missing either timing, for example after a benchmark filter, is left out.
      if (literal == seconds_.end() || product == seconds_.end()) continue;
      out << "| " << label << " | " << milliseconds(literal->second) << " | "
          << milliseconds(product->second) << " | " << ratio(literal->second / product->second)
          << " |\n";
    }
  }

  bool anyFailed() const { return !failed_.empty(); }

  void addRow(const std::string& name, const std::string& label) {
    rows_.emplace_back(name, label);
  }

 private:
  static std::string milliseconds(double seconds) { return fixed(seconds * 1e3, 3); }
  // A ratio below 10 gets two decimals and a larger one none: 3.456 prints as "3.46" and 42.7 as
  // "43".
  static std::string ratio(double value) { return fixed(value, value < 10 ? 2 : 0); }
  static std::string fixed(double value, int digits) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(digits);
    text << value;
    return text.str();
  }

  // Keyed by the benchmark name without its argument suffix, such as "BiCG/1e4/literal", which
  // matches the names Finalize builds.
  std::map<std::string, double> seconds_;
  std::vector<std::string> failed_;
  std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program before any study is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  // Every pair is registered for 1e3 and then for 1e4, and runs in that order.
  for (int which = 0; which < 2; ++which) {
    const StudySize& size = kSizes[which];
    for (const Pair& pair : pairs()) {
      // A pair without an agree check is a solver pair.
      const bool solver = !pair.agree;
      // For example "MINRES/1e4", the key shared by both forms and the ratio table row.
      const std::string name = pair.phase + "/" + size.name;
      std::string label = pair.phase + " | " + size.name;
      for (const auto& [form, run] :
           {std::pair{"literal", pair.literal}, std::pair{"product", pair.product}}) {
        auto* bench = benchmark::RegisterBenchmark(
            (name + "/" + form).c_str(),
            [which, run = run, agree = pair.agree, solver, key = name](benchmark::State& state) {
              const Study& s = study(which);
              // Google Benchmark calls this more than once; the check runs the first time.
              static std::map<std::string, bool> verdicts;
              if (!verdicts.contains(key)) {
                // A solver pair checks with the same step count its benchmarks use.
                const int steps = solver ? static_cast<int>(state.range(0)) : 0;
                verdicts[key] = solver ? solversAgree(s, steps, steps) : agree(s);
              }
              if (!verdicts[key]) {
                // A pair that disagrees is not timed, and ReportRuns records the failure.
                state.SkipWithError("the literal and the product's forms differ");
                return;
              }
              run(s, state);
              // The pieces counter is the segment count before the tiny-segment pass.
              state.counters["pieces"] = static_cast<double>(s.rawSegments.size());
              state.counters["nodes"] = s.unsolvedNodes.totalNodes();
              state.counters["cells"] = s.unsolvedCells.totalCells();
            });
        // Real time is what ReportRuns divides into per-iteration times.
        bench->Unit(benchmark::kMillisecond)->UseRealTime();
        // To convergence means 1000000 steps, the same cap as the options' maxit.
        if (solver) bench->Arg(size.solverSteps > 0 ? size.solverSteps : 1000000);
      }
      if (solver) {
        // The label records the step count, so the table shows which solver rows are capped.
        label += size.solverSteps > 0 ? " (" + std::to_string(size.solverSteps) + " steps)"
                                      : " (to convergence)";
      }
      reporter.addRow(name, label);
    }
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A nonzero exit status shows that some pair's forms disagreed.
  return reporter.anyFailed() ? 1 : 0;
}
