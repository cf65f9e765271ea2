// Parsing fracflow's arguments: options in either "--name value" or "--name=value" form, and
// at most one study folder.
#include "app/command_line.hpp"

#include <charconv>
#include <string>
#include <system_error>

#include "io/error.hpp"
#include "io/message_text.hpp"

namespace fracflow::app {
namespace {

// Being noreturn, it lets callers dereference a value right after `if (!x) fail(...)`.
[[noreturn]] void fail(const std::string& what) { throw Error(ErrorKind::Input, what); }

// Quotes the text and passes it through io::printable, so arbitrary argument bytes leave the
// message printable.
std::string shown(std::string_view text) { return "'" + io::printable(text) + "'"; }

// A whole number of 1 or more, or nullopt.
std::optional<int> positiveNumber(std::string_view text) {
  // "0", "-3", "3x", " 3", "" and values beyond int all give nullopt.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

int parseJobs(std::string_view text) {
  const std::optional<int> jobs = positiveNumber(text);
  if (!jobs) fail("--jobs expects a whole number of 1 or more, found " + shown(text));
  return *jobs;
}

RealizationRange parseRange(std::string_view text) {
  // "5" gives 5 to 5, and "3-7" gives 3 to 7. "3-", "-3" and "3-4-5" fail the number check, and
  // "7-3" fails the order check.
  const std::size_t dash = text.find('-');
  const std::string_view firstText = text.substr(0, dash);
  const std::string_view lastText =
      dash == std::string_view::npos ? firstText : text.substr(dash + 1);
  const std::optional<int> first = positiveNumber(firstText);
  const std::optional<int> last = positiveNumber(lastText);
  if (!first || !last) {
    fail(
        "--realizations expects a realization number K or a range A-B of realization "
        "numbers from 1, found " +
        shown(text));
  }
  if (*last < *first) {
    fail("--realizations A-B expects A at most B, found " + shown(text));
  }
  return {*first, *last};
}

void checkStudyFolder(const std::filesystem::path& folder) {
  // The error_code overload keeps a failed query from throwing; the status it then returns fails
  // exists, so the message is "no study folder". status follows links, so a link to a folder is
  // accepted.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) {
    fail("no study folder " + shown(folder.string()));
  }
  if (!std::filesystem::is_directory(status)) {
    fail("the study folder " + shown(folder.string()) + " is not a folder");
  }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine line;
  bool solverGiven = false;
  bool folderGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // --help and --version are accepted only as the sole argument.
    const bool alone = arguments.size() == 1;
    // The value of an option: after '=' or in the next argument (empty when there is none).
    auto valueOf = [&](std::string_view name) -> std::optional<std::string_view> {
      if (argument == name) {
        if (i + 1 < arguments.size()) return arguments[++i];
        return std::string_view();
      }
      if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
          argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
      }
      return std::nullopt;
    };
    // The same message serves a repeated option and --help or --version given with anything else.
    auto repeated = [&argument]() {
      fail(shown(argument) + " cannot be combined with other arguments");
    };
    if (argument == "--help" || argument == "--version") {
      if (!alone) repeated();
      (argument == "--help" ? line.help : line.version) = true;
    } else if (argument == "--timings") {
      if (line.timings) repeated();
      line.timings = true;
    } else if (argument == "--vtk") {
      if (line.vtk) repeated();
      line.vtk = true;
    } else if (argument == "--budget") {
      if (line.budget) repeated();
      line.budget = true;
    } else if (argument == "--collect") {
      if (line.collect) repeated();
      line.collect = true;
    } else if (const auto name = valueOf("--solver")) {
      if (solverGiven) repeated();
      solverGiven = true;
      if (*name == "iterative") {
        line.solver = solvers::SolverChoice::Iterative;
      } else if (*name == "direct") {
        line.solver = solvers::SolverChoice::Direct;
      } else {
        // An empty value gets the message without a "not" part.
        fail("--solver takes 'iterative' or 'direct'" +
             (name->empty() ? std::string() : ", not " + shown(*name)));
      }
    } else if (const auto file = valueOf("--timings-json")) {
      if (line.timingsJson) repeated();
      if (file->empty()) fail("--timings-json expects a file name");
      line.timingsJson = std::filesystem::path(*file);
    } else if (const auto jobs = valueOf("--jobs")) {
      if (line.jobs) repeated();
      line.jobs = parseJobs(*jobs);
    } else if (const auto range = valueOf("--realizations")) {
      if (line.realizations) repeated();
      line.realizations = parseRange(*range);
    } else if (!argument.empty() && argument[0] == '-') {
      fail("unknown argument " + shown(argument));
    } else if (folderGiven) {
      fail("only one study folder can be given, found " + shown(line.studyFolder.string()) +
           " and " + shown(argument));
    } else {
      line.studyFolder = std::filesystem::path(argument);
      folderGiven = true;
    }
  }
  // This is checked after the loop, so the order of the two options does not matter.
  if (line.collect && line.realizations) {
    fail("'--collect' cannot be combined with '--realizations'");
  }
  // The folder is checked only once every option has parsed, so option errors are reported first;
  // with no folder given, the working folder is used unchecked.
  if (folderGiven) checkStudyFolder(line.studyFolder);
  return line;
}

}  // namespace fracflow::app
