// Background runs through fork and exec, their streams in capture files beside the folder.
#include "support/background_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/files.hpp"

namespace fracflow::testing {

// The capture files sit beside the folder, named after it: folder /tmp/a/run gives
// /tmp/a/run.stdout and /tmp/a/run.stderr. This keeps them out of the files a run leaves in its
// folder.
BackgroundRun::BackgroundRun(const std::string& executable, const std::filesystem::path& folder,
                             const std::vector<std::string>& args)
    : outPath_(folder.parent_path() / (folder.filename().string() + ".stdout")),
      errPath_(folder.parent_path() / (folder.filename().string() + ".stderr")) {
  // Everything the child needs is prepared before fork: after it only calls that are safe in
  // the child of a threaded process.
  std::vector<std::string> words = {executable};
  words.insert(words.end(), args.begin(), args.end());
  // argv points into the strings of words, so words must live until execv. data() gives the
  // writable char* that execv takes.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();
  const std::string outText = outPath_.string();
  const std::string errText = errPath_.string();
  // fork copies the caller's blocked signals and execv keeps them. An empty mask set in the child
  // lets a signal the test sends reach the run.
  sigset_t none;
  sigemptyset(&none);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + executable);
  if (pid_ == 0) {
    const int out = open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        chdir(folderText.c_str()) != 0) {
      // Exit code 127 marks a child that could not open its capture files, redirect its streams,
      // enter the folder or start the executable.
      _exit(127);
    }
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

// A run the test never waited for is killed and reaped here. After wait, pid_ is -1 and this is
// skipped.
BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(outPath_, ignored);
  std::filesystem::remove(errPath_, ignored);
}

void BackgroundRun::signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

RunResult BackgroundRun::wait() {
  RunResult result;
  int raw = 0;
  // wait sets pid_ to -1, so a second wait throws.
  if (pid_ <= 0 || waitpid(pid_, &raw, 0) != pid_) throw std::runtime_error("no run to wait for");
  pid_ = -1;
  // A run ended by a signal gets exit status -1 and its signal in endSignal_. A normal exit gets
  // its code and endSignal_ 0.
  result.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  endSignal_ = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  result.out = readFile(outPath_);
  result.err = readFile(errPath_);
  return result;
}

bool waitForBytes(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    // On error, file_size returns the largest uintmax_t, which is above 0. The error check is what
    // keeps a file not yet created from counting as written.
    if (std::filesystem::file_size(file, error) > 0 && !error) return true;
    // Polls once a millisecond until the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace fracflow::testing
