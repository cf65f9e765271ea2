// One hash lookup per piece on the exact bits of its two end points.
#include "generator/doubled_pieces.hpp"

#include <cstddef>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/point_key.hpp"

namespace fracflow::generator {
namespace {

// A piece's two ends in a fixed order, so that both directions give one key.
struct EndsKey {
  PointKey first;
  PointKey second;
  bool operator==(const EndsKey&) const = default;
};

EndsKey endsOf(const Piece& piece) {
  PointKey a = pointKey(piece.segment.a.x, piece.segment.a.y);
  PointKey b = pointKey(piece.segment.b.x, piece.segment.b.y);
  if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
  return {a, b};
}

struct EndsKeyHash {
  std::size_t operator()(const EndsKey& k) const {
    const PointKeyHash hash;
    return hash(k.first) * 31 ^ hash(k.second);
  }
};

}  // namespace

std::size_t joinDoubledPieces(std::vector<Piece>& pieces) {
  std::unordered_map<EndsKey, std::size_t, EndsKeyHash> firstWith;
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
