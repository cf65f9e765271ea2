// Collecting a study: the parameter file read and checked as a run does, the part records of
// the realizations a sequential run reaches, then console.txt, the side folder and the records
// removed, in that order, so that a collect stopped halfway can simply be run again.
#include "study/collect.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/run.hpp"
#include "app/vtk_files.hpp"
#include "core/exit_status.hpp"
#include "io/error.hpp"
#include "io/file_names.hpp"
#include "io/input_file.hpp"
#include "io/message_text.hpp"
#include "io/text_stream.hpp"
#include "options/parameter_file.hpp"
#include "options/study_checks.hpp"
#include "study/part_record.hpp"
#include "study/run_record.hpp"
#include "study/side_folder.hpp"
#include "study/study_commit.hpp"
#include "study/study_end.hpp"
#include "study/whole_file.hpp"

namespace fracflow::study {
namespace fs = std::filesystem;
namespace {

// The parameter file as the run reads and checks it before its first realization; nullopt
// (with the run's console message on diagnostics) when the run would refuse it with status 2.
std::optional<RunOptions> loadOptions(const fs::path& folder, std::string& digest,
                                      std::ostream& diagnostics) {
  const std::string name = (folder / options::kParameterFileName).string();
  const io::InputText input = io::readInputFile(name);
  if (!input.text) {
    throw Error(ErrorKind::Input,
                name + ": " + input.reason + " (" + std::string(options::kCannotOpenMessage) + ")");
  }
  const options::ParameterFile file = options::parseParameterFile(*input.text, name);
  if (const auto message = options::validationMessage(file)) {
    diagnostics << "fracflow: " << name << ": " << *message << '\n';
    return std::nullopt;
  }
  RunOptions runOptions = file.options;
  if (const auto refusal = options::studyValueRefusal(runOptions, name)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  options::deriveCellSizes(runOptions);
  if (const auto refusal = options::studySizeRefusal(runOptions, name)) {
    throw Error(ErrorKind::Input, *refusal);
  }
  digest = parameterDigest(*input.text);
  return runOptions;
}

// What the records say about the sequential run of realizations 1 ... records.size(): how it
// ends, by the rules of the running study, and what keeps it from being collected.
struct CollectPlan {
  int lastReached = 0;               // the last realization the sequential run starts
  StudyEnd end;                      // of realizations 1 ... lastReached
  std::vector<int> missing;          // reached, without a readable record
  std::vector<int> otherParameters;  // reached, recorded with another parameter file
  std::string options;               // the options of most records (resultOptions)
  std::vector<int> otherOptions;     // reached, recorded with other command-line options

  bool collectable() const {
    return missing.empty() && otherParameters.empty() && otherOptions.empty();
  }
};

// The options most records were made with (on a tie, those of the earliest realization).
std::string mostRecordedOptions(const std::vector<std::optional<PartRecord>>& records) {
  std::map<std::string, int> counts;
  for (const auto& record : records) {
    if (record) ++counts[record->options];
  }
  std::string most;
  int mostCount = 0;
  for (const auto& record : records) {
    if (record && counts[record->options] > mostCount) {
      most = record->options;
      mostCount = counts[record->options];
    }
  }
  return most;
}

CollectPlan planCollect(const std::vector<std::optional<PartRecord>>& records,
                        const std::string& digest) {
  CollectPlan plan;
  plan.options = mostRecordedOptions(records);
  for (std::size_t i = 0; i < records.size() && !plan.end.ended(); ++i) {
    const int number = static_cast<int>(i) + 1;
    plan.lastReached = number;
    const std::optional<PartRecord>& record = records[i];
    if (!record) {
      plan.missing.push_back(number);
    } else if (record->parameterDigest != digest) {
      plan.otherParameters.push_back(number);
    } else if (record->options != plan.options) {
      plan.otherOptions.push_back(number);
    } else {
      plan.end.add({number, record->end, record->reason, record->file});
    }
  }
  return plan;
}

// "2,5-7": ascending numbers with their runs joined, as sbatch --array takes them.
std::string rangesText(const std::vector<int>& numbers) { return io::numberRuns(numbers, ","); }

std::string realizationsText(const std::vector<int>& numbers) {
  return (numbers.size() == 1 ? "realization " : "realizations ") + rangesText(numbers);
}

std::string optionsText(const std::string& options) {
  return options.empty() ? "options not recorded (by an earlier fracflow)" : options;
}

// One line for each set of options that differs from the study's: the tasks that ran with it.
void explainOtherOptions(const CollectPlan& plan,
                         const std::vector<std::optional<PartRecord>>& records,
                         std::ostream& diagnostics) {
  std::map<std::string, std::vector<int>> byOptions;
  for (const int number : plan.otherOptions) {
    byOptions[records[static_cast<std::size_t>(number) - 1]->options].push_back(number);
  }
  for (const auto& [options, numbers] : byOptions) {
    diagnostics << "fracflow: " << realizationsText(numbers) << " ran with " << optionsText(options)
                << ", the others with " << optionsText(plan.options)
                << ": the tasks of one study must run with the same options\n";
  }
}

void adviseRerun(const std::vector<int>& numbers, std::ostream& diagnostics) {
  diagnostics << "fracflow: rerun " << realizationsText(numbers)
              << (numbers.size() == 1 ? " (array task " : " (array tasks ") << rangesText(numbers)
              << " of fracflow-array.sbatch with BLOCK=1; task (N-1)/BLOCK+1 runs realization N),"
                 " then collect again\n";
}

// Moves the result files of realizations first ... last out of folder into a fresh side
// folder, with the console section of each that has a record; returns the side folder, or
// nothing when no such realization left anything.
std::optional<fs::path> setAside(const fs::path& folder, int first, int last,
                                 const std::vector<std::optional<PartRecord>>& records) {
  std::optional<fs::path> side;
  auto sideFolder = [&]() -> const fs::path& {
    if (!side) {
      side = unusedSideFolder(folder);
      makeFolder(*side);
    }
    return *side;
  };
  for (int number = first; number <= last; ++number) {
    for (const std::string& name : resultFilesOf(folder, number)) {
      std::error_code error;
      fs::rename(folder / name, sideFolder() / name, error);
      if (error) {
        throw Error(ErrorKind::Output, (folder / name).string() + ": cannot move it to " +
                                           side->string() + " (" + error.message() + ")");
      }
    }
    if (const auto& record = records[static_cast<std::size_t>(number) - 1]) {
      writeWholeFile(sideFolder() / io::realizationFileName("console.", number), record->console);
    }
    // Its run record goes with its files: the study's record ends where the sequential run's
    // does.
    const fs::path runRecord = runRecordPath(folder, number);
    std::error_code error;
    if (fs::exists(fs::symlink_status(runRecord, error))) {
      const fs::path sideRecord = runRecordPath(sideFolder(), number);
      fs::create_directories(sideRecord.parent_path(), error);
      if (!error) fs::rename(runRecord, sideRecord, error);
      if (error) {
        throw Error(ErrorKind::Output, runRecord.string() + ": cannot move it to " +
                                           side->string() + " (" + error.message() + ")");
      }
    }
  }
  return side;
}

// The ParaView data sets and series files of a study, by kind.
struct VtkKind {
  io::RealizationFile dataSet;
  bool app::VtkDataSets::*has;
  std::vector<int> app::VtkSeries::*realizations;
};
constexpr VtkKind kVtkKinds[] = {
    {io::RealizationFile::NetworkVtk, &app::VtkDataSets::network, &app::VtkSeries::network},
    {io::RealizationFile::GridVtk, &app::VtkDataSets::grid, &app::VtkSeries::grid},
    {io::RealizationFile::ParticlesVtk, &app::VtkDataSets::particles, &app::VtkSeries::particles},
};

// Whether the tasks ran with --vtk: a series file is there.
bool hasVtkSeries(const fs::path& folder) {
  std::error_code error;
  for (const VtkKind& kind : kVtkKinds) {
    if (fs::exists(folder / io::seriesFileName(kind.dataSet), error)) return true;
  }
  return false;
}

// The data sets of the realization in folder.
app::VtkDataSets vtkDataSetsOf(const fs::path& folder, int number) {
  app::VtkDataSets dataSets;
  std::error_code error;
  for (const VtkKind& kind : kVtkKinds) {
    dataSets.*kind.has = fs::exists(folder / io::realizationFileName(kind.dataSet, number), error);
  }
  return dataSets;
}

// Each task wrote the ParaView series over its own realizations, a sequential run over every
// realization it ran to its end. A series file that no such realization belongs in goes to
// the side folder: only a realization after the early end wrote it.
void setSeriesAside(const fs::path& folder, const app::VtkSeries& series, const fs::path& side) {
  std::error_code error;
  for (const VtkKind& kind : kVtkKinds) {
    const std::string seriesFile = io::seriesFileName(kind.dataSet);
    const fs::path file = folder / seriesFile;
    if ((series.*kind.realizations).empty() && fs::exists(file, error)) {
      fs::rename(file, side / seriesFile, error);
      if (error) {
        throw Error(ErrorKind::Output, file.string() + ": cannot move it to " + side.string() +
                                           " (" + error.message() + ")");
      }
    }
  }
}

// The part records of realizations 1 ... runs (nullopt where there is none or it cannot be
// read: each of those named on diagnostics).
struct PartRecords {
  std::vector<std::optional<PartRecord>> records;
  std::vector<int> unreadable;
  bool any = false;  // a record, readable or not
};

PartRecords readPartRecords(const fs::path& folder, int runs, std::ostream& diagnostics) {
  PartRecords read;
  read.records.resize(static_cast<std::size_t>(runs));
  for (int number = 1; number <= runs; ++number) {
    std::optional<PartRecord>& record = read.records[static_cast<std::size_t>(number) - 1];
    try {
      record = readPartRecord(folder, number);
      read.any = read.any || record.has_value();
    } catch (const Error& error) {
      diagnostics << "fracflow: " << io::printable(error.what()) << '\n';
      read.unreadable.push_back(number);
      read.any = true;
    }
  }
  return read;
}

// Why the study cannot be collected, and which tasks to run again.
void explainRefusal(const CollectPlan& plan, const PartRecords& read, const fs::path& folder,
                    std::ostream& diagnostics) {
  std::vector<int> missing;
  for (const int number : plan.missing) {
    if (std::find(read.unreadable.begin(), read.unreadable.end(), number) ==
        read.unreadable.end()) {
      missing.push_back(number);
    }
  }
  if (!missing.empty()) {
    diagnostics << "fracflow: no part record of " << realizationsText(missing) << " in "
                << partsFolder(folder).string()
                << ": the array tasks that run them did not finish, or never ran\n";
  }
  if (!plan.otherParameters.empty()) {
    diagnostics << "fracflow: " << realizationsText(plan.otherParameters) << " ran with another "
                << options::kParameterFileName << " than the one in the study now\n";
  }
  explainOtherOptions(plan, read.records, diagnostics);
  std::vector<int> rerun = plan.missing;
  rerun.insert(rerun.end(), plan.otherParameters.begin(), plan.otherParameters.end());
  rerun.insert(rerun.end(), plan.otherOptions.begin(), plan.otherOptions.end());
  std::sort(rerun.begin(), rerun.end());
  adviseRerun(rerun, diagnostics);
  diagnostics << "fracflow: nothing collected; the study folder is unchanged\n";
}

// Leaves the folder as the sequential run of the plan does: console.txt, the notes, later
// realizations' files set aside, the ParaView series, the end line and the part records
// removed, in that order. Returns the exit status of the sequential run.
int assemble(const fs::path& studyFolder, const fs::path& folder, const CollectPlan& plan,
             const std::vector<std::optional<PartRecord>>& records, std::ostream& diagnostics) {
  const int runs = static_cast<int>(records.size());
  const fs::path consoleFile = folder / kConsoleFileName;
  std::ostringstream consoleText;
  io::TextStream console(consoleText);
  app::printBanner(console);
  // The tasks wrote the result files and the run records; the ParaView series are the study's.
  StudyCommit commit({console, diagnostics, studyFolder});
  const bool vtk = hasVtkSeries(folder);
  for (int number = 1; number <= plan.lastReached; ++number) {
    const PartRecord& record = *records[static_cast<std::size_t>(number) - 1];
    CommittedRealization realization{
        {number, record.end, record.reason, record.file}, record.console, record.diagnostics};
    if (vtk && record.end == app::RealizationEnd::Completed) {
      realization.vtk = vtkDataSetsOf(folder, number);
    }
    commit.add(realization);
  }
  console.flush();
  writeWholeFile(consoleFile, consoleText.str());
  std::optional<fs::path> side;
  if (plan.end.ended() && plan.lastReached < runs) {
    side = setAside(folder, plan.lastReached + 1, runs, records);
    if (side && vtk) setSeriesAside(folder, commit.series(), *side);
  }
  const int status = commit.finish();
  if (side) {
    diagnostics << "fracflow: realization " << plan.lastReached
                << " ended the run: the files of the later realizations, which the array ran"
                   " anyway, are in "
                << side->string() << '\n';
  }
  std::error_code error;
  fs::remove_all(partsFolder(folder), error);
  if (error) {
    diagnostics << "fracflow: " << partsFolder(folder).string()
                << ": cannot remove the part records (" << error.message()
                << "); remove the folder before the next array run\n";
  }
  if (plan.lastReached > 0) {
    diagnostics << "fracflow: collected realizations 1 to " << plan.lastReached << " of " << runs
                << " into " << consoleFile.string() << '\n';
  } else {
    diagnostics << "fracflow: the study has no realization (numberruns " << runs
                << "): " << consoleFile.string() << " holds the banner\n";
  }
  return status;
}

}  // namespace

int collectStudy(const fs::path& studyFolder, std::ostream& diagnostics) {
  const fs::path folder = studyFolder.empty() ? fs::path(".") : studyFolder;
  std::string digest;
  const std::optional<RunOptions> runOptions = loadOptions(folder, digest, diagnostics);
  if (!runOptions) {
    diagnostics << "fracflow: nothing collected\n";
    return kExitBadInput;
  }
  const int runs = runOptions->numberruns;
  const PartRecords read = readPartRecords(folder, runs, diagnostics);
  const fs::path consoleFile = folder / kConsoleFileName;
  if (runs > 0 && !read.any && fs::exists(consoleFile)) {
    diagnostics << "fracflow: " << partsFolder(folder).string()
                << " holds no part record: the study was collected already into "
                << consoleFile.string()
                << " (run the array again to collect anew); nothing changed\n";
    return kExitNotCollected;
  }
  const CollectPlan plan = planCollect(read.records, digest);
  if (!plan.collectable()) {
    explainRefusal(plan, read, folder, diagnostics);
    return kExitNotCollected;
  }
  return assemble(studyFolder, folder, plan, read.records, diagnostics);
}

}  // namespace fracflow::study
