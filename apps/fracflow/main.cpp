// fracflow: steady flow and particle transport in 2-D fracture networks by the discrete
// fracture network and the fracture-continuum methods, realization by realization.
// Runs the study of one folder; maps errors to exit statuses.
#include <unistd.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/available_cores.hpp"
#include "app/command_line.hpp"
#include "app/run.hpp"
#include "core/exit_status.hpp"
#include "io/error.hpp"
#include "io/interrupt_watch.hpp"
#include "io/message_text.hpp"
#include "io/text_stream.hpp"
#include "study/collect.hpp"
#include "study/study_run.hpp"

// Help, version and collect are answered before the interrupt watch is installed, so only a study
// run gets signal handling and the temporary-file registry.
int main(int argc, char** argv) {
  // Unties the C++ streams from C stdio so std::cout and std::cerr can buffer on their own.
  std::ios::sync_with_stdio(false);
  // Skips argv[0], the program name; the views point into argv, which outlives main's body.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  fracflow::app::CommandLine commandLine;
  try {
    commandLine = fracflow::app::parseCommandLine(arguments);
  } catch (const fracflow::Error& error) {
    std::cerr << "fracflow: " << error.what() << " (see fracflow --help)\n";
    // A parse error ends the program before anything is written to std::cout.
    return fracflow::kExitBadInput;
  }
  // Help is tested before version, so a command line with both prints only the usage text.
  if (commandLine.help) {
    std::cout << fracflow::app::kUsage;
    return fracflow::kExitSuccess;
  }
  if (commandLine.version) {
    std::cout << "fracflow " << FRACFLOW_VERSION << '\n';
    return fracflow::kExitSuccess;
  }
  if (commandLine.collect) {
    try {
      return fracflow::study::collectStudy(commandLine.studyFolder, std::cerr);
    } catch (const fracflow::Error& error) {
      std::cerr << "fracflow: " << fracflow::io::printable(error.what()) << '\n';
      // An Input error maps to the bad-input status and any other Error kind to the not-collected
      // status; other exceptions are not caught here.
      return error.kind() == fracflow::ErrorKind::Input ? fracflow::kExitBadInput
                                                        : fracflow::kExitNotCollected;
    }
  }

  // Before any other thread: SIGINT and SIGTERM end the run through the watch, which removes
  // the temporary files entered in the registry.
  fracflow::io::TemporaryFiles temporaries;
  // Built before runStudy starts any thread and kept until main returns, after the inner block has
  // closed.
  const fracflow::io::InterruptWatch watch(temporaries, "fracflow", "completed");
  int status = fracflow::kExitSuccess;
  {
    fracflow::io::TextStream console(std::cout);
    // Declared outside the try so the stream outlives runStudy, which reaches it through
    // setup.timingJson.
    std::ofstream timingJson;
    try {
      // The third field gets std::cerr only when timings were asked for; nullptr means no timing
      // text.
      fracflow::app::RunSetup setup{console, std::cerr, commandLine.timings ? &std::cerr : nullptr};
      if (commandLine.timingsJson) {
        // An existing timings file is truncated and overwritten.
        timingJson.open(*commandLine.timingsJson, std::ios::out | std::ios::trunc);
        if (!timingJson) {
          // Failing to create the file is an Output error, so the catch below maps it to the
          // run-incomplete status.
          throw fracflow::Error(
              fracflow::ErrorKind::Output,
              commandLine.timingsJson->string() + ": cannot create the timings file");
        }
        setup.timingJson = &timingJson;
      }
      setup.folder = commandLine.studyFolder;
      setup.writeVtk = commandLine.vtk;
      setup.writeBudget = commandLine.budget;
      setup.solver = commandLine.solver;
      // Without an explicit job count, every available core is used.
      setup.jobs = commandLine.jobs.value_or(fracflow::app::availableCores());
      setup.realizations = commandLine.realizations;
      setup.temporaries = &temporaries;
      // Progress is drawn only when stderr is a terminal.
      setup.showProgress = isatty(STDERR_FILENO) == 1;
      status = fracflow::study::runStudy(setup);
    } catch (const fracflow::Error& error) {
      // Buffered console text is flushed before the error is written, so that text appears ahead
      // of the error on a shared terminal.
      console.flush();
      std::cout.flush();
      std::cerr << "fracflow: " << fracflow::io::printable(error.what()) << '\n';
      status = error.kind() == fracflow::ErrorKind::Input ? fracflow::kExitBadInput
                                                          : fracflow::kExitRunIncomplete;
    } catch (const std::exception& error) {
      console.flush();
      std::cout.flush();
      std::cerr << "fracflow: " << fracflow::io::printable(error.what()) << '\n';
      status = fracflow::kExitRunIncomplete;
    }
  }
  // Runs after the block has closed and console has been destroyed.
  std::cout.flush();
  return status;
}
