/*
 * Builds per-realization file names from a prefix, the realization number padded to four
 * characters, and an extension. Each RealizationFile maps to a prefix and to an extension through
 * two switches, and the enum overload of realizationFileName joins the two through the prefix
 * overload. seriesFileName reuses the prefix with "pvd" in place of the number and extension.
 */
#include "io/file_names.hpp"

#include "io/number_format.hpp"

namespace fracflow::io {
namespace {

// Txt breaks out to the shared fallback, so any value outside the four enumerators also gets
// ".txt".
std::string_view extensionText(Extension extension) {
  switch (extension) {
    case Extension::Bln:
      return ".bln";
    case Extension::Vtu:
      return ".vtu";
    case Extension::Vti:
      return ".vti";
    case Extension::Txt:
      break;
  }
  return ".txt";
}

}  // namespace

std::string realizationFileName(std::string_view prefix, int realizationNumber,
                                Extension extension) {
  std::string name(prefix);
  // The magnitude is negated as a long long, so the most negative int does not overflow; for -5,
  // digits is "5".
  std::string digits = formatInteger(
      realizationNumber < 0 ? -static_cast<long long>(realizationNumber) : realizationNumber);
  // As printf's "%04d": at least four digits, the sign counting towards the width.
  const std::size_t width = realizationNumber < 0 ? 3 : 4;
  if (realizationNumber < 0) name.push_back('-');
  // For 7 this gives "0007"; for -5 it gives "-", two zeros and "5", so "-005" is four characters
  // like %04d; longer numbers are never cut, so 12345 stays "12345".
  if (digits.size() < width) name.append(width - digits.size(), '0');
  name += digits;
  name += extensionText(extension);
  return name;
}

}  // namespace fracflow::io

namespace fracflow::io {

std::string_view filePrefix(RealizationFile file) {
  switch (file) {
    case RealizationFile::NetworkData:
      return "Network_data.";
    case RealizationFile::Fractures:
      return "Fractures.";
    case RealizationFile::Segments:
      return "Segments.";
    case RealizationFile::DfnMatrix:
      return "a.";
    case RealizationFile::DfnRhs:
      return "b.";
    case RealizationFile::NoConDfn:
      return "NoConDFN.";
    case RealizationFile::Backbone:
      return "Backbone.";
    case RealizationFile::DfnHeads:
      return "dfnhead.";
    case RealizationFile::FlowData:
      return "FlowData.";
    case RealizationFile::DfnFlow:
      return "DFN_flow.";
    case RealizationFile::LastLocations:
      return "Particles_last_location.";
    case RealizationFile::DfnCurve:
      return "DFN_bcrv.";
    case RealizationFile::GridMatrix:
      return "ag.";
    case RealizationFile::GridRhs:
      return "bg.";
    case RealizationFile::NoConGrid:
      return "NoConGrd.";
    case RealizationFile::GridHeads:
      return "grdhead.";
    case RealizationFile::GridFlow:
      return "Grd_flow.";
    case RealizationFile::GridCurve:
      return "Grd_bcrv.";
    case RealizationFile::NetworkVtk:
      return "Network.";
    case RealizationFile::GridVtk:
      return "Grid.";
    case RealizationFile::ParticlesVtk:
      return "Particles.";
    case RealizationFile::Budget:
      return "Budget.";
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return "?";
}

Extension fileExtension(RealizationFile file) {
  switch (file) {
    case RealizationFile::Fractures:
    case RealizationFile::Segments:
    case RealizationFile::Backbone:
      return Extension::Bln;
    case RealizationFile::NetworkVtk:
    case RealizationFile::ParticlesVtk:
      return Extension::Vtu;
    case RealizationFile::GridVtk:
      return Extension::Vti;
    // Every file without a plot or ParaView form, NetworkData included, gets ".txt".
    default:
      return Extension::Txt;
  }
}

std::string realizationFileName(RealizationFile file, int realizationNumber) {
  return realizationFileName(filePrefix(file), realizationNumber, fileExtension(file));
}

// The prefix's trailing dot joins "pvd" directly, so Budget gives "Budget.pvd".
std::string seriesFileName(RealizationFile file) { return std::string(filePrefix(file)) + "pvd"; }

}  // namespace fracflow::io
