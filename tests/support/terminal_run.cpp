// The pseudo-terminal from openpty; the child is made with fork and exec, and the parent reads
// the terminal until the child has closed it.
#include "support/terminal_run.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/files.hpp"

namespace fracflow::testing {

RunResult runWithTerminalStderr(const std::string& executable, const std::filesystem::path& folder,
                                const std::vector<std::string>& args) {
  // Standard output goes to a file beside the folder, named after it, so it stays out of the
  // folder's own files; it is removed after being read.
  const std::filesystem::path outPath =
      folder.parent_path() / (folder.filename().string() + ".terminal-stdout");
  std::vector<std::string> words = {executable};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();
  const std::string outText = outPath.string();

  int terminal = -1;
  int child = -1;
  // terminal is the end the parent reads; child becomes the run's standard error.
  if (openpty(&terminal, &child, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + executable);
  if (pid == 0) {
    // The child closes the parent's end and keeps only its own end, as standard error.
    close(terminal);
    const int out = open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(child, STDERR_FILENO) < 0 ||
        chdir(folderText.c_str()) != 0) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its copy of the child's end. Left open, read would block instead of ending
  // when the run closes its side.
  close(child);
  RunResult result;
  char buffer[4096];
  while (true) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0) {
      result.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  close(terminal);
  int raw = 0;
  // The child is reaped only after the terminal is drained, so a run blocked writing to a full
  // terminal can still finish.
  waitpid(pid, &raw, 0);
  // A run ended by a signal gets -1.
  result.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = readFile(outPath);
  std::filesystem::remove(outPath);
  return result;
}

}  // namespace fracflow::testing
