// VTK XML file parts.
#include "vtk/xml_writer.hpp"

#include <cstddef>

#include "io/check.hpp"

namespace fracflow::vtk {
namespace {

// Values are separated by spaces, and a newline follows every perLine-th value and the last one.
// For example, five values with perLine 2 give the lines "a b", "c d" and "e". An empty vector
// writes nothing.
template <typename Value>
void writeValues(io::OutputFile& file, const std::vector<Value>& values, std::size_t perLine) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    file.write(values[k]);
    file.write((k + 1) % perLine == 0 || k + 1 == values.size() ? '\n' : ' ');
  }
}

// The type name comes from which vector the variant holds; anything that is neither double nor
// int32 is named UInt8.
std::string_view typeName(const DataArray& array) {
  if (std::holds_alternative<std::vector<double>>(array.values)) return "Float64";
  if (std::holds_alternative<std::vector<std::int32_t>>(array.values)) return "Int32";
  return "UInt8";
}

}  // namespace

// The declaration and the opening VTKFile tag are written as soon as the object is constructed.
// Every value written later uses the round-trip number format.
XmlFile::XmlFile(const io::OutputTarget& target, std::string_view dataSetType)
    : file_(target, io::NumberFormat::roundTrip()) {
  file_.line("<?xml version=\"1.0\"?>");
  file_.line("<VTKFile type=\"", dataSetType,
             "\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">");
}

void XmlFile::indent(int depth) {
  // Indentation is two spaces per level of depth.
  file_.write(std::string(static_cast<std::size_t>(2 * depth), ' '));
}

void XmlFile::open(int depth, std::string_view tag, std::string_view attributes) {
  indent(depth);
  // The space before the attributes is written only when there are attributes, so open(2, "Piece")
  // gives "    <Piece>".
  file_.line("<", tag, attributes.empty() ? "" : " ", attributes, ">");
}

void XmlFile::close(int depth, std::string_view tag) {
  indent(depth);
  file_.line("</", tag, ">");
}

void XmlFile::emptyElement(int depth, std::string_view tag, std::string_view attributes) {
  indent(depth);
  file_.line("<", tag, " ", attributes, "/>");
}

void XmlFile::dataArray(int depth, const DataArray& array, int valuesPerLine) {
  // Components must be positive and must divide the value count, so that with one tuple to a line
  // every line holds a whole tuple.
  FRACFLOW_CHECK(array.components > 0 &&
                 array.valueCount() % static_cast<std::size_t>(array.components) == 0);
  indent(depth);
  file_.write("<DataArray type=\"", typeName(array), "\"");
  // Name is left out when it is empty, and NumberOfComponents is left out when it is 1.
  if (!array.name.empty()) file_.write(" Name=\"", escapeAttribute(array.name), "\"");
  if (array.components != 1) file_.write(" NumberOfComponents=\"", array.components, "\"");
  file_.line(" format=\"ascii\">");
  const auto perLine =
      static_cast<std::size_t>(valuesPerLine > 0 ? valuesPerLine : array.components);
  // std::visit calls writeValues with whichever vector the variant holds.
  std::visit([&](const auto& values) { writeValues(file_, values, perLine); }, array.values);
  // The closing DataArray tag goes on its own line at the opening tag's depth.
  close(depth, "DataArray");
}

// finish must come last, after every element has been closed, because it writes the closing
// VTKFile tag and then closes the file.
void XmlFile::finish() {
  file_.line("</VTKFile>");
  file_.close();
}

// Each character is checked in turn: the five that XML reserves are replaced by their entities,
// and every other character is copied unchanged. For example, a"b becomes a&quot;b.
std::string escapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace fracflow::vtk
