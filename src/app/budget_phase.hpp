// The water budget of each flow method once it is solved, its connectivity, and the
// equivalent permeability when the face heads describe one linear field; a note when a budget
// does not close as far as the solver's tolerance says it should; and the budget file.
#pragma once

#include <optional>

#include "app/dfn_phase.hpp"
#include "app/grid_phase.hpp"
#include "app/realization.hpp"
#include "core/clusters.hpp"
#include "core/face_flows.hpp"
#include "core/water_budget.hpp"
#include "dfn/well_nodes.hpp"
#include "io/output_target.hpp"
#include "network/node.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"

namespace fracflow::app {

// h = h0 + gx · x + gy · y.
struct LinearHeadField {
  double h0 = 0.0;
  double gx = 0.0;
  double gy = 0.0;
};

// The linear field the eight face heads describe (each face's two values are the field at its
// ends, to 1e-12 of the largest head), or none.
std::optional<LinearHeadField> linearHeadField(const RunOptions& options);

struct MethodBudget {
  WaterBudget budget;
  FaceFlows faceRule;  // the method's face flows, as its flow file shows them
  Connectivity connectivity;
};

struct RealizationBudget {
  std::optional<MethodBudget> dfn;   // when the DFN flow ran and was solved
  std::optional<MethodBudget> grid;  // when the grid flow ran and was solved
  std::optional<double> kSnow;       // with the DFN lines, along a non-zero linear gradient
};

// The DFN budget, clusters and Snow's bound from the solved nodes, with the note on the
// diagnostics stream when the budget does not close (unless the isolated-well note has
// already said why).
MethodBudget budgetNetworkFlow(const RunOptions& options, const Realization& realization,
                               const SegmentTable& segments, const NodeTable& nodes,
                               const dfn::WellNodes& well, const DfnFlow& flow,
                               std::optional<double>& kSnow);

// The grid budget and clusters from the solved cells, with the same note.
MethodBudget budgetGridFlow(const RunOptions& options, const Realization& realization,
                            const GridFlow& flow);

// Budget.NNNN.txt: one "name = value" line per defined value, numbers that read back to the
// same doubles (see docs/model.md for the names).
void writeBudgetFile(const io::OutputTarget& target, const RunOptions& options,
                     const RealizationBudget& budget);

}  // namespace fracflow::app
