// Reading trace maps written as text: CSV of straight traces or of polyline vertices, and one
// trace a line as blank-separated x y pairs.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "generator/trace_map.hpp"
#include "io/error.hpp"
#include "io/input_file.hpp"
#include "io/message_text.hpp"

namespace fracflow::generator {
namespace {

// A view into the text given to parseTraceText, which must outlive it. It carries a 1-based line
// number for messages.
struct TextLine {
  std::string_view text;
  int number = 0;
};

// The lines of text, ended by LF, CRLF or CR.
std::vector<TextLine> splitLines(std::string_view text) {
  // Counts CRLF as one break and a lone CR as a break. For example, "a\r\nb\rc" gives a (1), b
  // (2), c (3). A final break adds no empty line, and empty text gives no lines.
  std::vector<TextLine> lines;
  int number = 1;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back({text.substr(begin, i - begin), number++});
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < text.size()) lines.push_back({text.substr(begin), number});
  return lines;
}

// CR and LF are not blanks here, because lines are already split.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Runs to i == size so the last field is pushed. "a,,b" gives three fields with an empty middle
// one, and an empty line gives one empty field. Quotes are not treated specially.
std::vector<std::string_view> splitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == separator) {
      fields.push_back(trim(line.substr(begin, i - begin)));
      begin = i + 1;
    }
  }
  return fields;
}

// Runs of blanks collapse, so no empty token is produced.
std::vector<std::string_view> splitBlanks(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > begin) tokens.push_back(line.substr(begin, i - begin));
  }
  return tokens;
}

// from_chars does not take a leading '+', so one is stripped first. Empty tokens, trailing text
// ("1.5m"), out-of-range values and inf or nan are all rejected. "+" alone becomes empty and
// fails.
std::optional<double> parseNumber(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (token.empty() || error != std::errc() || end != token.data() + token.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Drops one leading '#', trims, and upper-cases ASCII letters only. For example, "# x0 " becomes
// "X0". This makes header and extension matching case-insensitive.
std::string upper(std::string_view name) {
  std::string out(name);
  if (!out.empty() && out.front() == '#') out.erase(0, 1);
  out = std::string(trim(out));
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

class LineReader {
 public:
  explicit LineReader(std::string_view fileName) : file_(fileName) {}

  // Every message takes the form "file:line: what".
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw Error(ErrorKind::Input, file_ + ":" + std::to_string(line) + ": " + what);
  }
  std::string where(int line) const { return file_ + ":" + std::to_string(line); }

  // Returns the value or throws. The column name is added only when one is given; blank-separated
  // files pass none.
  double number(const TextLine& line, std::string_view token, std::string_view column) const {
    if (const auto value = parseNumber(token)) return *value;
    std::string what = "unreadable number " + io::quotedToken(token);
    if (!column.empty()) what += " in column " + std::string(column);
    fail(line.number, what);
  }

 private:
  std::string file_;
};

// Adds a vertex unless it repeats the one before.
void addVertex(Trace& trace, Point p) {
  // Uses exact equality and compares only with the previous vertex. A point repeated later in the
  // same trace is kept.
  if (!trace.vertices.empty() && trace.vertices.back().x == p.x && trace.vertices.back().y == p.y) {
    return;
  }
  trace.vertices.push_back(p);
}

// The column of the first of names present in the header, if any.
std::optional<std::size_t> findColumn(const std::vector<std::string>& header,
                                      std::initializer_list<std::string_view> names) {
  // Names are tried in the order given, and the first one present wins. For example, a header with
  // both PT_X and X uses PT_X; within the header, the leftmost match is taken.
  for (const std::string_view name : names) {
    const auto it = std::find(header.begin(), header.end(), name);
    if (it != header.end()) return static_cast<std::size_t>(it - header.begin());
  }
  return std::nullopt;
}

// For straight traces, columns holds four indexes. For polylines it holds id, x, y, and names
// holds the matching labels for messages.
struct CsvLayout {
  bool polyline = false;
  std::vector<std::size_t> columns;  // x0 y0 x1 y1, or id x y
  std::vector<std::string> names;    // for messages
  std::optional<std::size_t> perm;
};

CsvLayout headerLayout(const std::vector<std::string>& header, const LineReader& reader,
                       const TextLine& line, std::string_view permColumn) {
  CsvLayout layout;
  // Groups are tried in order. A header X0,Y0,X1,Y1 matches the second group. X1,Y1,X2,Y2 lacks
  // X0, so it skips the second group and matches the third.
  static constexpr std::array<std::array<std::string_view, 4>, 4> kStraight{{
      {"START_X", "START_Y", "END_X", "END_Y"},
      {"X0", "Y0", "X1", "Y1"},
      {"X1", "Y1", "X2", "Y2"},
      {"XSTART", "YSTART", "XEND", "YEND"},
  }};
  for (const auto& names : kStraight) {
    std::vector<std::size_t> columns;
    for (const std::string_view name : names) {
      // A group counts only if all four names are present. A partial match is discarded.
      if (const auto c = findColumn(header, {name})) columns.push_back(*c);
    }
    if (columns.size() == 4) {
      layout.columns = columns;
      layout.names.assign(names.begin(), names.end());
      break;
    }
  }
  // Only when no straight group matched does the header have to describe polyline vertices.
  if (layout.columns.empty()) {
    const auto x = findColumn(header, {"PT_X", "X"});
    const auto y = findColumn(header, {"PT_Y", "Y"});
    const auto id = findColumn(header, {"FID", "ID", "TRACE", "TRACE_ID"});
    if (!x || !y) {
      reader.fail(line.number,
                  "the header names no trace coordinates: expected START_X,START_Y,END_X,END_Y "
                  "(or X0,Y0,X1,Y1) for straight traces, or an id column FID with PT_X,PT_Y for "
                  "polyline vertices");
    }
    if (!id) reader.fail(line.number, "the header names PT_X and PT_Y but no id column (FID)");
    layout.polyline = true;
    layout.columns = {*id, *x, *y};
    // Labels come from the header, already upper-cased.
    layout.names = {header[*id], header[*x], header[*y]};
  }
  if (!permColumn.empty()) {
    // The requested name goes through upper() as the header did, so "perm" matches a column named
    // PERM.
    layout.perm = findColumn(header, {upper(permColumn)});
    if (!layout.perm) {
      reader.fail(line.number, "no column " + io::quotedToken(permColumn) + " in the header");
    }
  }
  return layout;
}

TraceMap parseCsv(const std::vector<TextLine>& lines, std::size_t first, const LineReader& reader,
                  TraceMap map, std::string_view permColumn) {
  // The first non-blank line is a header if any field fails to parse. An empty field counts too,
  // so "1,2,,4" is taken as a header.
  const std::vector<std::string_view> firstFields = splitFields(lines[first].text, ',');
  bool header = false;
  for (const std::string_view field : firstFields) {
    if (!parseNumber(field)) header = true;
  }
  CsvLayout layout;
  if (header) {
    std::vector<std::string> names;
    for (const std::string_view field : firstFields) names.push_back(upper(field));
    layout = headerLayout(names, reader, lines[first], permColumn);
    // If the header was the last line, no rows are read and readTraceMap reports an empty file.
    ++first;
  } else {
    if (!permColumn.empty()) {
      reader.fail(lines[first].number,
                  "no header line, so no column " + io::quotedToken(permColumn));
    }
    // Without a header, the field count of the first line decides the layout. Later lines need
    // only at least that many fields.
    if (firstFields.size() == 4) {
      layout.columns = {0, 1, 2, 3};
      layout.names = {"x0", "y0", "x1", "y1"};
    } else if (firstFields.size() == 3) {
      layout.polyline = true;
      layout.columns = {0, 1, 2};
      layout.names = {"id", "x", "y"};
    } else {
      reader.fail(lines[first].number,
                  "expected 4 numbers x0,y0,x1,y1 (a straight trace) or 3, id,x,y (a vertex), "
                  "found " +
                      std::to_string(firstFields.size()) +
                      " fields; name the columns in a header line");
    }
  }
  // needed is one past the highest column used. Extra fields on a row are ignored.
  std::size_t needed = *std::max_element(layout.columns.begin(), layout.columns.end()) + 1;
  if (layout.perm) needed = std::max(needed, *layout.perm + 1);

  // Remembers where each polyline id first appeared, so a trace whose rows are split apart is
  // caught.
  std::map<std::string, int, std::less<>> startedAt;  // polyline id -> its first line
  std::string currentId;
  int currentLine = 0;
  // Checks the trace just ended. currentLine 0 means no polyline has begun yet.
  auto finishPolyline = [&]() {
    if (currentLine == 0) return;
    if (map.traces.back().vertices.size() < 2) {
      reader.fail(currentLine, "trace " + io::quotedToken(currentId) +
                                   " has one vertex: a trace needs two distinct points");
    }
  };
  for (std::size_t i = first; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    // Blank lines are skipped and do not end a polyline.
    if (trim(line.text).empty()) continue;
    const std::vector<std::string_view> fields = splitFields(line.text, ',');
    if (fields.size() < needed) {
      reader.fail(line.number, "expected at least " + std::to_string(needed) + " fields, found " +
                                   std::to_string(fields.size()));
    }
    std::vector<double> values;
    // In a polyline, column 0 is the id, which stays text and is not parsed.
    for (std::size_t k = layout.polyline ? 1 : 0; k < layout.columns.size(); ++k) {
      values.push_back(reader.number(line, fields[layout.columns[k]], layout.names[k]));
    }
    std::optional<double> perm;
    if (layout.perm) {
      perm = reader.number(line, fields[*layout.perm], permColumn);
      // Zero and negative values fail. Non-finite ones were already refused by number().
      if (!(*perm > 0.0)) {
        reader.fail(line.number, "a permeability value must be above 0, found " +
                                     io::quotedToken(fields[*layout.perm]));
      }
    }
    if (!layout.polyline) {
      // Each row is one trace, labelled "file:line".
      Trace trace{{}, perm, reader.where(line.number)};
      addVertex(trace, {values[0], values[1]});
      addVertex(trace, {values[2], values[3]});
      if (trace.vertices.size() < 2) {
        reader.fail(line.number, "a trace of zero length: both ends are the same point");
      }
      map.traces.push_back(std::move(trace));
      continue;
    }
    const std::string_view id = fields[layout.columns[0]];
    // Ids are compared as trimmed text, so "1" and "01" are different traces.
    if (currentLine == 0 || id != currentId) {
      finishPolyline();
      // An id seen earlier that returns after another id is an error, not a new trace.
      const auto [seen, isNew] = startedAt.try_emplace(std::string(id), line.number);
      if (!isNew) {
        reader.fail(line.number, "the vertices of trace " + io::quotedToken(id) +
                                     " are not together: the trace began at line " +
                                     std::to_string(seen->second));
      }
      currentId = std::string(id);
      currentLine = line.number;
      // A polyline's permeability comes from its first row. Later rows' values are checked but not
      // used.
      map.traces.push_back({{}, perm, reader.where(line.number)});
    }
    // Two rows with the same point count once, so they can end in the one-vertex error.
    addVertex(map.traces.back(), {values[0], values[1]});
  }
  // The last polyline has no following id change, so it is checked here.
  finishPolyline();
  return map;
}

TraceMap parseBlankSeparated(const std::vector<TextLine>& lines, std::size_t first,
                             const LineReader& reader, TraceMap map) {
  for (std::size_t i = first; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const std::vector<std::string_view> tokens = splitBlanks(line.text);
    // A line whose first token starts with '#' is a comment. A '#' later on a line is read as a
    // number and fails.
    if (tokens.empty() || tokens.front().front() == '#') continue;
    if (tokens.size() % 2 != 0) {
      reader.fail(line.number, "an odd count of coordinates (" + std::to_string(tokens.size()) +
                                   "): a trace is x y pairs");
    }
    Trace trace{{}, std::nullopt, reader.where(line.number)};
    for (std::size_t k = 0; k < tokens.size(); k += 2) {
      addVertex(trace,
                {reader.number(line, tokens[k], ""), reader.number(line, tokens[k + 1], "")});
    }
    // Counted after repeated points are dropped. For example, "1 1 1 1" fails here.
    if (trace.vertices.size() < 2) {
      reader.fail(line.number, "a polyline with one vertex: a trace needs two distinct points");
    }
    map.traces.push_back(std::move(trace));
  }
  return map;
}

// The extension is compared case-insensitively. A file with no extension is read as text, and any
// other extension goes to the vector reader.
bool isTextFile(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  extension = upper(extension);
  return extension.empty() || extension == ".CSV" || extension == ".TXT" || extension == ".TSV" ||
         extension == ".DAT";
}

}  // namespace

TraceMap parseTraceText(std::string_view text, std::string_view fileName,
                        std::string_view permColumn) {
  // The mark is removed first so that it cannot become part of the first field or token.
  if (text.substr(0, io::kByteOrderMark.size()) == io::kByteOrderMark) {
    text.remove_prefix(io::kByteOrderMark.size());
  }
  const LineReader reader(fileName);
  TraceMap map{std::string(fileName), {}};
  const std::vector<TextLine> lines = splitLines(text);
  std::size_t first = 0;
  while (first < lines.size() && trim(lines[first].text).empty()) ++first;
  // A file of only blank lines holds no trace.
  if (first == lines.size()) {
    throw Error(ErrorKind::Input, std::string(fileName) + ": the file holds no trace");
  }
  // Only the first non-blank line decides the format. If it is "0 0 1 1", a later line with commas
  // fails as unreadable numbers.
  if (lines[first].text.find(',') != std::string_view::npos) {
    return parseCsv(lines, first, reader, std::move(map), permColumn);
  }
  if (!permColumn.empty()) {
    reader.fail(lines[first].number,
                "a file of blank-separated x y pairs has no column " + io::quotedToken(permColumn));
  }
  return parseBlankSeparated(lines, first, reader, std::move(map));
}

TraceMap readTraceMap(const std::string& path, std::string_view layer, std::string_view permColumn,
                      const VectorMapReader& readVector) {
  // The layer and column are passed on to readVector unchecked.
  if (!isTextFile(path)) return readVector(path, layer, permColumn);
  if (!layer.empty()) {
    throw Error(ErrorKind::Input,
                path + ": a text file has no layers (--layer " + io::printable(layer) + ")");
  }
  const io::InputText input = io::readInputFile(path);
  if (!input.text) {
    throw Error(ErrorKind::Input, path + ": cannot read the trace map (" + input.reason + ")");
  }
  TraceMap map = parseTraceText(*input.text, path, permColumn);
  // Catches files whose lines are all headers or comments, such as a CSV with only a header.
  if (map.traces.empty()) throw Error(ErrorKind::Input, path + ": the file holds no trace");
  return map;
}

}  // namespace fracflow::generator
