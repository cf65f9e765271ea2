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
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/phase_timings.hpp"
#include "app/realization.hpp"
#include "app/realization_log.hpp"
#include "io/error.hpp"
#include "io/file_names.hpp"
#include "io/input_file.hpp"
#include "io/pending_renames.hpp"
#include "options/parameter_file.hpp"
#include "study/part_record.hpp"
#include "study/progress_line.hpp"
#include "study/run_record.hpp"
#include "study/study_commit.hpp"

namespace fracflow::study {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often the run hands the console on and redraws the progress line: the console reaches
// its reader within this time of being printed, in one write however many lines came.
constexpr auto kTick = std::chrono::milliseconds(250);

// Realizations may finish ahead of the earliest unfinished one by at most this many times the
// jobs: a bound on the files and logs waiting for their turn.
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
  bool ahead = false;           // started while an earlier realization was unfinished
  io::PendingRenames renames;   // ahead: its files' renames, carried out at its commit
  bool overlapMethods = false;  // its grid flow on a second thread, for a core left idle
  app::RealizationLog log;      // its console text and notes, handed on by the run's thread
  app::PhaseTimings timings;
  app::RealizationResult result;
  std::exception_ptr error;
  bool finished = false;    // under FinishSignal::mutex
  std::string console;      // every console byte handed on so far
  std::string diagnostics;  // every diagnostics byte handed on so far
  std::thread thread;
};

// The realization's thread: runs it into the study folder and its log, then says it is done.
void runSlot(const RunOptions& options, const app::RunSetup& setup, bool keepTables, Slot& slot,
             FinishSignal& signal) {
  {
    // Every write goes to the log at once, so that the run can hand it on while the
    // realization goes on.
    slot.timings.start();
    const app::RealizationSetup realization{slot.number,
                                            slot.log.console(),
                                            slot.log.diagnostics(),
                                            setup.folder,
                                            setup.folder,
                                            setup.wantsTimings() ? &slot.timings : nullptr,
                                            keepTables,
                                            setup.solver,
                                            setup.temporaries,
                                            slot.overlapMethods,
                                            slot.ahead ? &slot.renames : nullptr,
                                            setup.writeBudget};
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

// How a realization ended, for the run record: when it did not complete, the condition in a
// few words (for an early end, the one its explanation opens with) and the file to read.
RealizationRecord recordOf(int number, const app::RealizationResult& result) {
  RealizationRecord record{number, result.end, {}, {}};
  io::RealizationFile file = io::RealizationFile::NetworkData;
  if (result.end == app::RealizationEnd::Skipped) {
    record.reason = "its network data file could not be read";
  } else if (result.end == app::RealizationEnd::RunEnded) {
    record.reason = result.runEnd.condition;
    file = result.runEnd.record;
  } else {
    return record;
  }
  record.file = io::realizationFileName(file, number);
  return record;
}

// The commit of the running study: its console and notes as they come, every file in the
// study folder, the records of each realization (with --realizations, the part records too).
CommitSetup commitSetup(const app::RunSetup& setup) {
  CommitSetup commit{setup.console, setup.diagnostics, setup.folder};
  commit.timingReport = setup.timingReport;
  commit.timingJson = setup.timingJson;
  commit.writeRunRecords = true;
  if (setup.realizations) {
    const std::string parameterFile = (setup.folder / options::kParameterFileName).string();
    commit.parts = PartRecordStamp{
        parameterDigest(io::readInputFile(parameterFile).text.value_or("")), resultOptions(setup)};
  }
  commit.seriesAfterEach = true;
  commit.temporaries = setup.temporaries;
  return commit;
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
        commit_(commitSetup(setup)),
        start_(Clock::now()) {
    clearRunRecords(folderOrDot(), range.first, range.last);
  }
  StudyRun(const StudyRun&) = delete;
  StudyRun& operator=(const StudyRun&) = delete;

  // Every thread stops before anything it writes to goes; the files no commit took are removed.
  ~StudyRun() {
    for (auto& [number, slot] : slots_) {
      if (slot->thread.joinable()) slot->thread.join();
      slot->renames.discard(setup_.temporaries);
    }
    clearProgress();
  }

  int run();

 private:
  bool mayLaunch();
  void launch();
  bool finished(const Slot& slot);
  void handOn(Slot& slot);
  app::RealizationEnd commit(Slot& slot);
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
  bool openDiagnosticsLine_ = false;  // the last diagnostics handed on ended inside a line
  FinishSignal signal_;
  long seenFinished_ = 0;
  std::map<int, std::unique_ptr<Slot>> slots_;  // started, not committed
  StudyCommit commit_;                          // the realizations committed so far
  Clock::time_point start_;
  std::string progressShown_;  // the progress line on the terminal, empty when none
};

int StudyRun::run() {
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
        handOn(slot);
        break;
      }
      const app::RealizationEnd end = commit(slot);
      slots_.erase(it);
      ++head_;
      if (end == app::RealizationEnd::RunEnded) {
        stopped_ = true;
        break;
      }
    }
    setup_.console.flushThrough();
    drawProgress();
  }
  clearProgress();
  return commit_.finish();
}

bool StudyRun::finished(const Slot& slot) {
  const std::lock_guard lock(signal_.mutex);
  return slot.finished;
}

bool StudyRun::mayLaunch() {
  if (stopped_ || next_ > range_.last) return false;
  if (next_ == head_) return true;  // every realization before it is committed
  if (next_ >= head_ + kLookaheadPerJob * jobs_) return false;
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
  slot->ahead = next_ != head_;
  // When fewer realizations are left to start than there are jobs, a core would stay idle:
  // the realization then runs its grid flow beside its DFN flow on a second thread.
  slot->overlapMethods = setup_.jobs > 1 && range_.last - next_ + 1 < setup_.jobs;
  Slot& started = *slot;
  slots_.emplace(next_, std::move(slot));
  ++next_;
  started.thread = std::thread(runSlot, std::cref(options_), std::cref(setup_), keepTables_,
                               std::ref(started), std::ref(signal_));
}

void StudyRun::handOn(Slot& slot) {
  for (app::LogText& piece : slot.log.take()) {
    clearProgress();
    if (piece.channel == app::Channel::Notes) {
      setup_.console.flushThrough();
      setup_.diagnostics << piece.text;
      setup_.diagnostics.flush();
      slot.diagnostics += piece.text;
      openDiagnosticsLine_ = piece.text.back() != '\n';
      continue;
    }
    setup_.console.write(piece.text);
    slot.console += piece.text;
  }
}

app::RealizationEnd StudyRun::commit(Slot& slot) {
  handOn(slot);
  slot.renames.carryOut(setup_.temporaries);
  if (slot.error) std::rethrow_exception(slot.error);
  const app::RealizationResult& result = slot.result;
  CommittedRealization committed{recordOf(slot.number, result), slot.console, slot.diagnostics,
                                 slot.console.size(), slot.diagnostics.size()};
  if (setup_.writeVtk && result.end == app::RealizationEnd::Completed) {
    committed.vtk =
        app::writeRealizationVtk(folderOrDot(), slot.number, result, options_, setup_.temporaries);
  }
  if (setup_.wantsTimings()) {
    clearProgress();
    committed.timing = app::timingRecord(slot.number, slot.timings, {result.minres, result.bicg});
  }
  commit_.add(committed);
  return result.end;
}

void StudyRun::drawProgress() {
  // Never over a note whose line is still to be finished.
  if (!setup_.showProgress || stopped_ || openDiagnosticsLine_) return;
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
