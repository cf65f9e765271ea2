// Budgets, connectivity and equivalent permeability of a realization, and their file.
#include "app/budget_phase.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/model_constants.hpp"
#include "dfn/budget.hpp"
#include "dfn/end_heads.hpp"
#include "grid/budget.hpp"
#include "grid/cell_index.hpp"
#include "grid/grid_geometry.hpp"
#include "io/number_format.hpp"
#include "io/output_file.hpp"

namespace fracflow::app {
namespace {

// Formats the values placed in the diagnostic note.
std::string number(double value) { return io::formatNumber(value); }

// The note that a method's budget does not close: the solve met its tolerance, yet the water
// its flows bring to the fixed heads (and the well) does not balance; its flow system does not
// conserve water.
void noteOpenBudget(const Realization& realization, std::string_view method,
                    const WaterBudget& budget) {
  if (budget.closes()) return;
  // The note gives in, out, their discrepancy and budget.explained, the |in − out| the tolerance
  // allows, so a reader can see by how much the budget misses.
  realization.diagnostic("realization " + std::to_string(realization.realizationNumber) + ": the " +
                         std::string(method) + " water budget does not close: in " +
                         number(budget.in) + ", out " + number(budget.out) + " (discrepancy " +
                         number(budget.discrepancyPercent()) +
                         " %), where the solver's tolerance allows |in - out| up to " +
                         number(budget.explained) + "; its flow system gains or loses water");
}

// The domain's area: the mean flux of a method is its Σ x_b Q_b over it.
double domainArea(const RunOptions& options) { return options.domainL * options.domainW; }

// k_eq = −(⟨q⟩ · g) / (0.01 |g|²), with A ⟨q⟩ = Σ x_b Q_b.
double equivalentPermeability(const WaterBudget& budget, const LinearHeadField& field,
                              double area) {
  // The squared gradient is the divisor, so a zero gradient would divide by zero. Callers compute
  // k_eq only when gx or gy is non-zero.
  const double g2 = field.gx * field.gx + field.gy * field.gy;
  // momentX and momentY are the Σ x_b Q_b sums; dividing by the area turns them into the mean
  // flux. With gx = 1, gy = 0, area 100 and momentX = −5, the numerator is 5 and k_eq = 5 / (100 ·
  // kConductanceFactor).
  return -(budget.momentX * field.gx + budget.momentY * field.gy) /
         (area * kConductanceFactor * g2);
}

// Writes "name = value" lines into a borrowed OutputFile, so the file must outlive it;
// writeBudgetFile keeps both on its stack.
class BudgetLines {
 public:
  explicit BudgetLines(io::OutputFile& file) : file_(file) {}
  // A value that is not a finite number is left out: its name is then absent.
  void number(std::string_view name, double value) {
    if (std::isfinite(value)) file_.line(name, " = ", value);
  }
  // Counts and texts are always written, unlike numbers.
  void count(std::string_view name, long long value) { file_.line(name, " = ", value); }
  void text(std::string_view name, std::string_view value) { file_.line(name, " = ", value); }

 private:
  io::OutputFile& file_;
};

void writeMethod(BudgetLines& lines, std::string_view prefix, const MethodBudget& method) {
  const std::string p(prefix);
  const WaterBudget& b = method.budget;
  const FaceFlows& f = method.faceRule;
  double ruleIn = 0.0;
  double ruleOut = 0.0;
  // The sign picks the total: a positive face flow counts as out and a negative one as in, by
  // magnitude. With top 3, right −2, bottom 0 and left −1, ruleOut is 3 and ruleIn is 3; a zero
  // adds nothing.
  for (const double q : {f.top, f.right, f.bottom, f.left})
    (q > 0.0 ? ruleOut : ruleIn) += std::fabs(q);
  lines.number(p + "_in", b.in);
  lines.number(p + "_out", b.out);
  lines.number(p + "_in_minus_out", b.inMinusOut());
  lines.number(p + "_discrepancy_percent", b.discrepancyPercent());
  lines.number(p + "_in_minus_out_allowed", b.explained);
  lines.number(p + "_face_rule_in", ruleIn);
  lines.number(p + "_face_rule_out", ruleOut);
  // These lines give the gap between the fixed-head budget and the face-rule totals: first as the
  // mean of in and out, then for each direction.
  lines.number(p + "_left_out_of_face_flows", (b.in + b.out) / 2 - (ruleIn + ruleOut) / 2);
  lines.number(p + "_left_out_of_face_flows_in", b.in - ruleIn);
  lines.number(p + "_left_out_of_face_flows_out", b.out - ruleOut);
  const Connectivity& c = method.connectivity;
  lines.count(p + "_clusters", c.clusters);
  lines.count(p + "_spans_left_right", c.spansLeftRight ? 1 : 0);
  lines.count(p + "_spans_top_bottom", c.spansTopBottom ? 1 : 0);
  // Written only when the connectivity defines an isolated share.
  if (c.isolatedShare) lines.number(p + "_isolated_share", *c.isolatedShare);
}

}  // namespace

std::optional<LinearHeadField> linearHeadField(const RunOptions& o) {
  const double L = o.domainL;
  const double W = o.domainW;
  // h0 is the bottom-left head bf1. gx comes from the bottom face across L and gy from the left
  // face across W; the other six heads only check the fit.
  LinearHeadField field{o.bf1, (o.bf2 - o.bf1) / L, (o.lf2 - o.lf1) / W};
  const auto at = [&](double x, double y) { return field.h0 + field.gx * x + field.gy * y; };
  const double given[8] = {o.tf1, o.tf2, o.rf1, o.rf2, o.bf1, o.bf2, o.lf1, o.lf2};
  // Each given head is paired with the corner it sits at: tf1 at (0, W), tf2 at (L, W), rf1 at (L,
  // 0), rf2 at (L, W), bf1 and lf1 at the origin, bf2 at (L, 0), lf2 at (0, W).
  const double expected[8] = {at(0, W), at(L, W), at(L, 0), at(L, W),
                              at(0, 0), at(L, 0), at(0, 0), at(0, W)};
  double largest = 0.0;
  for (const double h : given) largest = std::max(largest, std::fabs(h));
  for (int k = 0; k < 8; ++k) {
    // The tolerance is relative to the largest absolute head; when all heads are 0, only exact
    // matches pass. The negated form also refuses NaN. Bottom heads 100 → 0 over L = 10 with left
    // heads 100, 100 give gx = −10 and gy = 0, so the right heads must be 0, 0 and the top heads
    // 100, 0.
    if (!(std::fabs(given[k] - expected[k]) <= 1e-12 * largest)) return std::nullopt;
  }
  return field;
}

MethodBudget budgetNetworkFlow(const RunOptions& options, const Realization& realization,
                               const SegmentTable& segments, const NodeTable& nodes,
                               const dfn::WellNodes& well, const DfnFlow& flow,
                               std::optional<double>& kSnow) {
  // The end nodes are found once and shared by the budget and the cluster search.
  const dfn::EndNodes ends = dfn::findEndNodes(segments, nodes);
  MethodBudget method{dfn::computeBudget(segments, nodes, ends, well, options), flow.faceFlows,
                      dfn::findClusters(segments, nodes, ends, options)};
  // When the isolated well has nodes, its own note already explains the imbalance, so no second
  // note is given.
  if (flow.isolatedWell.wellNodes.empty()) noteOpenBudget(realization, "DFN", method.budget);
  const std::optional<LinearHeadField> field = linearHeadField(options);
  if (field && (field->gx != 0.0 || field->gy != 0.0)) {
    // kSnow is set only along a non-zero linear gradient; otherwise it keeps what the caller
    // passed in.
    kSnow = dfn::snowPermeability(segments, field->gx, field->gy, domainArea(options));
  }
  return method;
}

MethodBudget budgetGridFlow(const RunOptions& options, const Realization& realization,
                            const GridFlow& flow) {
  const grid::GridGeometry geometry = grid::GridGeometry::fromOptions(options);
  // The cell index is built from the same geometry the budget and the clusters use.
  const grid::CellIndex index(flow.cells.cells, geometry.cellx, geometry.celly, geometry.cellSizeX,
                              geometry.cellSizeY);
  MethodBudget method{grid::computeBudget(flow.cells, geometry, index, options.tol), flow.faceFlows,
                      grid::findClusters(flow.cells, geometry, index)};
  noteOpenBudget(realization, "grid", method.budget);
  return method;
}

void writeBudgetFile(const io::OutputTarget& target, const RunOptions& options,
                     const RealizationBudget& budget) {
  // Round-trip formatting makes each number read back to the same double.
  io::OutputFile file(target, io::NumberFormat::roundTrip());
  BudgetLines lines(file);
  if (budget.dfn) writeMethod(lines, "dfn", *budget.dfn);
  if (budget.grid) writeMethod(lines, "grid", *budget.grid);
  if (budget.dfn && budget.grid) {
    // Face pairs some grid cluster joins and no network cluster does.
    const unsigned falsePairs =
        budget.grid->connectivity.joinedPairs & ~budget.dfn->connectivity.joinedPairs;
    std::string names;
    int count = 0;
    for (std::size_t k = 0; k < kFacePairs.size(); ++k) {
      if ((falsePairs & (1u << k)) == 0) continue;
      // The names are separated by single spaces, with none before the first.
      if (count++ > 0) names += ' ';
      names += kFacePairs[k].name;
    }
    // The count is written, even when it is 0, whenever both methods have budgets; the names only
    // when there are some.
    lines.count("grid_false_connections", count);
    if (count > 0) lines.text("grid_false_connection_pairs", names);
  }
  const std::optional<LinearHeadField> field = linearHeadField(options);
  if (field) {
    lines.number("gradient_x", field->gx);
    lines.number("gradient_y", field->gy);
    lines.number("head_h0", field->h0);
    // A zero gradient would make g2 zero, so the k_eq and k_snow lines are left out then, while
    // the field lines above still appear.
    if (field->gx != 0.0 || field->gy != 0.0) {
      const double area = domainArea(options);
      if (budget.dfn)
        lines.number("dfn_k_eq", equivalentPermeability(budget.dfn->budget, *field, area));
      if (budget.grid) {
        lines.number("grid_k_eq", equivalentPermeability(budget.grid->budget, *field, area));
      }
      if (budget.kSnow) lines.number("k_snow", *budget.kSnow);
    }
  }
  file.close();
}

}  // namespace fracflow::app
