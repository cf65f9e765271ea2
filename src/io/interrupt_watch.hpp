// Ending a run on SIGINT or SIGTERM: a thread of its own waits for the two signals (blocked in
// every thread, so no signal handler and no process-wide state), removes the run's temporary
// files, says on standard error how far the run got and ends the process at once
// with the shell's status for the signal (130, 143).
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "io/temporary_files.hpp"

namespace fracflow::io {

class InterruptWatch {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread, and so in every thread started after, and
  // starts the waiting thread: construct it in main before any other thread. program names the
  // program in the message, done says what happened to a completed realization ("completed").
  InterruptWatch(TemporaryFiles& temporaries, std::string program, std::string done);
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  // Stops the waiting thread. The signals stay blocked: one that comes after the run is over
  // ends nothing.
  ~InterruptWatch();

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The line an interrupted run leaves on standard error, without its line break:
// "fracflow: interrupted (SIGINT); realizations 1-3 completed, 4-5 not".
std::string interruptionMessage(std::string_view program, int signal, const RunProgress& progress,
                                std::string_view done);

}  // namespace fracflow::io
