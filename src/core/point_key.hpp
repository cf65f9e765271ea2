// A point as a hash key: the exact bits of its coordinates, so that two points are one key
// exactly when the simulator's exact comparisons take them for one point.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace fracflow {

struct PointKey {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  bool operator==(const PointKey&) const = default;
};

// Equal coordinates give equal keys: adding 0.0 turns −0.0 into +0.0.
inline PointKey pointKey(double x, double y) {
  return {std::bit_cast<std::uint64_t>(x + 0.0), std::bit_cast<std::uint64_t>(y + 0.0)};
}

struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    std::uint64_t h = k.x * 0x9E3779B97F4A7C15ULL;
    h ^= k.y + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

}  // namespace fracflow
