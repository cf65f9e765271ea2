// One realization with the grid flow on a second thread beside the DFN flow and walk
// (RealizationSetup::overlapMethods) against the same realization on one thread: wall and CPU
// seconds of each run, taken in turn so that both meet the same load, and a check that both
// leave the same console text, notes and files.
// Usage: overlap_bench STUDY_DIR [REPEATS [REALIZATION]]
//   STUDY_DIR holds Data_and_OutputOptions.txt and the network data files (bench/overlap.sh
//   makes one); the runs write into STUDY_DIR/overlap-bench/{one,two}.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/realization.hpp"
#include "options/parameter_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace fracflow;
using app::RealizationSetup;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU seconds of the calling thread: with the grid flow on a second thread, a floor of the
// wall time on a machine with a free core, whatever share of the machine the run gets here.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Run {
  double wall = 0.0;
  double cpu = 0.0;
  double mainCpu = 0.0;  // of the realization's own thread
  std::string console;
  std::string diagnostics;
  std::map<std::string, std::string> files;
};

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Run runOnce(const RunOptions& options, const fs::path& study, const fs::path& output, int number,
            bool overlap) {
  fs::remove_all(output);
  fs::create_directories(output);
  Run run;
  std::ostringstream console;
  std::ostringstream diagnostics;
  const double cpuStart = cpuSeconds();
  const double mainCpuStart = threadCpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  {
    io::TextStream text(console);
    const RealizationSetup setup{.realizationNumber = number,
                                 .console = text,
                                 .diagnostics = diagnostics,
                                 .inputFolder = study,
                                 .outputFolder = output,
                                 .overlapMethods = overlap};
    app::runRealization(options, setup);
  }
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  run.cpu = cpuSeconds() - cpuStart;
  run.mainCpu = threadCpuSeconds() - mainCpuStart;
  run.console = console.str();
  run.diagnostics = diagnostics.str();
  for (const auto& entry : fs::directory_iterator(output)) {
    run.files[entry.path().filename().string()] = fileText(entry.path());
  }
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: overlap_bench STUDY_DIR [REPEATS [REALIZATION]]\n";
    return 2;
  }
  const fs::path study = argv[1];
  const int repeats = argc > 2 ? std::stoi(argv[2]) : 3;
  const int number = argc > 3 ? std::stoi(argv[3]) : 1;
  std::optional<options::ParameterFile> file =
      options::readParameterFile((study / options::kParameterFileName).string());
  if (!file) {
    std::cerr << "overlap_bench: cannot read the parameter file of " << study << "\n";
    return 2;
  }
  RunOptions& options = file->options;
  options::deriveCellSizes(options);

  std::vector<double> wallOne, wallTwo, cpuOne, cpuTwo, mainTwo;
  bool same = true;
  std::printf(
      "| run | one thread: wall s | CPU s | two threads: wall s | CPU s | CPU s of the "
      "realization's thread | wall speed-up |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int k = 1; k <= repeats; ++k) {
    const Run one = runOnce(options, study, study / "overlap-bench" / "one", number, false);
    const Run two = runOnce(options, study, study / "overlap-bench" / "two", number, true);
    same = same && one.console == two.console && one.diagnostics == two.diagnostics &&
           one.files == two.files;
    wallOne.push_back(one.wall);
    wallTwo.push_back(two.wall);
    cpuOne.push_back(one.cpu);
    cpuTwo.push_back(two.cpu);
    mainTwo.push_back(two.mainCpu);
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", k, one.wall, one.cpu,
                two.wall, two.cpu, two.mainCpu, one.wall / two.wall);
    std::fflush(stdout);
  }
  std::printf("| median | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", median(wallOne),
              median(cpuOne), median(wallTwo), median(cpuTwo), median(mainTwo),
              median(wallOne) / median(wallTwo));
  std::printf("\nconsole, notes and files of both runs: %s\n", same ? "identical" : "DIFFERENT");
  return same ? 0 : 1;
}
