// One hash lookup per piece on the exact bits of its two end points.
#include "generator/doubled_pieces.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace fracflow::generator {
namespace {

using Ends = std::array<std::uint64_t, 4>;

// The piece's ends as bits, the smaller point first, so both directions give one key.
// Points are compared exactly, as the simulator compares them; -0.0 is taken as 0.0.
Ends endsOf(const Piece& piece) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
  Ends a{bits(piece.segment.a.x), bits(piece.segment.a.y), 0, 0};
  Ends b{bits(piece.segment.b.x), bits(piece.segment.b.y), 0, 0};
  const bool aFirst =
      piece.segment.a.x < piece.segment.b.x ||
      (piece.segment.a.x == piece.segment.b.x && piece.segment.a.y <= piece.segment.b.y);
  const Ends& first = aFirst ? a : b;
  const Ends& second = aFirst ? b : a;
  return {first[0], first[1], second[0], second[1]};
}

struct EndsHash {
  std::size_t operator()(const Ends& ends) const {
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint64_t word : ends) h = (h ^ word) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace

std::size_t joinDoubledPieces(std::vector<Piece>& pieces) {
  std::unordered_map<Ends, std::size_t, EndsHash> firstWith;
  firstWith.reserve(pieces.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto [at, inserted] = firstWith.try_emplace(endsOf(pieces[i]), kept);
    if (!inserted) {
      pieces[at->second].perm += pieces[i].perm;
      continue;
    }
    pieces[kept++] = pieces[i];
  }
  const std::size_t folded = pieces.size() - kept;
  pieces.resize(kept);
  return folded;
}

}  // namespace fracflow::generator
