// The constants of the model, named once. Each stands in its expressions exactly where its
// value stood, so no expression changes its operations or their order.
#pragma once

namespace fracflow {

// Conductance of a fracture piece or a cell pair: kConductanceFactor · perm / length.
inline constexpr double kConductanceFactor = 0.01;

// The relative window in which two network points (nodes, segment ends, particle positions)
// are the same: kWindowLow · q < p < kWindowHigh · q in each coordinate.
inline constexpr double kWindowLow = 0.999999;
inline constexpr double kWindowHigh = 1.000001;

// The absolute margin the widened window adds about a node (its lower y margin varies).
inline constexpr double kWidenedWindowMargin = 1e-6;

// The relative window in which a cell centre is a grid neighbour's.
inline constexpr double kCellWindowLow = 0.9999;
inline constexpr double kCellWindowHigh = 1.0001;

// The relative band of the outermost rows and columns in the grid face flows.
inline constexpr double kFaceBandLow = 0.99999;
inline constexpr double kFaceBandHigh = 1.00001;

// A cell is not in a corner column of the grid face flows when
// kCornerColumnLow · cellSizeX < x < kCornerColumnHigh · (domainL − 0.5 · cellSizeX).
inline constexpr double kCornerColumnLow = 0.50005;
inline constexpr double kCornerColumnHigh = 0.9999;

// The branch rule: the last slot's upper bound is this share of the flows' sum.
inline constexpr double kLastSlotWidening = 1.00001;

// The travel-time cap of both walks: bcsize · kTimeLimitFactor · bcstep.
inline constexpr double kTimeLimitFactor = 1.001;

// A segment is flowing when its head gradient reaches this share of the mean gradient.
inline constexpr double kFlowingGradientShare = 0.02;

}  // namespace fracflow
