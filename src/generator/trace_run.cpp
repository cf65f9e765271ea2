// The run of fracgen --traces: everything is read and checked first, so that a bad map or
// parameter file leaves no file behind; then the parameter file (with --set-domain) and one
// network file per realization are written.
#include "generator/trace_run.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/doubled_pieces.hpp"
#include "generator/fracture_draw.hpp"
#include "generator/generator_run.hpp"
#include "generator/network_file.hpp"
#include "generator/random_source.hpp"
#include "generator/trace_map.hpp"
#include "generator/trace_noding.hpp"
#include "io/error.hpp"
#include "io/file_names.hpp"
#include "io/input_file.hpp"
#include "io/number_format.hpp"
#include "io/output_file.hpp"
#include "options/parameter_file.hpp"

namespace fracflow::generator {
namespace {

[[noreturn]] void fail(const std::string& what) { throw Error(ErrorKind::Input, what); }

// The same text goes into the rewritten parameter file, the window summary and the error messages.
// A number a user copies from a message is therefore the number --set-domain would write.
std::string exact(double value) { return io::formatRoundTrip(value); }

// Set 1 of the parameter file, checked as the generator checks a set it draws from.
SetLaw permeabilityLaw(const RunOptions& options, const std::string& parameterFile) {
  const FractureSet& set = options.sets[0];
  // The test is negated so that NaN also fails. For example, perMean -290 passes and 290.5 fails.
  if (!(std::isfinite(set.perMean) && std::abs(set.perMean) <= 290.0)) {
    fail(parameterFile +
         ":21: perMean1: expected a mean of log10(permeability) between -290 "
         "and 290, found " +
         io::formatNumber(set.perMean));
  }
  // The bound ties the spread to the mean. With perMean 250, perDev may be at most 5, so a value
  // ten deviations from the mean stays within a log10 of ±300.
  if (!(std::isfinite(set.perDev) && set.perDev >= 0.0 &&
        std::abs(set.perMean) + 10.0 * set.perDev <= 300.0)) {
    fail(parameterFile +
         ":22: perDev1: expected a standard deviation of 0 or more with "
         "|perMean| + 10 perDev <= 300, found " +
         io::formatNumber(set.perDev));
  }
  // Only the two checked values are copied. Every other SetLaw field keeps its default.
  SetLaw law;
  law.perMean = set.perMean;
  law.perDev = set.perDev;
  return law;
}

// The permeability value of each trace of the map in realization k.
std::vector<double> tracePerms(const GeneratorSettings& settings, const TraceMap& map,
                               const SetLaw& law, int k) {
  std::vector<double> perms(map.traces.size());
  // A fixed --perm value wins over a column and over drawing, and it is the same in every
  // realization.
  if (settings.perm) {
    perms.assign(perms.size(), *settings.perm);
    return perms;
  }
  // Dereferences perm, so every trace must carry a value when a column is named. The text reader
  // sets it from the row; for a polyline, that is the row of its first vertex.
  if (!settings.permColumn.empty()) {
    for (std::size_t t = 0; t < perms.size(); ++t) perms[t] = *map.traces[t].perm;
    return perms;
  }
  // A new source is built from the seed and k for each realization. Values are drawn in trace
  // order.
  RandomSource random = RandomSource::forRealization(settings.seed, k);
  for (double& perm : perms) perm = drawPerm(random, law);
  return perms;
}

// An explicit --window is used as given. Otherwise the window is the bounding box of all traces.
MapWindow chooseWindow(const GeneratorSettings& settings, const TraceMap& map) {
  if (settings.window) {
    const auto& w = *settings.window;
    return {w[0], w[1], w[2], w[3]};
  }
  const MapWindow box = boundingWindow(map);
  // Negated so that NaN sizes fail too. For example, traces all running from (0,5) to (10,5) give
  // width 10 and height 0, and stop here.
  if (!(box.width > 0.0 && box.height > 0.0)) {
    fail(map.file +
         ": the traces span no area (they lie on one line parallel to an axis); give "
         "the window with --window X0 Y0 WIDTH HEIGHT");
  }
  return box;
}

}  // namespace

std::string replaceParameterValues(std::string_view text,
                                   const std::vector<std::pair<int, std::string>>& values) {
  std::string out;
  int number = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // end includes the '\n', so each break is copied with its line. A last line without a break
    // ends at text.size().
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, end - start);
    for (const auto& [target, value] : values) {
      if (target != number) continue;
      std::size_t begin = 0;
      if (number == 1 && line.substr(0, io::kByteOrderMark.size()) == io::kByteOrderMark) {
        begin = io::kByteOrderMark.size();
      }
      while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
      // The token also stops at CR, so a CRLF ending survives the replacement.
      std::size_t tokenEnd = begin;
      while (tokenEnd < line.size() && line[tokenEnd] != ' ' && line[tokenEnd] != '\t' &&
             line[tokenEnd] != '\r' && line[tokenEnd] != '\n') {
        ++tokenEnd;
      }
      out += line.substr(0, begin);
      out += value;
      line.remove_prefix(tokenEnd);
      // Only the first entry that names a line is applied. A duplicate target for the same line is
      // ignored.
      break;
    }
    out += line;
    start = end;
    ++number;
  }
  return out;
}

void runTraceMap(const GeneratorSettings& settings, io::TextStream& console,
                 const VectorMapReader& readVector, io::TemporaryFiles* temporaries) {
  const RunOptions options = loadOptions(settings.parameterFile);
  const TraceMap map =
      readTraceMap(settings.traces, settings.layer, settings.permColumn, readVector);
  const MapWindow window = chooseWindow(settings, map);
  // Without --snap, the tolerance is kSnapFraction times the longer side of the window.
  const double snap =
      settings.snap ? *settings.snap : kSnapFraction * std::max(window.width, window.height);
  const TraceNetwork network = nodeTraceMap(map, window, snap);
  const std::string windowText = exact(window.x0) + " " + exact(window.y0) + " " +
                                 exact(window.width) + " " + exact(window.height);
  // Traces that all lie outside the window leave no pieces, which is an input error.
  if (network.pieces.empty()) {
    fail(map.file + ": no trace in the window " + windowText + " (X0 Y0 WIDTH HEIGHT)");
  }
  // The law is only needed when drawing. With --perm or a column, set 1 is not checked at all.
  const SetLaw law = settings.perm || !settings.permColumn.empty()
                         ? SetLaw{}
                         : permeabilityLaw(options, settings.parameterFile);

  // The parameter file must describe the window's domain, or is made to with --set-domain.
  std::optional<std::string> newParameters;
  // An exact comparison: any difference, even in the last bit, counts as disagreement and triggers
  // the error or a rewrite.
  const bool domainAgrees = options.domainL == window.width && options.domainW == window.height;
  if (!domainAgrees && !settings.setDomain) {
    fail(settings.parameterFile + ":1: domainL is " + exact(options.domainL) +
         " and domainW (line 2) " + exact(options.domainW) + ", but the window is " +
         exact(window.width) + " x " + exact(window.height) + ": set line 1 to " +
         exact(window.width) + " and line 2 to " + exact(window.height) +
         ", or run with --set-domain");
  }
  if (settings.setDomain) {
    std::vector<std::pair<int, std::string>> values;
    if (!domainAgrees) values = {{1, exact(window.width)}, {2, exact(window.height)}};
    if (static_cast<long long>(options.meet_fracs) <
        static_cast<long long>(network.pieces.size())) {
      values.emplace_back(13, std::to_string(network.pieces.size()));
    }
    // With nothing to change, newParameters stays empty and the parameter file is not rewritten.
    if (!values.empty()) {
      // The raw text is read again so that labels, spacing and line breaks are kept around the new
      // values.
      const io::InputText input = io::readInputFile(settings.parameterFile);
      if (!input.text) {
        fail(settings.parameterFile + ": " + std::string(options::kCannotOpenMessage) + " (" +
             input.reason + ")");
      }
      newParameters = replaceParameterValues(*input.text, values);
      // The changed text is parsed and validated before any write. A domain the rest of the file
      // rejects stops the run here.
      const options::ParameterFile changed =
          options::parseParameterFile(*newParameters, settings.parameterFile);
      if (const auto message = options::validationMessage(changed)) {
        fail(settings.parameterFile + " with the window's domain: " + std::string(*message));
      }
    }
  }

  NetworkLaw domain;
  domain.domainL = window.width;
  domain.domainW = window.height;
  console.line(map.file, ": ", map.traces.size(), map.traces.size() == 1 ? " trace" : " traces",
               "; window ", windowText, " (X0 Y0 WIDTH HEIGHT, map units), moved to (0, 0)");
  console.line("snapping tolerance ", exact(snap), ": ", network.tracesInWindow,
               " traces in the window, ", network.pieces.size(), " pieces, ", network.crossings,
               " crossings, ", network.snappedEnds, " snapped ends");
  if (network.faceEndsSetApart > 0) {
    console.line(network.faceEndsSetApart,
                 " piece ends moved along a face, off a corner or a point another piece ends at");
  }
  console.line("domainL (line 1) ", exact(window.width), ", domainW (line 2) ",
               exact(window.height),
               newParameters ? ": written into " + settings.parameterFile
                             : ": as in " + settings.parameterFile);
  console.flushThrough();

  // Output begins here. Every fail above has already passed.
  createOutputFolder(settings);
  if (newParameters) {
    io::OutputFile file({settings.parameterFile, temporaries});
    file.write(*newParameters);
    file.close();
  }
  // The parameter file may already have been rewritten above even when no network follows.
  if (options.numberruns < 1) {
    console.line("numberruns is ", options.numberruns, ": there is no network to write");
    return;
  }
  if (temporaries != nullptr) temporaries->planRealizations(1, options.numberruns);
  std::vector<Piece> pieces;
  for (int k = 1; k <= options.numberruns; ++k) {
    const std::string name = outputPath(settings, io::realizationFileName("Network_data.", k));
    const std::vector<double> perms = tracePerms(settings, map, law, k);
    // Each realization restarts from the noded pieces, because joinDoubledPieces changes the
    // vector in place.
    pieces = network.pieces;
    // piece.fracture is the index of the map trace the piece came from.
    for (Piece& piece : pieces) piece.perm = perms[static_cast<std::size_t>(piece.fracture)];
    const std::size_t doubled = joinDoubledPieces(pieces);
    writeNetworkFile({name, temporaries}, pieces);
    // Marked complete only after its network file is written.
    if (temporaries != nullptr) temporaries->realizationCompleted(k);
    reportNetworkFile(console, name, static_cast<int>(network.tracesInWindow), "traces", pieces,
                      domain, doubled);
  }
  // pieces is the last realization's vector after joining. When the file was rewritten, the larger
  // of meet_fracs and that count is reported.
  const int meetFracs = newParameters
                            ? std::max(options.meet_fracs, static_cast<int>(pieces.size()))
                            : options.meet_fracs;
  reportMeetFracs(console, pieces.size(),
                  outputPath(settings, io::realizationFileName("Network_data.", 1)), meetFracs,
                  settings.parameterFile);
}

}  // namespace fracflow::generator
