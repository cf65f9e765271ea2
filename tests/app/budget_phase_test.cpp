/*
 * Tests the budget phase against hand-worked numbers. linearHeadField must recover h0, gx and gy
 * from the eight face heads of a 20 × 10 domain, or return none when no plane fits them. The
 * network fixture solves a small four-node system twice: once as assembled, when the budget must
 * close with no note, and once with its matrix entries overwritten, when a precise note must
 * appear in the diagnostics. The grid test builds three cells by hand and sets the middle head
 * directly, so the grid budget closes for the solved head and not for a planted one.
 */
#include "app/budget_phase.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "dfn/flow_system.hpp"
#include "dfn/node_heads.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::app {
namespace {

TEST(BudgetPhase, LinearHeadFieldOfTheEightFaceHeads) {
  // In the tilted case the heads are the corner values of h = 0.2 x + 0.3 y: 0 at (0, 0), 4 at
  // (20, 0), 3 at (0, 10) and 7 at (20, 10). The last two cases each break one corner of that
  // pattern.
  struct Case {
    const char* what;
    double tf1, tf2, rf1, rf2, bf1, bf2, lf1, lf2;
    bool linear;
    double h0, gx, gy;
  };
  // A 20 x 10 domain.
  const Case cases[] = {
      {"along x", 100, 0, 0, 0, 100, 0, 100, 100, true, 100, -5, 0},
      {"along y", 10, 10, 0, 10, 0, 0, 0, 10, true, 0, 0, 1},
      {"tilted", 3, 7, 4, 7, 0, 4, 0, 3, true, 0, 0.2, 0.3},
      {"all equal", 2, 2, 2, 2, 2, 2, 2, 2, true, 2, 0, 0},
      {"a face off the field", 100, 0, 0, 0, 100, 0, 100, 99, false, 0, 0, 0},
      {"top and bottom swapped", 0, 100, 0, 0, 100, 0, 100, 100, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.domainL = 20.0;
    o.domainW = 10.0;
    o.tf1 = c.tf1, o.tf2 = c.tf2, o.rf1 = c.rf1, o.rf2 = c.rf2;
    o.bf1 = c.bf1, o.bf2 = c.bf2, o.lf1 = c.lf1, o.lf2 = c.lf2;
    const std::optional<LinearHeadField> field = linearHeadField(o);
    // Whether a field exists is checked first; its values are compared only when there is one. In
    // the along-x case, 100 at the left and 0 at the right over a length of 20 give gx = −100 / 20
    // = −5.
    ASSERT_EQ(field.has_value(), c.linear);
    if (!field) continue;
    EXPECT_DOUBLE_EQ(field->h0, c.h0);
    EXPECT_DOUBLE_EQ(field->gx, c.gx);
    EXPECT_DOUBLE_EQ(field->gy, c.gy);
  }
}

// L (0, 5) at head 1 - A (3, 5) = B (6, 5) - R (10, 5) at head 0, A and B joined by two
// segments of conductance 0.01 and 0.03, L-A 0.01, B-R 0.02.
class PlantedLeak : public ::testing::Test {
 protected:
  PlantedLeak() {
    options_.domainL = options_.domainW = 10.0;
    // Only the left face is given a head, 1. The tight tolerance lets the solved budgets match the
    // hand-worked fractions to 1e-14.
    options_.lf1 = options_.lf2 = 1.0;
    options_.tol = 1e-12;
    options_.maxit = 100;
  }

  // Solves the system (with the later segment's conductance alone off the diagonal, as the
  // assembly once had it, when leak is set) and returns the budget and the notes.
  MethodBudget budget(bool leak, std::string& notes) {
    // The first value of each row is the node's head: L at (0, 5) is held at 1 and R at (10, 5) at
    // 0, then come A at x = 3 and B at x = 6.
    NodeTable nodes{{{1.0, 0.0, 5.0}, {0.0, 10.0, 5.0}, {0.0, 3.0, 5.0}, {0.0, 6.0, 5.0}}, 2, 2};
    solvers::LinearSystem system = dfn::assembleFlowSystem(segments_, nodes, {});
    if (leak) {
      // Every positive matrix entry becomes 0.03, so the rows no longer match the conductances the
      // budget uses to compute the flows.
      for (std::size_t k = 0; k < system.A.value.size(); ++k) {
        if (system.A.value[k] > 0.0) system.A.value[k] = 0.03;
      }
    }
    std::ostringstream console, diagnostics;
    io::TextStream consoleStream(console);
    EXPECT_TRUE(dfn::solveHeads(system, nodes, options_, consoleStream).converged());
    // The realization number 4 given here is the one named in the leak note.
    const RealizationSetup setup{4, consoleStream, diagnostics, {}, dir_.path()};
    const Realization realization(setup);
    std::optional<double> kSnow;
    const MethodBudget b =
        budgetNetworkFlow(options_, realization, segments_, nodes, {}, DfnFlow{}, kSnow);
    notes = diagnostics.str();
    return b;
  }

  // Each conductance works out as 0.01 · the first value / the segment's length: 3 over a length
  // of 3 gives 0.01, 9 over 3 gives 0.03 and 8 over 4 gives 0.02.
  const SegmentTable segments_{{3.0, 0.0, 5.0, 3.0, 5.0},
                               {3.0, 3.0, 5.0, 6.0, 5.0},
                               {9.0, 6.0, 5.0, 3.0, 5.0},
                               {8.0, 6.0, 5.0, 10.0, 5.0}};
  RunOptions options_;
  fracflow::testing::TempDir dir_;
};

TEST_F(PlantedLeak, SoundSystemClosesItsBudget) {
  std::string notes;
  const MethodBudget b = budget(false, notes);
  // The conductances in series, 0.01, then 0.01 + 0.03 = 0.04, then 0.02, give a flow of 1 / (100
  // + 25 + 50) = 1/175 from head 1 to head 0.
  EXPECT_NEAR(b.budget.in, 1.0 / 175.0, 1e-14);
  EXPECT_NEAR(b.budget.out, 1.0 / 175.0, 1e-14);
  EXPECT_TRUE(b.budget.closes());
  EXPECT_EQ(notes, "");
}

TEST_F(PlantedLeak, LeakingSystemGetsANote) {
  // The leaking rows give A the head 2/7 and B 1/7: 0.01 · 5/7 enters, 0.02 · 1/7 leaves.
  std::string notes;
  const MethodBudget b = budget(true, notes);
  EXPECT_NEAR(b.budget.in, 1.0 / 140.0, 1e-14);
  EXPECT_NEAR(b.budget.out, 1.0 / 350.0, 1e-14);
  EXPECT_FALSE(b.budget.closes());
  // The discrepancy is (in − out) over the mean of in and out: 0.0042857 / 0.005 = 85.7143 %. The
  // allowed bound is read from the budget itself, so the test pins only how it is formatted.
  EXPECT_EQ(notes,
            "fracflow: realization 4: the DFN water budget does not close: in 0.00714286, out "
            "0.00285714 (discrepancy 85.7143 %), where the solver's tolerance allows |in - out| "
            "up to " +
                io::formatNumber(b.budget.explained) + "; its flow system gains or loses water\n");
}

// A row of three unit cells of a 3 x 3 grid, faceK 2 (conductance 0.02 a pair), between fixed
// heads 1 and 0: the middle cell's head is 0.5. Given 0.6 instead (a planted fault), 0.008
// enters and 0.012 leaves.
TEST(BudgetPhase, GridBudgetClosesOnlyForTheSolvedHead) {
  RunOptions options;
  options.domainL = options.domainW = 3.0;
  options.cellx = options.celly = 3;
  options.cellSizeX = options.cellSizeY = 1.0;
  options.tol = 1e-9;
  for (const double head : {0.5, 0.6}) {
    SCOPED_TRACE(head);
    GridFlow flow;
    // Two cells at fixed heads 1 and 0 sit at x = 0.5 and 2.5, with the middle cell at x = 1.5;
    // boundaryCells 2 and internalCells 1 describe that split.
    for (const auto& [x, h] : {std::pair{0.5, 1.0}, std::pair{2.5, 0.0}, std::pair{1.5, head}}) {
      Cell cell;
      cell.center[0] = x;
      cell.center[1] = 1.5;
      for (double& k : cell.faceK) k = 2.0;
      cell.head = h;
      flow.cells.cells.push_back(cell);
    }
    flow.cells.boundaryCells = 2;
    flow.cells.internalCells = 1;
    std::ostringstream console, diagnostics;
    io::TextStream consoleStream(console);
    fracflow::testing::TempDir dir;
    const RealizationSetup setup{2, consoleStream, diagnostics, {}, dir.path()};
    const MethodBudget b = budgetGridFlow(options, Realization(setup), flow);
    // Flow in is 0.02 · (1 − head) and flow out is 0.02 · head. At 0.6 that gives 0.008 in and
    // 0.012 out, and −0.004 over their mean of 0.01 is −40 %.
    EXPECT_NEAR(b.budget.in, 0.02 * (1.0 - head), 1e-15);
    EXPECT_NEAR(b.budget.out, 0.02 * head, 1e-15);
    EXPECT_EQ(b.connectivity.clusters, 1);
    EXPECT_TRUE(b.connectivity.spansLeftRight);
    if (head == 0.5) {
      EXPECT_EQ(diagnostics.str(), "");
    } else {
      // rfind with position 0 returns 0 only when the text starts with this prefix, so the rest of
      // the note may vary.
      EXPECT_EQ(diagnostics.str().rfind("fracflow: realization 2: the grid water budget does not "
                                        "close: in 0.008, out 0.012 (discrepancy -40 %)",
                                        0),
                0u)
          << diagnostics.str();
    }
  }
}

}  // namespace
}  // namespace fracflow::app
