// Recognising result files by their names: those of io::RealizationFile (a prefix, four
// digits and the family's extension) and the ParaView series files.
#include "app/earlier_results.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include "io/file_names.hpp"

namespace fracflow::app {
namespace {

using io::RealizationFile;

// Each entry pairs a file kind with a test of whether this run's options write it.
struct ResultFamily {
  RealizationFile file;
  bool (*written)(const RunOptions&, ExtraFiles);  // whether this run writes the family
};

// The non-convergence families are never predicted as written, so an old NoCon file is always
// listed as staying.
bool never(const RunOptions&, ExtraFiles) { return false; }

// Every family a realization writes; the non-convergence files only when a solve fails, the
// ParaView files only with --vtk, the budget only with --budget.
constexpr std::array<ResultFamily, 21> kFamilies = {{
    {RealizationFile::Fractures,
     [](const RunOptions& o, ExtraFiles) { return o.ntwrk == Switch::On; }},
    {RealizationFile::Segments,
     [](const RunOptions& o, ExtraFiles) { return o.ntwrk == Switch::On; }},
    {RealizationFile::DfnMatrix,
     [](const RunOptions& o, ExtraFiles) {
       // Each DFN family also needs dfncp, since the DFN flow runs only with it.
       return o.dfncp == Switch::On && o.dfnfl == Switch::On;
     }},
    {RealizationFile::DfnRhs,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.dfnfl == Switch::On;
     }},
    {RealizationFile::Backbone,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.bbone == Switch::On;
     }},
    {RealizationFile::DfnHeads,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.dfndt == Switch::On;
     }},
    {RealizationFile::FlowData,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.dfndt == Switch::On;
     }},
    {RealizationFile::DfnFlow,
     [](const RunOptions& o, ExtraFiles) { return o.dfncp == Switch::On; }},
    {RealizationFile::LastLocations,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.dfntr == Switch::On;
     }},
    {RealizationFile::DfnCurve,
     [](const RunOptions& o, ExtraFiles) {
       return o.dfncp == Switch::On && o.dfntr == Switch::On;
     }},
    {RealizationFile::GridMatrix,
     [](const RunOptions& o, ExtraFiles) {
       // Each grid family also needs grdcp.
       return o.grdcp == Switch::On && o.grdfl == Switch::On;
     }},
    {RealizationFile::GridRhs,
     [](const RunOptions& o, ExtraFiles) {
       return o.grdcp == Switch::On && o.grdfl == Switch::On;
     }},
    {RealizationFile::GridHeads,
     [](const RunOptions& o, ExtraFiles) {
       return o.grdcp == Switch::On && o.grddt == Switch::On;
     }},
    {RealizationFile::GridFlow,
     [](const RunOptions& o, ExtraFiles) { return o.grdcp == Switch::On; }},
    {RealizationFile::GridCurve,
     [](const RunOptions& o, ExtraFiles) {
       return o.grdcp == Switch::On && o.grdtr == Switch::On;
     }},
    {RealizationFile::NoConDfn, never},
    {RealizationFile::NoConGrid, never},
    {RealizationFile::NetworkVtk, [](const RunOptions&, ExtraFiles extra) { return extra.vtk; }},
    {RealizationFile::GridVtk,
     [](const RunOptions& o, ExtraFiles extra) { return extra.vtk && o.grdcp == Switch::On; }},
    {RealizationFile::ParticlesVtk,
     [](const RunOptions& o, ExtraFiles extra) {
       // The particle file needs the DFN tracking, dfntr, as well as --vtk.
       return extra.vtk && o.dfncp == Switch::On && o.dfntr == Switch::On;
     }},
    {RealizationFile::Budget, [](const RunOptions&, ExtraFiles extra) { return extra.budget; }},
}};

// The realization number of a result file name of the family, or 0.
int realizationOf(std::string_view name, const ResultFamily& family) {
  // A name of the family is its prefix followed by exactly four digits. For the prefix plus "0012"
  // plus the extension, the loop gives 12, and the rebuilt name matches.
  constexpr std::size_t kDigits = 4;
  const std::string_view prefix = io::filePrefix(family.file);
  // A name that is too short or has another prefix is not of this family.
  if (name.size() < prefix.size() + kDigits || name.substr(0, prefix.size()) != prefix) return 0;
  int number = 0;
  for (const char c : name.substr(prefix.size(), kDigits)) {
    // Any non-digit rejects the name. "0000" parses to 0, which is also the "not a result" value,
    // so it is never recognised.
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  // The extension and nothing else after the digits.
  return name == io::realizationFileName(family.file, number) ? number : 0;
}

constexpr std::size_t kNamesShown = 6;

// The first six names are listed, then the last after an ellipsis. Eight names give "8 files (n1,
// ..., n6, ... n8)", and the seventh is not shown.
std::string listed(const std::vector<std::string>& names) {
  std::string text = std::to_string(names.size()) + (names.size() == 1 ? " file (" : " files (");
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (names.size() > kNamesShown) text += ", ... " + names.back();
  return text + ")";
}

}  // namespace

std::optional<std::string> earlierResultsNote(const RunOptions& options, ExtraFiles extra,
                                              const std::filesystem::path& folder,
                                              const std::optional<RealizationRange>& range) {
  std::vector<std::string> replaced;
  std::vector<std::string> staying;
  // A series file is rewritten only if at least one realization runs: a non-empty range, or
  // numberruns of at least 1.
  const bool anyRealization = range ? range->first <= range->last : options.numberruns >= 1;
  std::error_code error;
  // An error opening or reading the folder ends the scan quietly, and the files seen before it
  // still count.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const ResultFamily& family : kFamilies) {
      // A ParaView series is written again with the first file of its family.
      if (name == io::seriesFileName(family.file)) {
        const bool rewritten = anyRealization && family.written(options, extra);
        (rewritten ? replaced : staying).push_back(name);
        break;
      }
      const int number = realizationOf(name, family);
      // A name that is not of this family goes on to the next family; a name of no family is
      // ignored.
      if (number == 0) continue;
      const bool inStudy = number <= options.numberruns;
      const bool inRange = !range || (number >= range->first && number <= range->last);
      // A file of the study outside this task's range belongs to another task, so it is listed in
      // neither group.
      if (inStudy && !inRange) break;
      // A file numbered beyond numberruns, or of a family this run does not write, goes to the
      // staying list.
      const bool rewritten = inStudy && inRange && family.written(options, extra);
      (rewritten ? replaced : staying).push_back(name);
      break;
    }
  }
  if (replaced.empty() && staying.empty()) return std::nullopt;
  // Sorting makes the note independent of the order in which the directory lists its files.
  std::sort(replaced.begin(), replaced.end());
  std::sort(staying.begin(), staying.end());
  std::string note = "result files of an earlier run are in this folder";
  if (!replaced.empty()) {
    note += "\n  replaced when their realization writes them: " + listed(replaced);
  }
  if (!staying.empty()) {
    note += "\n  left as they are, not results of this run: " + listed(staying);
  }
  return note;
}

}  // namespace fracflow::app
