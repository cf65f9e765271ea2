// Trace maps in GIS formats (shapefiles, GeoPackages and the other vector formats GDAL reads),
// through OGR's C interface.
#include <gdal.h>
#include <ogr_api.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "generator/trace_map.hpp"
#include "io/error.hpp"
#include "io/message_text.hpp"

namespace fracflow::generator {
namespace {

// These deleters let the unique_ptr aliases below release GDAL handles on every path out of
// readOgrTraceMap, including the Input errors thrown by fail.
struct DatasetClose {
  void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
struct FeatureDestroy {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
struct GeometryDestroy {
  void operator()(OGRGeometryH geometry) const { OGR_G_DestroyGeometry(geometry); }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetClose>;
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroy>;
using Geometry = std::unique_ptr<std::remove_pointer_t<OGRGeometryH>, GeometryDestroy>;

// GDAL's messages are kept off the terminal while the reader runs; the last one names the
// reason of a failure.
class QuietErrors {
 public:
  // Resetting the last error after pushing the quiet handler means lastMessage reports only
  // failures raised while this object lives; the destructor pops the handler even when fail
  // throws.
  QuietErrors() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~QuietErrors() { CPLPopErrorHandler(); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

  static std::string lastMessage() {
    const char* message = CPLGetLastErrorMsg();
    // An absent or empty GDAL message becomes "no reason given", so a failure text never ends in
    // empty parentheses.
    return message != nullptr && *message != '\0' ? io::printable(message) : "no reason given";
  }
};

[[noreturn]] void fail(const std::string& what) { throw Error(ErrorKind::Input, what); }

// The trace arrives by value with no vertices yet and is moved into the map only once it holds two
// distinct points. A vertex equal to the one before it is dropped, so (0,0), (0,0), (1,1) keeps
// two vertices and no edge has zero length.
void addLine(OGRGeometryH line, Trace trace, TraceMap& map) {
  const int count = OGR_G_GetPointCount(line);
  for (int i = 0; i < count; ++i) {
    const Point p{OGR_G_GetX(line, i), OGR_G_GetY(line, i)};
    if (!(std::isfinite(p.x) && std::isfinite(p.y)))
      fail(trace.where + ": a vertex is not a number");
    if (!trace.vertices.empty() && trace.vertices.back().x == p.x &&
        trace.vertices.back().y == p.y) {
      continue;
    }
    trace.vertices.push_back(p);
  }
  // count is the raw point count: (2,2), (2,2) has count 2 but one kept vertex, so it fails with
  // the "one vertex" text.
  if (trace.vertices.size() < 2) {
    fail(trace.where + ": a polyline with " + (count == 0 ? "no vertex" : "one vertex") +
         ": a trace needs two distinct points");
  }
  map.traces.push_back(std::move(trace));
}

}  // namespace

TraceMap readOgrTraceMap(const std::string& path, std::string_view layerName,
                         std::string_view permColumn) {
  GDALAllRegister();
  // quiet is declared before dataset, so on the way out the data set is closed while the quiet
  // handler is still pushed.
  const QuietErrors quiet;
  const Dataset dataset(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset) {
    fail(path + ": cannot read the trace map as a vector data set (" + QuietErrors::lastMessage() +
         ")");
  }
  const int layerCount = GDALDatasetGetLayerCount(dataset.get());
  OGRLayerH layer = nullptr;
  if (layerName.empty()) {
    if (layerCount == 0) fail(path + ": the data set holds no layer");
    layer = GDALDatasetGetLayer(dataset.get(), 0);
  } else {
    layer = GDALDatasetGetLayerByName(dataset.get(), std::string(layerName).c_str());
    if (layer == nullptr) {
      std::string names;
      for (int i = 0; i < layerCount; ++i) {
        names += (i == 0 ? "" : ", ") +
                 io::quotedToken(OGR_L_GetName(GDALDatasetGetLayer(dataset.get(), i)));
      }
      fail(path + ": no layer " + io::quotedToken(layerName) + "; the data set holds " +
           (layerCount == 0 ? std::string("no layer") : "the layers " + names));
    }
  }
  const std::string layerText = path + ": layer " + io::quotedToken(OGR_L_GetName(layer));
  // -1 marks that no permeability column was named; each trace's perm then stays empty.
  int permField = -1;
  if (!permColumn.empty()) {
    permField = OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), std::string(permColumn).c_str());
    if (permField < 0) fail(layerText + ": no field " + io::quotedToken(permColumn));
  }

  TraceMap map{path, {}};
  OGR_L_ResetReading(layer);
  // Each feature is destroyed at the end of its iteration; the loop stops when
  // OGR_L_GetNextFeature returns null.
  while (const Feature feature{OGR_L_GetNextFeature(layer)}) {
    const std::string where = path + ": feature " + std::to_string(OGR_F_GetFID(feature.get()));
    std::optional<double> perm;
    if (permField >= 0) {
      if (!OGR_F_IsFieldSetAndNotNull(feature.get(), permField)) {
        fail(where + ": no value in field " + io::quotedToken(permColumn));
      }
      perm = OGR_F_GetFieldAsDouble(feature.get(), permField);
      // The negated test also rejects NaN; infinite and non-positive values fail too, and the
      // message quotes the field's own text rather than the converted number.
      if (!(*perm > 0.0 && std::isfinite(*perm))) {
        fail(where + ": a permeability value must be above 0, found " +
             io::quotedToken(OGR_F_GetFieldAsString(feature.get(), permField)));
      }
    }
    // geometry belongs to the feature and is not freed here; linear is a new geometry, owned by
    // Geometry, in which curves are approximated by straight edges.
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
    if (geometry == nullptr) fail(where + ": no geometry");
    const Geometry linear{OGR_G_GetLinearGeometry(geometry, 0.0, nullptr)};
    if (!linear) fail(where + ": unreadable geometry (" + QuietErrors::lastMessage() + ")");
    // wkbFlatten drops the Z and M flags, so 3D lines are accepted; addLine keeps only X and Y.
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(linear.get()));
    if (type == wkbLineString) {
      addLine(linear.get(), {{}, perm, where}, map);
    } else if (type == wkbMultiLineString) {
      const int parts = OGR_G_GetGeometryCount(linear.get());
      for (int i = 0; i < parts; ++i) {
        // Parts are numbered from 1, e.g. "file: feature 7 part 2" for the second part.
        addLine(OGR_G_GetGeometryRef(linear.get(), i),
                {{}, perm, where + " part " + std::to_string(i + 1)}, map);
      }
    } else {
      fail(where + ": a " + io::printable(OGR_G_GetGeometryName(linear.get())) +
           " geometry, not a line: a trace map is a layer of lines");
    }
  }
  // This catches a layer with no features, or one whose multi-line features hold no parts.
  if (map.traces.empty()) fail(layerText + ": the layer holds no trace");
  return map;
}

}  // namespace fracflow::generator
