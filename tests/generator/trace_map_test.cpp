/*
 * Checks parseTraceText, which reads a trace map text into a TraceMap. It must accept straight
 * traces with or without a header, polyline vertices grouped by id and blank-separated coordinate
 * lines, each with LF, CRLF or CR line breaks. Bad input must raise an Input error whose message
 * begins with the file name and, where there is one, the line number. Results are compared through
 * verticesOf against literal coordinate tables.
 */
#include "generator/trace_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "io/error.hpp"

namespace fracflow::generator {
namespace {

using Vertices = std::vector<std::vector<std::pair<double, double>>>;

// Reduces each trace to plain coordinate pairs so the whole map compares with one EXPECT_EQ
// against a case's table.
Vertices verticesOf(const TraceMap& map) {
  Vertices out;
  for (const Trace& t : map.traces) {
    out.emplace_back();
    for (const Point& p : t.vertices) out.back().push_back({p.x, p.y});
  }
  return out;
}

// Replaces every "\n" of text with the line break given.
std::string withBreaks(std::string text, const std::string& lineBreak) {
  std::string out;
  for (const char c : text) {
    // Each LF is replaced, so passing "\r\n" gives CRLF text and "\r" gives old-style CR-only
    // text.
    if (c == '\n') {
      out += lineBreak;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

TEST(TraceMapText, ReadsEachFormatWithAnyLineEnding) {
  const Vertices straight = {{{1, 2}, {3, 4}}, {{-5.5, 6e2}, {7, 8}}};
  const Vertices polylines = {{{1, 2}, {3, 4}, {5, 6}}, {{7, 8}, {9, 10}}};
  struct Case {
    const char* name;
    std::string text;
    Vertices traces;
  };
  // The first polyline case repeats vertex 3,4 on consecutive lines and still expects three
  // vertices, so a repeated vertex is dropped. In the last case each line is one polyline, the
  // blank line gives no trace and the trailing tab adds no field.
  const Case cases[] = {
      {"straight, no header", "1,2,3,4\n-5.5,6e2,7,8\n", straight},
      {"straight, header with FID", "FID,START_X,START_Y,END_X,END_Y\n0,1,2,3,4\n1,-5.5,6e2,7,8\n",
       straight},
      {"straight, header in another order", "end_y,end_x,start_y,start_x\n4,3,2,1\n8,7,6e2,-5.5\n",
       straight},
      {"straight, x1 y1 x2 y2 and blank fields around",
       "x1, y1, x2, y2\n 1, 2 ,3,4\n-5.5,6e2,7,8\n", straight},
      {"polyline vertices with a # header",
       "#FID, PT_X, PT_Y\n147,1,2\n147,3,4\n147,3,4\n147,5,6\n12,7,8\n12,9,10\n", polylines},
      {"polyline vertices without header", "1,1,2\n1,3,4\n1,5,6\n2,7,8\n2,9,10\n", polylines},
      {"blank-separated pairs with tabs", "1\t2\t3\t4\t5\t6\t\n\n7 8   9 10\n", polylines},
  };
  for (const Case& c : cases) {
    // Every format is read with all three line endings, and each must give the same traces.
    for (const std::string lineBreak : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(std::string(c.name) + (lineBreak == "\r"   ? " (CR)"
                                          : lineBreak == "\n" ? " (LF)"
                                                              : " (CRLF)"));
      // An empty permeability column name reads no permeability.
      const TraceMap map = parseTraceText(withBreaks(c.text, lineBreak), "map.csv", "");
      EXPECT_EQ(verticesOf(map), c.traces);
    }
  }
}

TEST(TraceMapText, ReadsAPermeabilityColumn) {
  // The header says "Perm" and the requested name is "perm", so the column lookup must ignore
  // case, as the lowercase header of the reordering case also requires.
  const TraceMap map = parseTraceText("FID,X0,Y0,X1,Y1,Perm\n0,1,2,3,4,2.5\n", "m.csv", "perm");
  ASSERT_EQ(map.traces.size(), 1u);
  EXPECT_EQ(map.traces[0].perm, 2.5);
  EXPECT_EQ(map.traces[0].where, "m.csv:2");
}

TEST(TraceMapText, BadInputNamesTheFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string permColumn;
    std::string message;
  };
  // Line numbers must survive CR-only breaks, as the odd-count case shows, and an empty file has
  // no line to name, so its message carries the file name alone.
  const Case cases[] = {
      {"an unreadable number", "FID,START_X,START_Y,END_X,END_Y\n0,1,2,3,4\n1,1,2,3,4O\n", "",
       "m.csv:3: unreadable number '4O' in column END_Y"},
      {"a polyline with one vertex", "1 2 3 4\n5 6\n", "",
       "m.csv:2: a polyline with one vertex: a trace needs two distinct points"},
      {"a polyline whose vertices are all one point", "1 2 1 2\n", "",
       "m.csv:1: a polyline with one vertex: a trace needs two distinct points"},
      {"an odd count of coordinates", "1 2 3 4\r5 6 7\r", "",
       "m.csv:2: an odd count of coordinates (3): a trace is x y pairs"},
      {"a CSV polyline with one vertex", "#FID, PT_X, PT_Y\n1,0,0\n1,1,1\n2,5,5\n3,1,1\n3,2,2\n",
       "", "m.csv:4: trace '2' has one vertex: a trace needs two distinct points"},
      {"vertices of a trace apart", "#FID, PT_X, PT_Y\n1,0,0\n1,1,1\n2,5,5\n2,6,6\n1,2,2\n", "",
       "m.csv:6: the vertices of trace '1' are not together: the trace began at line 2"},
      {"a straight trace of zero length", "1,2,3,4\n5,6,5,6\n", "",
       "m.csv:2: a trace of zero length: both ends are the same point"},
      {"too few fields", "1,2,3,4\n5,6,7\n", "", "m.csv:2: expected at least 4 fields, found 3"},
      {"five numbers without a header", "0,1,2,3,4\n", "",
       "m.csv:1: expected 4 numbers x0,y0,x1,y1 (a straight trace) or 3, id,x,y (a vertex), found "
       "5 "
       "fields; name the columns in a header line"},
      {"a header without coordinates", "A,B,C,D\n1,2,3,4\n", "",
       "m.csv:1: the header names no trace coordinates: expected START_X,START_Y,END_X,END_Y (or "
       "X0,Y0,X1,Y1) for straight traces, or an id column FID with PT_X,PT_Y for polyline "
       "vertices"},
      {"an unknown permeability column", "X0,Y0,X1,Y1\n1,2,3,4\n", "k",
       "m.csv:1: no column 'k' in the header"},
      {"a permeability of 0", "X0,Y0,X1,Y1,K\n1,2,3,4,0\n", "k",
       "m.csv:2: a permeability value must be above 0, found '0'"},
      {"an empty file", "\n\n", "", "m.csv: the file holds no trace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A try/catch rather than EXPECT_ERROR, so the test reads the Error's kind and its exact
    // what() text itself.
    try {
      parseTraceText(c.text, "m.csv", c.permColumn);
      // Reached only when the bad text was accepted without throwing.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), ErrorKind::Input);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace fracflow::generator
