// WaterBudget: the water a flow method exchanges with its fixed heads (and the well), counted
// where it enters and leaves the domain, as both methods report it in the budget file.
#pragma once

#include <cmath>

namespace fracflow {

struct WaterBudget {
  // Each fixed-head node or cell (and each well node) nets the flows of its pieces or faces:
  // in sums the water entering the domain there, out the water leaving it.
  double in = 0.0;
  double out = 0.0;
  // Σ x_b Q_b and Σ y_b Q_b over the points b where water leaves the domain (Q_b < 0 where it
  // enters): for a flow without sources inside, the sum over its links of flow × link vector.
  double momentX = 0.0;
  double momentY = 0.0;
  // The largest |in − out| the solver's stopping test allows: the residual norm it accepts
  // times √n (a bound on the residuals' sum), plus rounding.
  double explained = 0.0;

  double inMinusOut() const { return in - out; }
  // 100 (in − out) / ((in + out) / 2), as groundwater codes print it; NaN when nothing flows.
  double discrepancyPercent() const {
    const double mean = (in + out) / 2;
    return mean > 0.0 ? 100.0 * (in - out) / mean : std::nan("");
  }
  bool closes() const { return std::fabs(in - out) <= explained; }
};

// Adds the flow q leaving the domain at (x, y) (entering when negative).
inline void addExchange(WaterBudget& budget, double x, double y, double q) {
  if (q > 0.0) {
    budget.out += q;
  } else {
    budget.in -= q;
  }
  budget.momentX += x * q;
  budget.momentY += y * q;
}

}  // namespace fracflow
