// The study's scheduler: which realizations run, when each is committed, and the one place
// where the text of every realization reaches standard output and standard error.
#include "study/study_run.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/phase_timings.hpp"
#include "app/realization.hpp"
#include "io/error.hpp"
#include "io/file_names.hpp"
#include "io/input_file.hpp"
#include "options/parameter_file.hpp"
#include "study/part_record.hpp"
#include "study/progress_line.hpp"
#include "study/staging.hpp"
#include "study/transcript.hpp"

namespace fracflow::study {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often the run hands the console on and redraws the progress line: the console reaches
// its reader within this time of being printed, in one write however many lines came.
constexpr auto kTick = std::chrono::milliseconds(250);

// Realizations may finish ahead of the earliest unfinished one by at most this many times the
// jobs: a bound on the staged files and transcripts waiting for their turn.
constexpr int kLookaheadPerJob = 2;

// Wakes the run's thread when a realization finishes.
struct FinishSignal {
  std::mutex mutex;
  std::condition_variable wake;
  long finishedCount = 0;
};

// One realization from its start to its commit.
struct Slot {
  explicit Slot(int realizationNumber) : number(realizationNumber) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() {
    if (thread.joinable()) thread.join();
  }

  int number;
  fs::path staging;             // empty: it writes straight into the study folder
  bool overlapMethods = false;  // its grid flow on a second thread, for a core left idle
  Transcript transcript;
  TranscriptBuffer consoleBuffer{transcript, Channel::Console};
  TranscriptBuffer diagnosticsBuffer{transcript, Channel::Diagnostics};
  std::ostream consoleStream{&consoleBuffer};
  std::ostream diagnosticsStream{&diagnosticsBuffer};
  app::PhaseTimings timings;
  app::RealizationResult result;
  std::exception_ptr error;
  bool finished = false;           // under FinishSignal::mutex
  std::string console;             // every console byte handed on so far
  std::string diagnostics;         // every diagnostics byte handed on so far
  std::string pendingDiagnostics;  // diagnostics after their last line break, not handed on yet
  std::thread thread;
};

// The realization's thread: runs it into its folder and transcript, then says it is done.
void runSlot(const RunOptions& options, const app::RunSetup& setup, bool keepTables, Slot& slot,
             FinishSignal& signal) {
  {
    // Every write goes to the transcript at once, so that the run can hand it on while the
    // realization goes on.
    io::TextStream console(slot.consoleStream, {}, 0);
    slot.timings.start();
    const app::RealizationSetup realization{slot.number,
                                            console,
                                            slot.diagnosticsStream,
                                            setup.folder,
                                            slot.staging.empty() ? setup.folder : slot.staging,
                                            setup.timingReport != nullptr ? &slot.timings : nullptr,
                                            keepTables,
                                            setup.solver,
                                            setup.temporaries,
                                            slot.overlapMethods};
    try {
      slot.result = app::runRealization(options, realization);
    } catch (...) {
      slot.error = std::current_exception();
    }
    slot.timings.finish();
  }
  {
    const std::lock_guard lock(signal.mutex);
    slot.finished = true;
    ++signal.finishedCount;
  }
  signal.wake.notify_one();
}

// What ended the run in a realization, in a few words, and the file to read: the condition
// that opens the realization's explanation, then the file that records it.
std::string endCondition(int number, const app::RealizationResult& result, const fs::path& folder) {
  const app::RunEnd& end = result.runEnd;
  return "realization " + std::to_string(number) + " ended it: " + end.condition + " (see " +
         (folder / io::realizationFileName(end.record, number)).string() + ")";
}

class StudyRun {
 public:
  StudyRun(const app::RunSetup& setup, const RunOptions& options, app::RealizationRange range)
      : setup_(setup),
        options_(options),
        range_(range),
        jobs_(std::clamp(setup.jobs, 1, std::max(range.last - range.first + 1, 1))),
        keepTables_(setup.writeVtk),
        next_(range.first),
        head_(range.first),
        start_(Clock::now()) {
    if (setup.realizations) {
      const std::string parameterFile = (setup.folder / options::kParameterFileName).string();
      parameterDigest_ = parameterDigest(io::readInputFile(parameterFile).text.value_or(""));
    }
  }
  StudyRun(const StudyRun&) = delete;
  StudyRun& operator=(const StudyRun&) = delete;

  // Every thread stops before anything it writes to goes; what no commit took is removed.
  ~StudyRun() {
    for (auto& [number, slot] : slots_) {
      if (slot->thread.joinable()) slot->thread.join();
      if (!slot->staging.empty()) removeStagingFolder(slot->staging, setup_.temporaries);
    }
    clearProgress();
  }

  int run();

 private:
  bool mayLaunch();
  void launch();
  bool finished(const Slot& slot);
  void handOn(Slot& slot, bool final);
  void handOnDiagnostics(Slot& slot, bool whole);
  app::RealizationEnd commit(Slot& slot);
  [[noreturn]] void rethrowAsInStudyFolder(const Slot& slot, const fs::path& staged);
  void writeEndLine(int status);
  void drawProgress();
  void clearProgress();
  fs::path folderOrDot() const { return setup_.folder.empty() ? fs::path(".") : setup_.folder; }

  const app::RunSetup& setup_;
  const RunOptions& options_;
  const app::RealizationRange range_;
  const int jobs_;
  const bool keepTables_;
  int next_;  // the next realization to start
  int head_;  // the earliest realization not committed
  bool stopped_ = false;
  bool stagingFailed_ = false;
  FinishSignal signal_;
  long seenFinished_ = 0;
  std::map<int, std::unique_ptr<Slot>> slots_;  // started, not committed
  app::VtkSeries vtkSeries_;
  std::vector<int> skipped_;
  std::string endReason_;
  int endedIn_ = 0;
  std::string parameterDigest_;  // of the parameter file, for the part records of a range
  Clock::time_point start_;
  std::string progressShown_;  // the progress line on the terminal, empty when none
};

int StudyRun::run() {
  int status = app::kExitSuccess;
  // The banner first, before any progress line.
  setup_.console.flushThrough();
  while (head_ <= range_.last && !stopped_) {
    while (mayLaunch()) launch();
    drawProgress();
    {
      std::unique_lock lock(signal_.mutex);
      signal_.wake.wait_for(lock, kTick, [this] { return signal_.finishedCount != seenFinished_; });
      seenFinished_ = signal_.finishedCount;
    }
    for (auto it = slots_.find(head_); it != slots_.end() && it->first == head_;
         it = slots_.find(head_)) {
      Slot& slot = *it->second;
      if (!finished(slot)) {
        handOn(slot, false);
        break;
      }
      const app::RealizationEnd end = commit(slot);
      slots_.erase(it);
      ++head_;
      if (end == app::RealizationEnd::Skipped) status = app::kExitRunIncomplete;
      if (end == app::RealizationEnd::RunEnded) {
        status = app::kExitRunIncomplete;
        stopped_ = true;
        break;
      }
    }
    setup_.console.flushThrough();
    drawProgress();
  }
  clearProgress();
  writeEndLine(status);
  return status;
}

bool StudyRun::finished(const Slot& slot) {
  const std::lock_guard lock(signal_.mutex);
  return slot.finished;
}

bool StudyRun::mayLaunch() {
  if (stopped_ || next_ > range_.last) return false;
  if (next_ == head_) return true;  // every realization before it is committed
  if (stagingFailed_ || next_ >= head_ + kLookaheadPerJob * jobs_) return false;
  int busy = 0;
  const std::lock_guard lock(signal_.mutex);
  for (const auto& [number, slot] : slots_) {
    // A finished realization holds its tables until its commit when the ParaView files need
    // them: it counts as one of the jobs until then.
    if (!slot->finished || keepTables_) ++busy;
  }
  return busy < jobs_;
}

void StudyRun::launch() {
  auto slot = std::make_unique<Slot>(next_);
  if (next_ != head_) {
    std::string reason;
    const std::optional<fs::path> staging =
        createStagingFolder(setup_.folder, next_, setup_.temporaries, &reason);
    if (!staging) {
      // Then each realization runs in place when its turn comes, one after another.
      stagingFailed_ = true;
      clearProgress();
      setup_.console.flushThrough();
      setup_.diagnostics << "fracflow: cannot make a staging folder in " << folderOrDot().string()
                         << " (" << reason << "); the realizations run one after another\n";
      return;
    }
    slot->staging = *staging;
  }
  // When fewer realizations are left to start than there are jobs, a core would stay idle:
  // the realization then runs its grid flow beside its DFN flow on a second thread.
  slot->overlapMethods = setup_.jobs > 1 && range_.last - next_ + 1 < setup_.jobs;
  Slot& started = *slot;
  slots_.emplace(next_, std::move(slot));
  ++next_;
  started.thread = std::thread(runSlot, std::cref(options_), std::cref(setup_), keepTables_,
                               std::ref(started), std::ref(signal_));
}

void StudyRun::handOn(Slot& slot, bool final) {
  for (Piece& piece : slot.transcript.take()) {
    if (piece.channel == Channel::Diagnostics) {
      slot.pendingDiagnostics += piece.text;
      handOnDiagnostics(slot, false);
      continue;
    }
    handOnDiagnostics(slot, true);
    clearProgress();
    setup_.console.write(piece.text);
    slot.console += piece.text;
  }
  if (final) handOnDiagnostics(slot, true);
}

// Diagnostics go on whole lines at a time (all of them when whole), so that a path of a
// staged file is never split before it is named as in the study folder.
void StudyRun::handOnDiagnostics(Slot& slot, bool whole) {
  const std::size_t lineEnd = slot.pendingDiagnostics.rfind('\n');
  const std::size_t size =
      whole ? slot.pendingDiagnostics.size() : (lineEnd == std::string::npos ? 0 : lineEnd + 1);
  if (size == 0) return;
  std::string text = slot.pendingDiagnostics.substr(0, size);
  slot.pendingDiagnostics.erase(0, size);
  if (!slot.staging.empty()) text = asInStudyFolder(std::move(text), slot.staging, setup_.folder);
  clearProgress();
  setup_.console.flushThrough();
  setup_.diagnostics << text;
  setup_.diagnostics.flush();
  slot.diagnostics += text;
}

app::RealizationEnd StudyRun::commit(Slot& slot) {
  handOn(slot, true);
  const fs::path staged = slot.staging;
  if (!staged.empty()) {
    commitStagingFolder(staged, setup_.folder, setup_.temporaries);
    slot.staging.clear();
  }
  if (slot.error) rethrowAsInStudyFolder(slot, staged);
  const app::RealizationResult& result = slot.result;

  // Realization slot.number is committed here, in realization order: its console text is
  // slot.console, its diagnostics slot.diagnostics, how it ended result.end (and
  // result.runEnd).

  if (setup_.writeVtk && result.end == app::RealizationEnd::Completed) {
    app::writeRealizationVtk(folderOrDot(), slot.number, result, options_, vtkSeries_,
                             setup_.temporaries);
  }
  if (setup_.timingReport != nullptr) {
    // After the console lines of the realization, when both go to one terminal.
    clearProgress();
    setup_.console.flushThrough();
    io::TextStream report(*setup_.timingReport);
    app::writeTimingReport(report, slot.timings, app::SolverIterations{result.minres, result.bicg},
                           slot.number);
    report.flush();
    setup_.timingReport->flush();
  }
  if (setup_.realizations) {
    // A run of part of the study leaves the record of each realization for --collect, once
    // its files are in place.
    writePartRecord(folderOrDot(),
                    {slot.number, result.end, parameterDigest_, slot.console, slot.diagnostics},
                    setup_.temporaries);
  }
  if (result.end == app::RealizationEnd::Skipped) skipped_.push_back(slot.number);
  if (result.end != app::RealizationEnd::RunEnded && setup_.temporaries != nullptr) {
    setup_.temporaries->realizationCompleted(slot.number);
  }
  if (result.end == app::RealizationEnd::RunEnded) {
    endedIn_ = slot.number;
    endReason_ = endCondition(slot.number, result, setup_.folder);
  }
  return result.end;
}

void StudyRun::rethrowAsInStudyFolder(const Slot& slot, const fs::path& staged) {
  auto named = [&](const char* what) {
    return staged.empty() ? std::string(what) : asInStudyFolder(what, staged, setup_.folder);
  };
  try {
    std::rethrow_exception(slot.error);
  } catch (const Error& error) {
    throw Error(error.kind(), named(error.what()));
  } catch (const std::exception& error) {
    throw Error(ErrorKind::Output, named(error.what()));
  }
}

// One line at the end of a run that did not complete, after everything else: why.
void StudyRun::writeEndLine(int status) {
  if (status == app::kExitSuccess) return;
  std::string line = "fracflow: the run did not complete: ";
  if (endedIn_ != 0) {
    line += endReason_;
  } else if (skipped_.size() == 1) {
    line += "realization " + std::to_string(skipped_.front()) +
            " was skipped, its network data file " +
            (setup_.folder /
             io::realizationFileName(io::RealizationFile::NetworkData, skipped_.front()))
                .string() +
            " could not be read (see above)";
  } else {
    line += "realizations";
    for (std::size_t i = 0; i < skipped_.size(); ++i) {
      line += (i == 0 ? " " : ", ") + std::to_string(skipped_[i]);
    }
    line += " were skipped, their network data files could not be read (see above)";
  }
  setup_.console.flushThrough();
  setup_.diagnostics << line << '\n';
  setup_.diagnostics.flush();
}

void StudyRun::drawProgress() {
  if (!setup_.showProgress || stopped_) return;
  Progress progress;
  progress.done = head_ - range_.first;
  progress.total = range_.last - range_.first + 1;
  {
    const std::lock_guard lock(signal_.mutex);
    for (const auto& [number, slot] : slots_) progress.running += slot->finished ? 0 : 1;
  }
  progress.elapsedSeconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const std::string text = progressText(progress);
  if (text == progressShown_) return;
  setup_.diagnostics << "\r\x1b[K" << text;
  setup_.diagnostics.flush();
  progressShown_ = text;
}

void StudyRun::clearProgress() {
  if (progressShown_.empty()) return;
  setup_.diagnostics << "\r\x1b[K";
  setup_.diagnostics.flush();
  progressShown_.clear();
}

}  // namespace

int runStudy(const app::RunSetup& setup) {
  const app::RunStart start = app::startRun(setup);
  if (!start.options) return start.exitStatus;
  StudyRun run(setup, *start.options, start.range);
  return run.run();
}

}  // namespace fracflow::study
