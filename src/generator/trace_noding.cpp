// Translation, clipping and snapping of a trace map; the splitting is the generator's
// (nodeFractures), with the snapped junctions passed as touches.
#include "generator/trace_noding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "generator/disjoint_sets.hpp"
#include "generator/domain_clip.hpp"
#include "generator/point_merge.hpp"
#include "io/check.hpp"

namespace fracflow::generator {
namespace {

// One straight edge of a trace, clipped to the window; its fracture index in nodeFractures is
// its index among the edges.
struct Edge {
  LineSegment segment;
  int trace = 0;
  std::array<bool, 2> traceEnd{};  // end a / b is an end of the trace, not cut by the window
};

// A trace end: edge e's end a (side 0) or b (side 1); its point index is 2e + side.
struct End {
  int edge = 0;
  int side = 0;
  bool free = false;  // inside the window, off its faces: snapping may move it
  int onEdge = -1;    // the edge it was snapped onto, if any
  bool moved = false;
};

Point& endPoint(std::vector<Edge>& edges, const End& end) {
  Edge& e = edges[static_cast<std::size_t>(end.edge)];
  return end.side == 0 ? e.segment.a : e.segment.b;
}

// The other point of the end's edge.
Point otherPoint(const std::vector<Edge>& edges, const End& end) {
  const Edge& e = edges[static_cast<std::size_t>(end.edge)];
  return end.side == 0 ? e.segment.b : e.segment.a;
}

using PointKey = std::pair<double, double>;

bool samePoint(const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; }

double distance(const Point& p, const Point& q) { return std::hypot(p.x - q.x, p.y - q.y); }

// The position along s of the point of s nearest to p, from 0 (end a) to 1 (end b).
double nearestPosition(const LineSegment& s, const Point& p) {
  const double dx = s.b.x - s.a.x;
  const double dy = s.b.y - s.a.y;
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0.0)) return 0.0;
  return std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2, 0.0, 1.0);
}

Point pointAt(const LineSegment& s, double t) {
  return {s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)};
}

// Buckets of width at least the tolerance over the window, listing every edge whose box,
// widened by the tolerance, reaches them: the edges within the tolerance of a point are in
// the point's bucket.
class EdgeBuckets {
 public:
  EdgeBuckets(const std::vector<Edge>& edges, double width, double height, double tolerance) {
    const double side = std::max(width, height);
    const auto n = static_cast<double>(std::max<std::size_t>(edges.size(), 1));
    cell_ = std::max({tolerance, side / std::sqrt(n), side * 1e-6});
    columns_ = static_cast<std::int64_t>(width / cell_) + 1;
    rows_ = static_cast<std::int64_t>(height / cell_) + 1;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const LineSegment& s = edges[i].segment;
      const std::int64_t c0 = column(std::min(s.a.x, s.b.x) - tolerance);
      const std::int64_t c1 = column(std::max(s.a.x, s.b.x) + tolerance);
      const std::int64_t r0 = row(std::min(s.a.y, s.b.y) - tolerance);
      const std::int64_t r1 = row(std::max(s.a.y, s.b.y) + tolerance);
      for (std::int64_t c = c0; c <= c1; ++c) {
        for (std::int64_t r = r0; r <= r1; ++r)
          buckets_[c * rows_ + r].push_back(static_cast<int>(i));
      }
    }
  }

  const std::vector<int>& near(const Point& p) const {
    static const std::vector<int> kNone;
    const auto it = buckets_.find(column(p.x) * rows_ + row(p.y));
    return it == buckets_.end() ? kNone : it->second;
  }

 private:
  std::int64_t column(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(x / cell_)), 0,
                                    columns_ - 1);
  }
  std::int64_t row(double y) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(y / cell_)), 0, rows_ - 1);
  }

  double cell_ = 1.0;
  std::int64_t columns_ = 1;
  std::int64_t rows_ = 1;
  std::unordered_map<std::int64_t, std::vector<int>> buckets_;
};

struct SnapTarget {
  int edge = -1;
  Point point;
  double move = std::numeric_limits<double>::infinity();
};

// Where the end would be snapped: the nearest crossing of its last edge's line with another
// edge within the tolerance of the end (before or beyond it), else the nearest point of an
// edge within the tolerance.
std::optional<SnapTarget> findSnapTarget(const std::vector<Edge>& edges, const End& end,
                                         const Point& p, const EdgeBuckets& buckets,
                                         double tolerance) {
  const Point v = otherPoint(edges, end);
  const double rx = p.x - v.x;
  const double ry = p.y - v.y;
  const double length = std::hypot(rx, ry);
  SnapTarget along;
  SnapTarget nearest;
  for (const int i : buckets.near(p)) {
    if (i == end.edge) continue;
    const LineSegment& s = edges[static_cast<std::size_t>(i)].segment;
    if (samePoint(s.a, p) || samePoint(s.b, p)) continue;  // already joined there
    const double sx = s.b.x - s.a.x;
    const double sy = s.b.y - s.a.y;
    const double d = rx * sy - ry * sx;
    if (d != 0.0) {
      const double wx = s.a.x - v.x;
      const double wy = s.a.y - v.y;
      const double t = (wx * sy - wy * sx) / d;  // along the end's edge, 1 at the end
      const double u = (wx * ry - wy * rx) / d;  // along s
      const double move = std::abs(t - 1.0) * length;
      if (t > 0.0 && u >= 0.0 && u <= 1.0 && move <= tolerance && move < along.move) {
        along = {i, pointAt(s, u), move};
      }
    }
    const Point q = pointAt(s, nearestPosition(s, p));
    const double move = distance(p, q);
    if (move <= tolerance && move < nearest.move) nearest = {i, q, move};
  }
  if (along.edge >= 0) return along;
  if (nearest.edge >= 0) return nearest;
  return std::nullopt;
}

// The pairs (i < j) of ends of different traces within the tolerance of each other.
std::vector<std::pair<int, int>> nearEndPairs(std::vector<Edge>& edges,
                                              const std::vector<End>& ends, double tolerance) {
  std::vector<std::pair<int, int>> pairs;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<int>> cells;
  auto cellOf = [&](const Point& p) {
    return std::make_pair(static_cast<std::int64_t>(std::floor(p.x / tolerance)),
                          static_cast<std::int64_t>(std::floor(p.y / tolerance)));
  };
  for (std::size_t i = 0; i < ends.size(); ++i) {
    cells[cellOf(endPoint(edges, ends[i]))].push_back(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const Point p = endPoint(edges, ends[i]);
    const int trace = edges[static_cast<std::size_t>(ends[i].edge)].trace;
    const auto [cx, cy] = cellOf(p);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells.find({cx + dx, cy + dy});
        if (it == cells.end()) continue;
        for (const int j : it->second) {
          if (j <= static_cast<int>(i)) continue;
          const End& other = ends[static_cast<std::size_t>(j)];
          if (edges[static_cast<std::size_t>(other.edge)].trace == trace) continue;
          if (distance(p, endPoint(edges, other)) <= tolerance) {
            pairs.emplace_back(static_cast<int>(i), j);
          }
        }
      }
    }
  }
  return pairs;
}

// Ends of different traces within the tolerance of each other become one point: the first
// end of the group that may not move (on a face, cut by the window), else the first snapped
// onto a trace, else the first.
void joinNearEnds(std::vector<Edge>& edges, std::vector<End>& ends, double tolerance) {
  DisjointSets groups(ends.size());
  for (const auto& [i, j] : nearEndPairs(edges, ends, tolerance)) groups.unite(i, j);
  auto rank = [&](const End& end) { return !end.free ? 0 : end.onEdge >= 0 ? 1 : 2; };
  std::vector<int> anchor(ends.size(), -1);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    int& a = anchor[static_cast<std::size_t>(groups.find(static_cast<int>(i)))];
    if (a < 0 || rank(ends[i]) < rank(ends[static_cast<std::size_t>(a)])) a = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < ends.size(); ++i) {
    End& end = ends[i];
    const End& a = ends[static_cast<std::size_t>(
        anchor[static_cast<std::size_t>(groups.find(static_cast<int>(i)))])];
    if (!end.free) continue;
    const Point target = endPoint(edges, a);
    Point& p = endPoint(edges, end);
    if (samePoint(p, target)) continue;
    p = target;
    end.moved = true;
    // Joined to the anchor's point: a touch of its own would repeat the anchor's.
    end.onEdge = -1;
  }
}

// fracflow makes a boundary node of every piece end on a face and couples the inner end of a
// piece with every boundary node at its face end, so a second piece ending at the same point
// of a face would double the first one's contact with the face; and it adds the flow of a
// piece ending at a corner to both faces. Water would appear from nowhere in both cases. So a
// piece end at a corner is moved along the corner's first face in fracflow's order (top,
// right, bottom, left; the face whose head the corner has), and the ends after the first at
// one point of a face are moved along that face, each by its own multiple of a step wider
// than fracflow's windows, alternately to either side. Returns how many ends were moved.
std::size_t spreadFaceEnds(std::vector<Piece>& pieces, double width, double height) {
  const double step =
      2.0 * kLinkMargin * (kWindowOffset + kWindowRelative * std::max(width, height));
  std::map<PointKey, int> uses;
  std::size_t moved = 0;
  for (Piece& piece : pieces) {
    for (Point* end : {&piece.segment.a, &piece.segment.b}) {
      Point& p = *end;
      const bool top = p.y == height;
      const bool right = p.x == width;
      const bool bottom = p.y == 0.0;
      const bool left = p.x == 0.0;
      if (!top && !right && !bottom && !left) continue;
      const bool corner = (top || bottom) && (left || right);
      const int k = uses[{p.x, p.y}]++;
      if (k == 0 && !corner) continue;
      // The k-th end after the first goes (k + 1) / 2 steps to one side or the other; a corner
      // end goes inward.
      double offset = corner ? (k + 1) * step : ((k + 1) / 2) * step * (k % 2 == 1 ? 1.0 : -1.0);
      const Point other = end == &piece.segment.a ? piece.segment.b : piece.segment.a;
      if (segmentLength({p, other}) < 10.0 * std::abs(offset)) continue;  // left as it is
      if (top || (bottom && !right)) {
        if (corner && right) offset = -offset;
        p.x = p.x + offset <= 0.0 || p.x + offset >= width ? p.x - offset : p.x + offset;
      } else {
        if (corner && top) offset = -offset;
        p.y = p.y + offset <= 0.0 || p.y + offset >= height ? p.y - offset : p.y + offset;
      }
      ++uses[{p.x, p.y}];
      ++moved;
    }
  }
  return moved;
}

}  // namespace

MapWindow boundingWindow(const TraceMap& map) {
  double xMin = std::numeric_limits<double>::infinity();
  double yMin = xMin;
  double xMax = -xMin;
  double yMax = -xMin;
  for (const Trace& trace : map.traces) {
    for (const Point& p : trace.vertices) {
      xMin = std::min(xMin, p.x);
      yMin = std::min(yMin, p.y);
      xMax = std::max(xMax, p.x);
      yMax = std::max(yMax, p.y);
    }
  }
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

TraceNetwork nodeTraceMap(const TraceMap& map, const MapWindow& window, double snap) {
  const double width = window.width;
  const double height = window.height;
  std::vector<Edge> edges;
  for (std::size_t t = 0; t < map.traces.size(); ++t) {
    const std::vector<Point>& vertices = map.traces[t].vertices;
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
      const LineSegment s{{vertices[k].x - window.x0, vertices[k].y - window.y0},
                          {vertices[k + 1].x - window.x0, vertices[k + 1].y - window.y0}};
      const auto inside = clipToDomain(s, width, height);
      if (!inside) continue;
      Edge edge{*inside, static_cast<int>(t), {}};
      edge.traceEnd[0] = k == 0 && samePoint(inside->a, s.a);
      edge.traceEnd[1] = k + 2 == vertices.size() && samePoint(inside->b, s.b);
      edges.push_back(edge);
    }
  }
  FRACFLOW_CHECK(edges.size() < static_cast<std::size_t>(std::numeric_limits<int>::max() / 2));

  auto onFace = [&](const Point& p) {
    return p.x == 0.0 || p.y == 0.0 || p.x == width || p.y == height;
  };
  std::vector<End> ends;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    for (int side = 0; side < 2; ++side) {
      if (!edges[e].traceEnd[static_cast<std::size_t>(side)]) continue;
      End end{static_cast<int>(e), side, false, -1, false};
      end.free = !onFace(endPoint(edges, end));
      ends.push_back(end);
    }
  }

  TraceNetwork network;
  if (snap > 0.0 && !edges.empty()) {
    // An end near another trace's end (or on it: a junction already) is joined to it below,
    // not to a trace.
    std::vector<bool> nearEnd(ends.size(), false);
    for (const auto& [i, j] : nearEndPairs(edges, ends, snap)) {
      nearEnd[static_cast<std::size_t>(i)] = true;
      nearEnd[static_cast<std::size_t>(j)] = true;
    }
    // Targets are taken in the unsnapped map, so the result does not depend on the order.
    const EdgeBuckets buckets(edges, width, height, snap);
    std::vector<std::optional<SnapTarget>> targets(ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const Point p = endPoint(edges, ends[i]);
      if (!ends[i].free || nearEnd[i]) continue;
      targets[i] = findSnapTarget(edges, ends[i], p, buckets, snap);
    }
    for (std::size_t i = 0; i < ends.size(); ++i) {
      if (!targets[i]) continue;
      Point& p = endPoint(edges, ends[i]);
      p.x = std::clamp(targets[i]->point.x, 0.0, width);
      p.y = std::clamp(targets[i]->point.y, 0.0, height);
      ends[i].onEdge = targets[i]->edge;
      ends[i].moved = true;
    }
    joinNearEnds(edges, ends, snap);
  }

  std::vector<LineSegment> fractures;
  fractures.reserve(edges.size());
  for (const Edge& e : edges) fractures.push_back(e.segment);
  std::vector<Touch> touches;
  for (const End& end : ends) {
    if (end.moved) ++network.snappedEnds;
    if (end.onEdge < 0) continue;
    const LineSegment& s = fractures[static_cast<std::size_t>(end.onEdge)];
    touches.push_back(
        {end.onEdge, nearestPosition(s, endPoint(edges, end)), 2 * end.edge + end.side});
  }

  NetworkLaw law;
  law.domainL = width;
  law.domainW = height;
  law.mergeDistance = kMergeFraction * width;
  const std::vector<double> perms(edges.size(), 0.0);
  Noding noding = nodeFractures(fractures, perms, law, touches);

  // Points where two traces meet: crossings of their edges (ends included) and touches,
  // counted once per pair of traces and point.
  std::set<std::tuple<int, int, int>> meetings;
  auto meet = [&](int edgeA, int edgeB, int point) {
    int a = edges[static_cast<std::size_t>(edgeA)].trace;
    int b = edges[static_cast<std::size_t>(edgeB)].trace;
    if (a == b) return;
    if (b < a) std::swap(a, b);
    meetings.insert({a, b, noding.representative[static_cast<std::size_t>(point)]});
  };
  for (std::size_t k = 0; k < noding.crossings.size(); ++k) {
    const Crossing& c = noding.crossings[k];
    meet(c.first, c.second, static_cast<int>(2 * edges.size() + k));
  }
  for (const Touch& touch : touches) meet(touch.point / 2, touch.fracture, touch.point);
  network.crossings = meetings.size();

  std::set<int> traces;
  for (Piece& piece : noding.pieces) {
    piece.fracture = edges[static_cast<std::size_t>(piece.fracture)].trace;
    traces.insert(piece.fracture);
  }
  network.tracesInWindow = traces.size();
  network.pieces = std::move(noding.pieces);
  network.faceEndsSetApart = spreadFaceEnds(network.pieces, width, height);
  return network;
}

}  // namespace fracflow::generator
