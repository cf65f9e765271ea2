// The network data file a generated realization is written to: one piece per line,
// "x1 y1 x2 y2 perm", every number in the shortest text that reads back to the same double.
#pragma once

#include <string>
#include <vector>

#include "generator/network_generation.hpp"
#include "io/output_target.hpp"

namespace fracflow::generator {

// The text of one piece's line, line break included.
void appendPieceLine(std::string& out, const Piece& piece);

// Writes the pieces to the target (replacing an older file) under its temporary name, renamed
// once complete, so that a full disk or an interrupted run never leaves a truncated file, whose
// last line could read as a valid fracture, under the real name. An Output error naming the
// file if that fails; the temporary file is then removed.
void writeNetworkFile(const io::OutputTarget& target, const std::vector<Piece>& pieces);

}  // namespace fracflow::generator
