// The commit of a study, as the running study feeds it (text handed on while each realization
// ran, the series kept valid after each realization, the records written) and as --collect
// does (all text from the records, the series written once at the end): the same console,
// notes, series files, end line and exit status either way.
#include "study/study_commit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/exit_status.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;
using app::RealizationEnd;

// Three realizations: the first and last with ParaView data sets, the second skipped.
struct Fed {
  int number;
  RealizationEnd end;
  std::string console;
  std::string notes;
  app::VtkDataSets vtk;
};
const Fed kFed[] = {
    {1, RealizationEnd::Completed, "one\nmore of one\n", "fracflow: note 1\n", {true, true, false}},
    {2, RealizationEnd::Skipped, "two\n", "fracflow: cannot read 2\n", {}},
    {3, RealizationEnd::Completed, "three\n", "", {true, false, false}},
};

TEST(StudyCommit, RunningAndCollectingLeaveTheSame) {
  struct Mode {
    const char* what;
    bool running;         // records, series after each, text handed on while the realization ran
    std::string console;  // what the commit writes
    std::string notes;
  };
  const Mode modes[] = {
      {"as the running study", true, "more of one\n", ""},
      {"as --collect", false, "one\nmore of one\ntwo\nthree\n",
       "fracflow: note 1\nfracflow: cannot read 2\n"},
  };
  std::vector<std::string> seriesFiles;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    TempDir dir;
    std::ostringstream out, err;
    io::TextStream console(out);
    study::CommitSetup setup{console, err, dir.path()};
    setup.writeRunRecords = mode.running;
    setup.seriesAfterEach = mode.running;
    study::StudyCommit commit(setup);
    for (const Fed& fed : kFed) {
      study::CommittedRealization realization{
          {fed.number, fed.end, "", ""}, fed.console, fed.notes};
      realization.vtk = fed.vtk;
      if (mode.running) {
        // Its first console line and its notes reached the user while it ran.
        realization.consoleHandedOn = fed.console.find('\n') + 1;
        realization.notesHandedOn = fed.notes.size();
      }
      commit.add(realization);
      if (fed.number == 1) {
        // A run stopped now leaves a valid series; a collect writes each series once.
        EXPECT_EQ(fs::exists(dir.path() / "Network.pvd"), mode.running);
        EXPECT_EQ(fs::exists(dir.path() / "Grid.pvd"), mode.running);
      }
    }
    EXPECT_EQ(commit.finish(), kExitRunIncomplete);
    console.flush();
    EXPECT_EQ(out.str(), mode.console);
    EXPECT_EQ(err.str(), mode.notes +
                             "fracflow: the run did not complete: realization 2 was skipped, its "
                             "network data file " +
                             (dir.path() / "Network_data.0002.txt").string() +
                             " could not be read (see above)\n");
    const std::string network = readFile(dir.path() / "Network.pvd");
    const std::string grid = readFile(dir.path() / "Grid.pvd");
    EXPECT_NE(network.find("\"Network.0001.vtu\""), std::string::npos) << network;
    EXPECT_NE(network.find("\"Network.0003.vtu\""), std::string::npos) << network;
    EXPECT_EQ(network.find("0002"), std::string::npos) << network;
    EXPECT_NE(grid.find("\"Grid.0001.vti\""), std::string::npos) << grid;
    EXPECT_EQ(grid.find("0003"), std::string::npos) << grid;
    EXPECT_FALSE(fs::exists(dir.path() / "Particles.pvd"));
    // The running study records each end; the tasks of a collected study did.
    EXPECT_EQ(fs::exists(study::runRecordPath(dir.path(), 2)), mode.running);
    seriesFiles.push_back(network + grid);
  }
  EXPECT_EQ(seriesFiles[0], seriesFiles[1]);
}

}  // namespace
}  // namespace fracflow::testing
