// The realization loop of fracgen.
#include "generator/generator_run.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "generator/network_file.hpp"
#include "generator/network_law.hpp"
#include "io/error.hpp"
#include "io/file_names.hpp"
#include "options/parameter_file.hpp"

namespace fracflow::generator {
namespace {

// Pieces at most this fraction of domainL long are tiny to the simulator, which removes
// or joins them in its tiny-segment pass.
constexpr double kTinyFraction = 1e-5;

}  // namespace

// Two failure paths: the file cannot be read, with readParameterFile's reason in parentheses, or
// it reads but validationMessage finds a value to refuse. Both raise Input errors prefixed with
// the path.
RunOptions loadOptions(const std::string& path) {
  std::string reason;
  std::optional<options::ParameterFile> file = options::readParameterFile(path, &reason);
  if (!file) {
    throw Error(ErrorKind::Input,
                path + ": " + std::string(options::kCannotOpenMessage) + " (" + reason + ")");
  }
  if (const auto message = options::validationMessage(*file)) {
    throw Error(ErrorKind::Input, path + ": " + std::string(*message));
  }
  return file->options;
}

// Joins through std::filesystem so that the separator fits the platform; a name that is absolute
// stays absolute after the join.
std::string outputPath(const GeneratorSettings& settings, const std::string& name) {
  if (settings.outputDir.empty()) return name;
  return (std::filesystem::path(settings.outputDir) / name).string();
}

// The error_code overload of create_directories does not throw, and an existing directory is not
// an error. A path that exists as a regular file reports an error, raised here as an Output error.
void createOutputFolder(const GeneratorSettings& settings) {
  if (settings.outputDir.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(settings.outputDir, error);
  if (error) {
    throw Error(ErrorKind::Output,
                settings.outputDir + ": cannot create the output folder (" + error.message() + ")");
  }
}

void reportNetworkFile(io::TextStream& console, const std::string& name, int count,
                       std::string_view what, const std::vector<Piece>& pieces,
                       const NetworkLaw& law, std::size_t doubled) {
  std::size_t tiny = 0;
  for (const Piece& piece : pieces) {
    // Example: with domainL 100, a piece of length 0.001 or less counts as tiny.
    if (segmentLength(piece.segment) <= kTinyFraction * law.domainL) ++tiny;
  }
  console.write(name, ": ", count, " ", what, ", ", pieces.size(), " pieces, segment density ",
                pieceDensity(pieces, law));
  if (tiny > 0) {
    console.write(", ", tiny, tiny == 1 ? " tiny piece" : " tiny pieces",
                  " (at most 1e-5 domainL)");
  }
  if (doubled > 0) {
    console.write(", ", doubled, doubled == 1 ? " piece" : " pieces",
                  " of two fractures through the same two points written once");
  }
  console.line();
  // Flushed after each file, so the line appears before the next realization is drawn.
  console.flushThrough();
}

void reportMeetFracs(io::TextStream& console, std::size_t largest, const std::string& largestFile,
                     int meetFracs, const std::string& parameterFile) {
  console.line("Largest piece count: ", largest, " (", largestFile,
               "); set meet_fracs (line 13) to ", largest, " to read every piece");
  // Both sides are widened to long long, so a negative meetFracs compares as smaller; a plain
  // int-to-size_t comparison would turn it into a huge unsigned value.
  if (static_cast<long long>(meetFracs) < static_cast<long long>(largest)) {
    console.line("meet_fracs is ", meetFracs, " in ", parameterFile,
                 ": fracflow reads only the first ", meetFracs, " pieces of a file");
  } else {
    console.line("meet_fracs is ", meetFracs, " in ", parameterFile,
                 ": fracflow reads every piece");
  }
}

void runGenerator(const GeneratorSettings& settings, io::TextStream& console,
                  const ProgressReport& progress, io::TemporaryFiles* temporaries) {
  // The options and the law are built before the folder is made, so an invalid parameter file
  // leaves no new folder behind.
  const RunOptions options = loadOptions(settings.parameterFile);
  const NetworkLaw law = makeNetworkLaw(options, settings.parameterFile);
  createOutputFolder(settings);
  // The folder is already created at this point, but no file is written.
  if (options.numberruns < 1) {
    console.line("numberruns is ", options.numberruns, ": there is no network to write");
    return;
  }

  if (temporaries != nullptr) temporaries->planRealizations(1, options.numberruns);
  std::size_t largest = 0;
  std::string largestFile;
  for (int k = 1; k <= options.numberruns; ++k) {
    const std::string name = outputPath(settings, io::realizationFileName("Network_data.", k));
    ProgressReport step;
    // step stays empty when progress is empty, so the later "if (step)" tests mean "progress
    // given". The lambda holds name by reference and is used only within this iteration.
    if (progress) step = [&](std::string_view text) { progress(name + ": " + std::string(text)); };
    const GeneratedNetwork network = generateNetwork(law, settings.seed, k, step);
    if (step) step("writing " + std::to_string(network.pieces.size()) + " pieces");
    writeNetworkFile({name, temporaries}, network.pieces);
    // Called only after writeNetworkFile returns; a failed write throws before reaching it.
    if (temporaries != nullptr) temporaries->realizationCompleted(k);
    if (progress) progress("");

    reportNetworkFile(console, name, network.fractureCount, "fractures", network.pieces, law,
                      network.doubledPieces);
    // k == 1 sets largestFile even when the first network has no pieces; the strict > keeps the
    // earlier file on a tie.
    if (k == 1 || network.pieces.size() > largest) {
      largest = network.pieces.size();
      largestFile = name;
    }
  }
  reportMeetFracs(console, largest, largestFile, options.meet_fracs, settings.parameterFile);
}

}  // namespace fracflow::generator
