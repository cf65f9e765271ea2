/*
 * Checks solveHeads and the MINRES console solve. For random networks, the sparse system and the
 * plain-scan dense system, each run from the same startVector, must give bit-identical iterates,
 * residual, step counts and console text. A one-node channel checks that a converged solve writes
 * the heads back into the node table. A solve that hits its iteration limit must leave the table
 * as it was.
 */
#include "dfn/node_heads.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dfn/flow_system.hpp"
#include "dfn/literal_network_flow.hpp"
#include "dfn/random_network.hpp"
#include "dfn/start_vector.hpp"
#include "solvers/solver_console.hpp"
#include "support/same_bits.hpp"

namespace fracflow::dfn {
namespace {

// Fixed option values, so the sparse and dense runs build their start vectors from the same
// options.
RunOptions solveOptions(double L, double W, int maxit) {
  RunOptions o;
  o.domainL = L;
  o.domainW = W;
  o.tf1 = 3.0, o.tf2 = 2.0, o.rf1 = 0.5, o.rf2 = 2.0;
  o.bf1 = 0.0, o.bf2 = 0.5, o.lf1 = 0.0, o.lf2 = 3.0;
  o.maxit = maxit;
  o.tol = 1e-9;
  return o;
}

// The system of the indexed assembly solved in its sparse form, the plain-scan system in
// the dense form: the same iterates to the bit and the same console lines.
TEST(NodeHeads, SparseSolveOfTheIndexedSystemEqualsDenseSolveOfTheScannedOne) {
  // Odd seeds use a 10-wide domain and even seeds a 300-wide one; maxit runs from 81 to 84.
  for (const unsigned seed : {21u, 22u, 23u, 24u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const double L = seed % 2 ? 10.0 : 300.0;
    testing::NetworkMaker maker(seed, L, 100.0);
    const testing::RandomNetwork net = maker.make(120, 260);
    const RunOptions options = solveOptions(L, 100.0, 60 + static_cast<int>(seed));
    WellNodes well;
    // The well sits at the first internal node, the one whose row is 0.
    well.sinkNodes = {net.nodes.boundaryNodes};
    well.sinkCount = 1;
    well.wellFlux = 1e-3;

    const solvers::LinearSystem sparse = assembleFlowSystem(net.segments, net.nodes, well);
    // Each run gets its own copy of the start vector, because the solve overwrites it with the
    // iterates.
    std::vector<double> xSparse = startVector(net.nodes, options);
    std::ostringstream sparseLog;
    io::TextStream sparseConsole(sparseLog);
    const solvers::SolveReport sparseReport = solvers::solveMINRESOnConsole(
        sparse.A, sparse.b, xSparse, options.maxit, options.tol, sparseConsole);
    // The stream is flushed before its text is read below.
    sparseConsole.flush();

    const literal::DenseSystem dense = literal::assemble(net.segments, net.nodes, well);
    std::vector<double> xDense = startVector(net.nodes, options);
    std::ostringstream denseLog;
    io::TextStream denseConsole(denseLog);
    const solvers::SolveReport denseReport = solvers::solveMINRESOnConsole(
        dense.A, dense.b, xDense, options.maxit, options.tol, denseConsole);
    denseConsole.flush();

    EXPECT_EQ(sparseReport.status, denseReport.status);
    EXPECT_EQ(sparseReport.iterations, denseReport.iterations);
    EXPECT_SAME_BITS(sparseReport.residual, denseReport.residual);
    EXPECT_EQ(sparseLog.str(), denseLog.str());
    // The whole head vector must match bit for bit, not only the report.
    ASSERT_SAME_BITS(xSparse, xDense);
  }
}

// L (0, 5) at head 1, R (10, 5) at head 0 and one internal node M (5, 5) between them.
struct Channel {
  // Both pieces have perm 2 and length 5, so each conductance is 0.01 · 2 / 5 = 0.004.
  SegmentTable segments{{2.0, 0.0, 5.0, 5.0, 5.0}, {2.0, 5.0, 5.0, 10.0, 5.0}};
  // The table order is node list, then 2 boundary nodes, then 1 internal node.
  NodeTable nodes{{{1.0, 0.0, 5.0}, {0.0, 10.0, 5.0}, {0.0, 5.0, 5.0}}, 2, 1};
};

TEST(NodeHeads, ConvergedSolveStoresTheHeads) {
  Channel channel;
  const solvers::LinearSystem system =
      assembleFlowSystem(channel.segments, channel.nodes, WellNodes{});
  std::ostringstream log;
  io::TextStream console(log);
  const solvers::SolveReport report =
      solveHeads(system, channel.nodes, solveOptions(10.0, 10.0, 10), console);
  EXPECT_TRUE(report.converged());
  EXPECT_EQ(report.iterations, 1);
  console.flush();
  EXPECT_EQ(log.str(), "MINRES converged after 2 steps\n");
  // Equal conductances on both sides put M halfway between heads 1 and 0: 0.004 (1 - h) = 0.004 h
  // gives h = 0.5.
  EXPECT_NEAR(channel.nodes.nodes[2].head, 0.5, 1e-15);
  // The boundary head stays as given.
  EXPECT_EQ(channel.nodes.nodes[0].head, 1.0);
}

TEST(NodeHeads, FailedSolveLeavesTheNodesAlone) {
  // Two internal nodes in series need two steps; the limit allows one and tol is 0.
  SegmentTable segments{
      {1.0, 0.0, 5.0, 3.0, 5.0}, {1.0, 3.0, 5.0, 6.0, 5.0}, {1.0, 6.0, 5.0, 10.0, 5.0}};
  // The two internal nodes start at head 0.
  NodeTable nodes{{{1.0, 0.0, 5.0}, {0.0, 10.0, 5.0}, {0.0, 3.0, 5.0}, {0.0, 6.0, 5.0}}, 2, 2};
  RunOptions options = solveOptions(10.0, 10.0, 1);
  options.tol = 0.0;
  const solvers::LinearSystem system = assembleFlowSystem(segments, nodes, WellNodes{});
  std::ostringstream log;
  io::TextStream console(log);
  const solvers::SolveReport report = solveHeads(system, nodes, options, console);
  EXPECT_EQ(report.status, solvers::SolveStatus::IterationLimit);
  EXPECT_EQ(report.iterations, 1);
  console.flush();
  EXPECT_EQ(log.str().rfind("MINRES completed 2 steps without convergence.", 0), 0u) << log.str();
  // Both heads are still the 0 from the table, so a failed solve wrote nothing back.
  EXPECT_EQ(nodes.nodes[2].head, 0.0);
  EXPECT_EQ(nodes.nodes[3].head, 0.0);
}

}  // namespace
}  // namespace fracflow::dfn
