// A run of an executable in the background, its console streams captured: for tests that
// signal a run while it works.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_fracflow.hpp"

namespace fracflow::testing {

class BackgroundRun {
 public:
  // Starts executable (a full path) in folder with the given arguments.
  BackgroundRun(const std::string& executable, const std::filesystem::path& folder,
                const std::vector<std::string>& args = {});
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // A run still going is killed and reaped.
  ~BackgroundRun();

  void signal(int number) const;
  // Waits for the end of the run: its exit status (-1 when a signal ended it) and streams.
  RunResult wait();
  // The signal that ended the run, 0 when it exited (after wait).
  int endSignal() const { return endSignal_; }
  // The file standard output goes to, to follow the run while it goes.
  const std::filesystem::path& outPath() const { return outPath_; }

 private:
  std::filesystem::path outPath_;
  std::filesystem::path errPath_;
  pid_t pid_ = -1;
  int endSignal_ = 0;
};

// Waits (two minutes at most) until file exists with something written in it: the moment a
// background run is inside a write. False when it never came.
bool waitForBytes(const std::filesystem::path& file);

}  // namespace fracflow::testing
