// Pieces that join the same two points. Two fractures that pass within the merge windows of
// the same two network points give two pieces with the same two ends once their points are
// merged. The simulator would take them as parallel segments, but its tiny-segment pass
// lengthens one over the other when they are short, which leaves a piece of length 0 and ends
// the run. So the generator writes such a pair once.
#pragma once

#include <cstddef>
#include <vector>

#include "generator/network_generation.hpp"

namespace fracflow::generator {

// Folds every piece whose two ends (in either order) equal those of an earlier piece into
// that earlier piece, whose perm becomes the sum of both: the conductance 0.01 * perm / length
// of parallel pieces of one length adds, so the network carries the same flow. The pieces
// keep their order; returns how many were folded.
std::size_t joinDoubledPieces(std::vector<Piece>& pieces);

}  // namespace fracflow::generator
