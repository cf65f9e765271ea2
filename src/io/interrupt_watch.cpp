// The interruption thread and its message.
#include "io/interrupt_watch.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/exit_status.hpp"
#include "io/message_text.hpp"

namespace fracflow::io {
namespace {

// The constructor's mask and the set the thread waits on both come from here, so they always name
// the same signals.
sigset_t interruptSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Ascending numbers as runs: "1-3, 5, 7-8".
std::string runsOf(const std::vector<int>& numbers) { return numberRuns(numbers, ", "); }

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A failed or empty write gives up instead of retrying, so the thread cannot spin on a closed
    // standard error before it exits.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string interruptionMessage(std::string_view program, int signal, const RunProgress& progress,
                                std::string_view done) {
  std::string text = std::string(program) + ": interrupted (" +
                     (signal == SIGINT    ? "SIGINT"
                      : signal == SIGTERM ? "SIGTERM"
                                          : "signal " + std::to_string(signal)) +
                     ")";
  if (progress.last < progress.first) return text + " before the first realization";
  std::vector<int> completed;
  std::vector<int> open;
  // binary_search needs progress.completed sorted ascending; each number of the range goes into
  // exactly one list, so both stay ascending for numberRuns.
  for (int k = progress.first; k <= progress.last; ++k) {
    const bool finished =
        std::binary_search(progress.completed.begin(), progress.completed.end(), k);
    (finished ? completed : open).push_back(k);
  }
  const auto noun = [](const std::vector<int>& numbers) {
    return numbers.size() == 1 ? std::string("realization ") : std::string("realizations ");
  };
  text += "; ";
  // Example: range 1-5 with none completed gives "; realizations 1-5 not completed".
  if (completed.empty()) return text + noun(open) + runsOf(open) + " not " + std::string(done);
  text += noun(completed) + runsOf(completed) + " " + std::string(done);
  if (!open.empty()) text += ", " + runsOf(open) + " not";
  return text;
}

InterruptWatch::InterruptWatch(TemporaryFiles& temporaries, std::string program, std::string done) {
  const sigset_t signals = interruptSignals();
  // Blocked before the thread starts, so the thread inherits the mask and the signals reach
  // sigwait instead of their default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  thread_ = std::thread([this, &temporaries, program = std::move(program), done = std::move(done)] {
    const sigset_t waitedFor = interruptSignals();
    int signal = 0;
    // sigwait returns nonzero only on error; the loop retries until a signal is taken.
    while (sigwait(&waitedFor, &signal) != 0) {
    }
    // The destructor sets this before sending its own SIGTERM, so that wakeup ends the thread
    // without removing files or exiting.
    if (stopping_) return;
    const RunProgress progress = temporaries.stopAndRemoveAll();
    // A progress line on a terminal is cleared first; the console text already handed to
    // standard output stays as it is, nothing more is flushed.
    const std::string clear = isatty(STDERR_FILENO) == 1 ? "\r\x1b[K" : "";
    writeAll(STDERR_FILENO, clear + interruptionMessage(program, signal, progress, done) + "\n");
    // _Exit runs no destructors or atexit handlers; the status is the base plus the signal number.
    std::_Exit(kExitSignalBase + signal);
  });
}

InterruptWatch::~InterruptWatch() {
  stopping_ = true;
  // A signal meant for the waiting thread alone wakes it.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

}  // namespace fracflow::io
