// The explanations of an early end.
#include "app/run_end.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "io/number_format.hpp"

namespace fracflow::app {
namespace {

// Builds the explanations of an early end in words a user can act on. Each explain function
// returns a RunEnd holding its cause, a condition sentence, advice that names the parameter lines
// to change, and the realization file tied to the failure. explainIsolatedWell instead gives a
// plain note, said before the DFN solve. The small helpers share the wording between the note and
// the end: numbers, points with every digit, the "realization N: " prefix, and the counts of
// isolated well nodes and clusters. solverSettingsNote is asked once, before any realization.
std::string number(double value) { return io::formatNumber(value); }

// Points as the network file can write them, every digit kept.
std::string point(double x, double y) {
  // Round-trip digits let the user find the exact point in the network file.
  return "(" + io::formatRoundTrip(x) + ", " + io::formatRoundTrip(y) + ")";
}

std::string realizationText(int realizationNumber) {
  return "realization " + std::to_string(realizationNumber) + ": ";
}

// Which of the well's nodes lie in clusters that reach no face: all of them, or some.
std::string isolatedWellNodesText(const dfn::IsolatedWell& isolated, int sinkCount) {
  // There are three wordings. A one-node well gives "the well's only node lies". Every node gives
  // "all 3 of the well's nodes lie". Some nodes give "2 of the well's 5 nodes lie".
  const auto count = static_cast<int>(isolated.wellNodes.size());
  if (count == 1 && sinkCount == 1) return "the well's only node lies";
  if (count == sinkCount) return "all " + std::to_string(count) + " of the well's nodes lie";
  return std::to_string(count) + " of the well's " + std::to_string(sinkCount) + " nodes lie";
}

std::string isolatedClustersText(const dfn::IsolatedWell& isolated) {
  // One cluster takes the singular. Any other count, such as 3, reads "in 3 fracture clusters that
  // reach no face of the domain".
  if (isolated.clusters == 1) return " in a fracture cluster that reaches no face of the domain";
  return " in " + std::to_string(isolated.clusters) +
         " fracture clusters that reach no face of the domain";
}

// Both isolated-well texts end with this advice, which names the parameter lines of the well's
// position and its switch.
constexpr std::string_view kMoveTheWell =
    "move the well (sinkLocX, sinkLocY, lines 50 and 51) onto fractures connected to a face "
    "of the domain, or switch it off (sink, line 49)";

}  // namespace

std::string RunEnd::explanation(int realizationNumber) const {
  // Realization 4 gives "realization 4: the run ended: <condition>; <advice>".
  return realizationText(realizationNumber) + "the run ended: " + condition + "; " + advice;
}

std::string explainIsolatedWell(int realizationNumber, const dfn::IsolatedWell& isolated,
                                const NodeTable& nodes, int sinkCount) {
  // wellNodes must hold at least one node, since front() is read. The position quoted is that
  // first node's.
  const Node& first = nodes.nodes[static_cast<std::size_t>(isolated.wellNodes.front())];
  return realizationText(realizationNumber) + isolatedWellNodesText(isolated, sinkCount) +
         isolatedClustersText(isolated) + " (" + std::to_string(isolated.clusterNodes) +
         " internal nodes; a well node at " + point(first.x, first.y) +
         "): no fixed head feeds the water the well takes out there, so the DFN flow system has "
         "no solution, and whatever the solver reports, the DFN heads and flows of this "
         "realization mean nothing; " +
         std::string(kMoveTheWell);
}

RunEnd explainIsolatedWellEnd(const dfn::IsolatedWell& isolated, int sinkCount,
                              const solvers::SolveReport& report,
                              const std::filesystem::path& file) {
  // The condition reuses the node and cluster wording of the note. The advice names the solve
  // method and the file that records it, and says that solver settings cannot help.
  return {EndCause::IsolatedWell,
          "the DFN flow system has no solution, because " +
              isolatedWellNodesText(isolated, sinkCount) + isolatedClustersText(isolated),
          "the " + std::string(solvers::methodText(report.method)) + " solve stopped there and " +
              file.string() + " records it. Raising maxit or loosening tol will not help: " +
              std::string(kMoveTheWell),
          io::RealizationFile::NoConDfn};
}

RunEnd explainTinySegment(int id, const Segment& segment) {
  // The length quoted is the straight distance between the segment's two ends.
  const double length = std::hypot(segment.x2 - segment.x1, segment.y2 - segment.y1);
  return {EndCause::TinySegment,
          "segment " + std::to_string(id) + " from " + point(segment.x1, segment.y1) + " to " +
              point(segment.x2, segment.y2) + " is " + number(length) +
              " long, at most 1e-9 x domainL",
          "remove it from the network file or join it to its neighbours (fracgen writes no "
          "piece shorter than 1e-7 x domainL)",
          io::RealizationFile::NetworkData};
}

RunEnd explainNoWellNode(const NodeTable& nodes, const RunOptions& o) {
  // The advice is left empty here and filled below, depending on whether any internal node exists.
  RunEnd end{EndCause::NoWellNode,
             "no internal network node lies strictly inside the well square of half-width "
             "sinkRad = " +
                 number(o.sinkRad) + " around " + point(o.sinkLocX, o.sinkLocY),
             "", io::RealizationFile::NetworkData};
  // The well is a square: a node at (x, y) is caught when both offsets are below sinkRad.
  double best = std::numeric_limits<double>::infinity();
  const Node* nearest = nullptr;
  // Only indices from boundaryNodes up are scanned, so a boundary node is never offered as the
  // nearest.
  for (int k = nodes.boundaryNodes; k < nodes.totalNodes(); ++k) {
    const Node& node = nodes.nodes[static_cast<std::size_t>(k)];
    // Reach uses the square's own measure, the larger of the two offsets. A well at (0, 0) and a
    // node at (3, 4) give reach 4. The smallest reach marks the node a wider sinkRad would catch
    // first.
    const double reach = std::max(std::fabs(node.x - o.sinkLocX), std::fabs(node.y - o.sinkLocY));
    // A strict comparison keeps the first of several nodes with equal reach.
    if (reach < best) {
      best = reach;
      nearest = &node;
    }
  }
  // With no internal node to scan, nearest stays null and the advice says so.
  if (nearest == nullptr) {
    end.advice = "the network has no internal node at all";
    return end;
  }
  // The distance is Euclidean but the threshold is the square's. For a node at (3, 4) around (0,
  // 0) the text reads distance 5 and "a sinkRad above 4", since the catch is strict.
  end.advice = "the nearest internal node is at " + point(nearest->x, nearest->y) +
               ", at distance " +
               number(std::hypot(nearest->x - o.sinkLocX, nearest->y - o.sinkLocY)) +
               " (a sinkRad above " + number(best) +
               " would catch it); move the well (sinkLocX, sinkLocY, lines 50 and 51) onto the "
               "network or widen sinkRad (line 52)";
  return end;
}

RunEnd explainSolveEnd(std::string_view method, const solvers::SolveReport& report,
                       const std::filesystem::path& file, const RunOptions& o) {
  // Any method text other than "DFN" takes the grid cause and the NoConGrid file.
  const std::string flow = "the " + std::string(method) + " flow ";
  const std::string records = file.string() + " records it. ";
  RunEnd end{method == "DFN" ? EndCause::DfnSolve : EndCause::GridSolve, "", "",
             method == "DFN" ? io::RealizationFile::NoConDfn : io::RealizationFile::NoConGrid};
  // Three statuses have their own wording and return early. Converged, IterationLimit and
  // OutOfMemory fall through to the non-convergence text below.
  switch (report.status) {
    case solvers::SolveStatus::AboveTolerance:
      end.condition = flow + "direct solve did not reach tol: after " +
                      std::to_string(report.iterations) +
                      " refinement steps the relative residual is " + number(report.residual) +
                      ", above tol = " + number(o.tol) + " (line 66)";
      // The advice asks for a tol above the residual reached: a residual of 3e-9 against tol 1e-10
      // asks for tol above 3e-9.
      end.advice = records + "Loosen tol (line 66) above " + number(report.residual) +
                   ": refinement takes a direct solve no further than the rounding error of "
                   "its factor";
      return end;
    case solvers::SolveStatus::Singular:
      end.condition = flow + "direct solve found the matrix singular (a zero pivot)";
      end.advice = records + "Use --solver iterative";
      return end;
    case solvers::SolveStatus::Inconsistent:
      end.condition = flow +
                      "system has no solution: water enters or leaves a part that "
                      "reaches no fixed head";
      end.advice = records + "Raising maxit or loosening tol will not help";
      return end;
    case solvers::SolveStatus::Converged:
    case solvers::SolveStatus::IterationLimit:
    case solvers::SolveStatus::OutOfMemory:
      break;
  }
  // The iteration count comes from solvers::consoleCount of the report, not from its iterations
  // field.
  end.condition = flow + "solver " + std::string(solvers::methodText(report.method)) +
                  " did not converge: after " + std::to_string(solvers::consoleCount(report)) +
                  " iterations (maxit = " + std::to_string(o.maxit) +
                  ", line 65) the relative residual is " + number(report.residual) +
                  ", above tol = " + number(o.tol) + " (line 66)";
  end.advice = records + "Raise maxit or loosen tol";
  // Only a DFN flow with the well switched on gets the hint about well nodes. Isolated well nodes
  // make a DFN system unsolvable.
  if (method == "DFN" && o.sink == Switch::On) {
    end.advice +=
        ", and check that the well's nodes lie in fractures connected to a face of the domain";
  }
  return end;
}

std::optional<std::string> solverSettingsNote(const RunOptions& o) {
  // There is no note when both are positive. tol = 0 or maxit = -1 gives a note that the first
  // flow solve will end the run.
  if (o.tol > 0.0 && o.maxit > 0) return std::nullopt;
  return "tol = " + number(o.tol) + " (line 66) and maxit = " + std::to_string(o.maxit) +
         " (line 65): with a tolerance or an iteration limit of 0 or below the flow solvers "
         "cannot normally meet the tolerance, and the first flow solve will end the run";
}

}  // namespace fracflow::app
