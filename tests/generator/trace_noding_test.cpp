#include "generator/trace_noding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "generator/network_law.hpp"
#include "generator/random_source.hpp"

namespace fracflow::generator {
namespace {

using PointKey = std::pair<double, double>;

PointKey key(const Point& p) { return {p.x, p.y}; }

TraceMap mapOf(const std::vector<std::vector<Point>>& traces) {
  TraceMap map{"map", {}};
  for (const auto& vertices : traces) map.traces.push_back({vertices, std::nullopt, "map"});
  return map;
}

// The literal crossing of two segments, ends included: the point, or nothing (also for
// segments parallel to within rounding, such as two pieces of one straight edge).
std::optional<Point> literalCrossing(const Point& a, const Point& b, const Point& c,
                                     const Point& d) {
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double den = rx * sy - ry * sx;
  if (std::abs(den) <= 1e-12 * std::hypot(rx, ry) * std::hypot(sx, sy)) return std::nullopt;
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
  const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
  return Point{a.x + t * rx, a.y + t * ry};
}

// For each trace, the exact end points of its pieces.
std::map<int, std::set<PointKey>> pieceEndsByTrace(const TraceNetwork& network) {
  std::map<int, std::set<PointKey>> ends;
  for (const Piece& p : network.pieces) {
    ends[p.fracture].insert(key(p.segment.a));
    ends[p.fracture].insert(key(p.segment.b));
  }
  return ends;
}

// A random map inside [0, 100]^2: straight traces and polylines of up to four vertices.
TraceMap randomMap(std::uint64_t seed, int count) {
  RandomSource random(seed);
  std::vector<std::vector<Point>> traces;
  for (int t = 0; t < count; ++t) {
    std::vector<Point> vertices{{5 + 90 * random.uniform(), 5 + 90 * random.uniform()}};
    const int edges = 1 + static_cast<int>(random.uniform() * 3);
    for (int e = 0; e < edges; ++e) {
      const Point& last = vertices.back();
      const double angle = 6.283185307179586 * random.uniform();
      const double length = 5 + 30 * random.uniform();
      vertices.push_back({std::clamp(last.x + length * std::cos(angle), 1.0, 99.0),
                          std::clamp(last.y + length * std::sin(angle), 1.0, 99.0)});
    }
    traces.push_back(vertices);
  }
  return mapOf(traces);
}

TEST(TraceNoding, EveryCrossingOfARandomMapIsASharedEndOfBothTraces) {
  const MapWindow window{0, 0, 100, 100};
  const double mergeDistance = kMergeFraction * window.width;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const TraceMap map = randomMap(seed, 30);
    const TraceNetwork network = nodeTraceMap(map, window, 0.0);
    const auto ends = pieceEndsByTrace(network);
    EXPECT_EQ(network.snappedEnds, 0u);

    // Every crossing of two traces, all pairs of edges, is an end point of pieces of both.
    std::set<std::tuple<int, int, PointKey>> meetings;
    for (int i = 0; i < static_cast<int>(map.traces.size()); ++i) {
      for (int j = i + 1; j < static_cast<int>(map.traces.size()); ++j) {
        const auto& p = map.traces[static_cast<std::size_t>(i)].vertices;
        const auto& q = map.traces[static_cast<std::size_t>(j)].vertices;
        for (std::size_t a = 0; a + 1 < p.size(); ++a) {
          for (std::size_t b = 0; b + 1 < q.size(); ++b) {
            const auto x = literalCrossing(p[a], p[a + 1], q[b], q[b + 1]);
            if (!x) continue;
            // The nearest end point the two traces' pieces share.
            double best = 1e300;
            PointKey at{};
            for (const PointKey& e : ends.at(i)) {
              if (ends.at(j).count(e) == 0) continue;
              const double d = std::hypot(e.first - x->x, e.second - x->y);
              if (d < best) best = d, at = e;
            }
            EXPECT_LE(best, 1e-9) << "traces " << i << " and " << j << " cross at " << x->x << ", "
                                  << x->y;
            meetings.insert({i, j, at});
          }
        }
      }
    }
    EXPECT_EQ(network.crossings, meetings.size());

    // No two pieces meet except at an end point they share exactly, and no piece is shorter
    // than the generator's merge distance.
    for (std::size_t a = 0; a < network.pieces.size(); ++a) {
      const LineSegment& s = network.pieces[a].segment;
      EXPECT_GT(segmentLength(s), mergeDistance);
      for (std::size_t b = a + 1; b < network.pieces.size(); ++b) {
        const LineSegment& r = network.pieces[b].segment;
        const bool shareEnd = key(s.a) == key(r.a) || key(s.a) == key(r.b) ||
                              key(s.b) == key(r.a) || key(s.b) == key(r.b);
        if (shareEnd) continue;
        EXPECT_FALSE(literalCrossing(s.a, s.b, r.a, r.b))
            << "pieces " << a << " and " << b << " cross away from their ends: " << s.a.x << ","
            << s.a.y << " " << s.b.x << "," << s.b.y << " / " << r.a.x << "," << r.a.y << " "
            << r.b.x << "," << r.b.y << " traces " << network.pieces[a].fracture << " "
            << network.pieces[b].fracture;
      }
    }

    // The pieces of each trace cover it: their lengths add up to the trace's.
    std::vector<double> covered(map.traces.size(), 0.0);
    for (const Piece& p : network.pieces) {
      covered[static_cast<std::size_t>(p.fracture)] += segmentLength(p.segment);
    }
    for (std::size_t t = 0; t < map.traces.size(); ++t) {
      double length = 0.0;
      const auto& v = map.traces[t].vertices;
      for (std::size_t k = 0; k + 1 < v.size(); ++k) length += segmentLength({v[k], v[k + 1]});
      EXPECT_NEAR(covered[t], length, 1e-9 * length) << "trace " << t;
    }
  }
}

TEST(TraceNoding, SnapsNearMissesWithinTheToleranceOnly) {
  struct Case {
    const char* name;
    std::vector<std::vector<Point>> traces;
    std::size_t pieces;
    std::size_t crossings;
    std::size_t snapped;
    std::vector<PointKey> sharedBy01;  // end points of pieces of both traces 0 and 1
  };
  const std::vector<Point> horizontal{{10, 50}, {90, 50}};
  const Case cases[] = {
      {"a T short by less than the tolerance",
       {horizontal, {{50, 10}, {50, 49.5}}},
       3,
       1,
       1,
       {{50, 50}}},
      {"a T short by more than the tolerance", {horizontal, {{50, 10}, {50, 48.5}}}, 2, 0, 0, {}},
      {"a trace running past by less than the tolerance",
       {horizontal, {{50, 10}, {50, 50.5}}},
       3,
       1,
       1,
       {{50, 50}}},
      {"a trace running past by more: a crossing",
       {horizontal, {{50, 10}, {50, 51.5}}},
       4,
       1,
       0,
       {{50, 50}}},
      {"a slanted T short of the trace: moved along its own line",
       {horizontal, {{40, 40}, {49.6, 49.6}}},
       3,
       1,
       1,
       {{50, 50}}},
      {"two ends nearly meeting become one",
       {{{10, 10}, {50, 50}}, {{50.3, 50.2}, {90, 10}}},
       2,
       1,
       1,
       {{50, 50}}},
      {"ends shared exactly are left alone",
       {{{10, 10}, {50, 50}}, {{50, 50}, {90, 10}}},
       2,
       1,
       0,
       {{50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TraceNetwork network = nodeTraceMap(mapOf(c.traces), {0, 0, 100, 100}, 1.0);
    EXPECT_EQ(network.pieces.size(), c.pieces);
    EXPECT_EQ(network.crossings, c.crossings);
    EXPECT_EQ(network.snappedEnds, c.snapped);
    auto ends = pieceEndsByTrace(network);
    std::vector<PointKey> shared;
    for (const PointKey& e : ends[0]) {
      if (ends[1].count(e) != 0) shared.push_back(e);
    }
    EXPECT_EQ(shared, c.sharedBy01);
  }
}

TEST(TraceNoding, EveryEndOnAFaceHasAPointOfItsOwnOffTheCorners) {
  // Two traces ending at one point of the left face, one joined there by snapping, and one
  // ending at the top-left corner.
  const TraceMap map = mapOf(
      {{{0, 50}, {90, 50}}, {{0, 50}, {50, 10}}, {{0.4, 50.3}, {40, 90}}, {{0, 100}, {30, 70}}});
  const TraceNetwork network = nodeTraceMap(map, {0, 0, 100, 100}, 1.0);
  // fracflow's widest window is 1e-5 + 1e-6 x the coordinate; the ends move twice that.
  const double step = 2.0 * 2.0 * (1e-5 + 1e-6 * 100);
  std::map<int, std::vector<PointKey>> faceEnds;
  for (const Piece& p : network.pieces) {
    for (const Point& e : {p.segment.a, p.segment.b}) {
      if (e.x == 0 || e.y == 100) faceEnds[p.fracture].push_back(key(e));
    }
  }
  EXPECT_EQ(network.faceEndsSetApart, 3u);
  EXPECT_EQ(network.snappedEnds, 1u);
  EXPECT_EQ(faceEnds[0], (std::vector<PointKey>{{0, 50}}));  // the first keeps its point
  EXPECT_EQ(faceEnds[1], (std::vector<PointKey>{{0, 50 + step}}));
  EXPECT_EQ(faceEnds[2], (std::vector<PointKey>{{0, 50 - step}}));
  EXPECT_EQ(faceEnds[3], (std::vector<PointKey>{{step, 100}}));  // along the top face
}

TEST(TraceNoding, WindowCutsAndMovesTheMapToTheOrigin) {
  // A polyline leaving the window and coming back, and a trace wholly outside it.
  const TraceMap map = mapOf(
      {{{1005, 2005}, {1015, 2005}, {1015, 2015}, {1005, 2015}}, {{1200, 2200}, {1300, 2300}}});
  const TraceNetwork network = nodeTraceMap(map, {1000, 2000, 12, 20}, 0.0);
  EXPECT_EQ(network.tracesInWindow, 1u);
  std::vector<std::pair<PointKey, PointKey>> pieces;
  for (const Piece& p : network.pieces) pieces.push_back({key(p.segment.a), key(p.segment.b)});
  const std::vector<std::pair<PointKey, PointKey>> expected = {{{5, 5}, {12, 5}},
                                                               {{12, 15}, {5, 15}}};
  EXPECT_EQ(pieces, expected);
}

// fracflow's relative window about q: a point inside it is the same node as q.
bool inRelativeWindow(const Point& p, const Point& q) {
  return 0.999999 * q.x < p.x && p.x < 1.000001 * q.x && 0.999999 * q.y < p.y &&
         p.y < 1.000001 * q.y;
}

TEST(TraceNoding, UtmCoordinatesStayDistinctPointsAfterTranslation) {
  // A 3 m x 2.4 m map at UTM coordinates, with vertices millimetres apart.
  RandomSource random(7);
  std::vector<std::vector<Point>> traces;
  for (int t = 0; t < 40; ++t) {
    std::vector<Point> v{{452300 + 3 * random.uniform(), 6732804 + 2.4 * random.uniform()}};
    for (int k = 0; k < 3; ++k) {
      v.push_back({v.back().x + 0.2 * (random.uniform() - 0.5),
                   v.back().y + 0.2 * (random.uniform() - 0.5)});
    }
    traces.push_back(v);
  }
  const TraceMap map = mapOf(traces);
  const MapWindow window = boundingWindow(map);
  const TraceNetwork network = nodeTraceMap(map, window, 0.0);
  std::set<PointKey> distinct;
  for (const Piece& p : network.pieces) {
    distinct.insert(key(p.segment.a));
    distinct.insert(key(p.segment.b));
  }
  std::vector<Point> points;
  for (const auto& [x, y] : distinct) points.push_back({x, y});
  ASSERT_GT(points.size(), 150u);
  int sameNode = 0;
  int sameNodeInMapCoordinates = 0;
  for (const Point& p : points) {
    for (const Point& q : points) {
      if (key(p) == key(q)) continue;
      if (inRelativeWindow(p, q)) ++sameNode;
      if (inRelativeWindow({p.x + window.x0, p.y + window.y0},
                           {q.x + window.x0, q.y + window.y0})) {
        ++sameNodeInMapCoordinates;
      }
    }
  }
  EXPECT_EQ(sameNode, 0);
  // Untranslated, the windows span metres and would merge most of the map's points.
  EXPECT_GT(sameNodeInMapCoordinates, 1000);
}

}  // namespace
}  // namespace fracflow::generator
