// The command line of fracgen: which parameter file, where the network files go, and the
// base seed of the draws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fracflow::generator {

// Lists the options parseCommandLine accepts. Every valued option except --window also takes the
// "--name=value" form, which the text does not show.
inline constexpr std::string_view kUsage =
    "usage: fracgen [--seed N] [--output-dir DIR] [PARAMETER_FILE]\n"
    "       fracgen --traces FILE [--window X0 Y0 WIDTH HEIGHT] [--snap DISTANCE]\n"
    "               [--perm VALUE | --perm-column NAME] [--layer NAME] [--set-domain]\n"
    "               [--seed N] [--output-dir DIR] [PARAMETER_FILE]\n"
    "       fracgen --help | --version\n"
    "\n"
    "Draws one fracture network per realization of PARAMETER_FILE (default\n"
    "Data_and_OutputOptions.txt): fractures of the three sets (lines 16-38) until the\n"
    "fracture length inside the domain per unit area reaches fracDen (line 14), clipped\n"
    "to the domain and split where they cross. Writes Network_data.0001.txt ...\n"
    "Network_data.NNNN.txt for numberruns (line 12) realizations, one piece per line\n"
    "(x1 y1 x2 y2 perm), and prints for each file its fractures and pieces and the\n"
    "meet_fracs (line 13) that reads every piece.\n"
    "\n"
    "With --traces, the networks are those of a fracture trace map instead: FILE is a\n"
    "CSV of straight traces (x0,y0,x1,y1, with or without a header such as\n"
    "FID,START_X,START_Y,END_X,END_Y) or of polyline vertices (#FID, PT_X, PT_Y), a text\n"
    "file of one trace a line (x y x y ... separated by blanks or tabs), or a line layer\n"
    "of a shapefile, GeoPackage or other vector file GDAL reads. The map is cut to the\n"
    "window, moved so that the window's lower-left corner is (0, 0), snapped and split\n"
    "where traces cross. domainL and domainW (lines 1 and 2) must be the window's width\n"
    "and height. Every realization has the same pieces; their permeability values are\n"
    "drawn per trace from set 1 (perMean1, perDev1) unless --perm or --perm-column.\n"
    "\n"
    "  --seed N          base seed, a whole number from 0 to 2^64 - 1 (default 0); the\n"
    "                    network of realization k depends only on N, k and the file\n"
    "  --output-dir DIR  write the network files into DIR (created if missing; default:\n"
    "                    the working directory)\n"
    "  --traces FILE     the trace map\n"
    "  --window X0 Y0 WIDTH HEIGHT\n"
    "                    the window of the map, in map units (default: the bounding box\n"
    "                    of all traces)\n"
    "  --snap DISTANCE   snapping tolerance in map units (default: 1e-3 times the longer\n"
    "                    side of the window; 0 snaps nothing): a trace end that stops\n"
    "                    short of, or runs past, another trace by at most this much is\n"
    "                    moved onto it, and trace ends this close become one point\n"
    "  --perm VALUE      one permeability value for every trace\n"
    "  --perm-column NAME\n"
    "                    each trace's permeability value from this column (CSV header)\n"
    "                    or field (layer)\n"
    "  --layer NAME      the layer of a vector file (default: its first layer)\n"
    "  --set-domain      write the window's width and height into lines 1 and 2 of\n"
    "                    PARAMETER_FILE (and meet_fracs, line 13, when it is lower than\n"
    "                    the piece count) instead of refusing a file that disagrees\n"
    "\n"
    "exit status: 0 every file was written; 1 a file could not be written; 2 the\n"
    "parameter file or the trace map is missing, malformed or invalid, or the command\n"
    "line is wrong (then no network file is written).\n";

// Filled by parseCommandLine; a member left at its default means the option was absent. help and
// version are set even when other arguments follow, and a wrong argument still fails the whole
// parse.
struct GeneratorSettings {
  // Used when no positional argument is given; a second positional argument is an error.
  std::string parameterFile = "Data_and_OutputOptions.txt";
  // outputPath then returns the bare name, and createOutputFolder does nothing.
  std::string outputDir;  // empty: the working directory
  // Combined with the realization number to seed each network's draws.
  std::uint64_t seed = 0;
  // A trace map instead of the drawn population (empty: none).
  std::string traces;
  // After parsing, width and height are positive; x0 and y0 are any finite numbers.
  std::optional<std::array<double, 4>> window;  // x0, y0, width, height in map units
  // Empty when not given; when set it is 0 or more.
  std::optional<double> snap;
  // When set it is above 0, and permColumn is then empty.
  std::optional<double> perm;
  // The parser rejects an empty value, so an empty string here always means the option was absent.
  std::string permColumn;
  std::string layer;
  // Like the other trace options, accepted only together with traces.
  bool setDomain = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. A wrong command line raises an Input error
// whose message says what was wrong.
GeneratorSettings parseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace fracflow::generator
