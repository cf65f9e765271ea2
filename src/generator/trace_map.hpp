// A fracture trace map as read from a file: traces as polylines in map coordinates, each with
// the place in the file it came from, for messages.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/line_segment.hpp"

namespace fracflow::generator {

struct Trace {
  std::vector<Point> vertices;  // at least two, no two in a row the same
  std::optional<double> perm;   // from the permeability column, when one was named
  std::string where;            // "file:line" (text) or "file: feature N" (a layer)
};

struct TraceMap {
  std::string file;
  std::vector<Trace> traces;
};

// The text formats, told apart by their first line that holds anything:
// - CSV with commas: straight traces x0,y0,x1,y1 (without a header, or with a header naming
//   START_X,START_Y,END_X,END_Y, X0,Y0,X1,Y1 or X1,Y1,X2,Y2, in any letter case and order,
//   other columns ignored), or polyline vertices id,x,y grouped by id in order (a header
//   naming PT_X,PT_Y or X,Y and an id column FID or ID, or no header and three columns);
// - anything else: one trace a line as x y x y ... separated by blanks or tabs.
// Lines end in LF, CRLF or CR; empty lines and lines starting with '#' after the first are
// skipped in the blank-separated form. permColumn (empty: none) names a CSV column holding
// each trace's permeability value. A bad line raises an Input error "file:line: ...".
TraceMap parseTraceText(std::string_view text, std::string_view fileName,
                        std::string_view permColumn);

// A reader of vector data sets (path, layer, permeability field), such as readOgrTraceMap.
using VectorMapReader = std::function<TraceMap(const std::string& path, std::string_view layer,
                                               std::string_view permColumn)>;

// Reads a trace map file: a text file (.csv, .txt, .tsv, .dat or no extension) through
// parseTraceText, anything else (a shapefile, a GeoPackage) through readVector, which reads the
// line layer named by layer, or the first layer when layer is empty.
TraceMap readTraceMap(const std::string& path, std::string_view layer, std::string_view permColumn,
                      const VectorMapReader& readVector);

// A vector data set through GDAL's OGR: every LineString, and every part of a
// MultiLineString, of the layer's features is a trace (a curve is read as its points). Built
// into the library fracflow_ogr, which only fracgen and the tests link, so that fracflow does
// not load GDAL.
TraceMap readOgrTraceMap(const std::string& path, std::string_view layer,
                         std::string_view permColumn);

}  // namespace fracflow::generator
