/*
 * Checks `earlierResultsNote`, which looks through a folder for result files an earlier run left
 * there and returns a note sorting them into those this run will write again and those it leaves
 * as they are. Each case writes empty files into a temporary folder, builds run options from
 * parameter values, and compares the returned text. A folder without result files gets no note.
 * The last case runs the executable twice in one folder, so the note is also seen on the real
 * run's error stream.
 */
#include "app/earlier_results.hpp"

#include <gtest/gtest.h>

#include "options/parameter_file.hpp"
#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::app {
namespace {

using testing::TempDir;
using testing::writeFile;

// Goes through the parser of the parameter file, so each test names only the values it changes;
// "P.txt" is the name handed to the parser.
RunOptions optionsWith(const testing::ParameterValues& values) {
  return options::parseParameterFile(testing::parameterFileText(values), "P.txt").options;
}

TEST(EarlierResults, SaysWhichFilesThisRunWritesAgainAndWhichStay) {
  TempDir dir;
  for (const char* name :
       {"Fractures.0001.bln", "DFN_flow.0002.txt", "ag.0001.txt", "Grd_bcrv.0003.txt",
        "DFN_flow.0004.txt", "NoConGrd.0002.txt", "Particles_last_location.0001.txt",
        // Not result files: inputs, other names, a wrong extension or digit count.
        "Network_data.0001.txt", "Data_and_OutputOptions.txt", "notes.txt", "a.0001.bln",
        "DFN_flow.01.txt", "DFN_flow.000x.txt", "xa.0001.txt",
        // The temporary files of a run that was killed.
        ".ag.0001.txt.part", ".DFN_flow.0002.txt.part"}) {
    // Empty files are enough, since the note is built from file names alone.
    writeFile(dir.path() / name, "");
  }
  // Three realizations; grdfl and dfntr off.
  const std::optional<std::string> note = earlierResultsNote(
      optionsWith({{"numberruns", "3"}, {"dfntr", "2"}, {"grdfl", "2"}}), {}, dir.path());
  // Only result names with a four-digit number count; the hidden `.part` files of a killed run are
  // never listed. Names come out sorted, so "ag.0001.txt" follows the capitalized ones.
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(*note,
            "result files of an earlier run are in this folder\n"
            "  replaced when their realization writes them: 3 files (DFN_flow.0002.txt, "
            "Fractures.0001.bln, Grd_bcrv.0003.txt)\n"
            "  left as they are, not results of this run: 4 files (DFN_flow.0004.txt, "
            "NoConGrd.0002.txt, Particles_last_location.0001.txt, ag.0001.txt)");
}

// The VTK series files count as results of this run only when `--vtk` is asked for, and then only
// those whose phase is on.
TEST(EarlierResults, KnowsTheParaViewFiles) {
  TempDir dir;
  for (const char* name :
       {"Network.0001.vtu", "Grid.0002.vti", "Particles.0001.vtu", "Network.pvd", "Grid.pvd",
        // Not result files: a wrong extension, another series name.
        "Network.0001.vti", "Grid.0002.vtu", "Study.pvd"}) {
    writeFile(dir.path() / name, "");
  }
  // One folder serves both cases; only the first flag of `ExtraFiles` differs.
  struct Case {
    const char* what;
    bool writeVtk;
    std::string note;
  };
  const Case cases[] = {
      {"without --vtk they all stay", false,
       "result files of an earlier run are in this folder\n"
       "  left as they are, not results of this run: 5 files (Grid.0002.vti, Grid.pvd, "
       "Network.0001.vtu, Network.pvd, Particles.0001.vtu)"},
      {"with --vtk, grdcp off: the grid's stay", true,
       "result files of an earlier run are in this folder\n"
       "  replaced when their realization writes them: 3 files (Network.0001.vtu, Network.pvd, "
       "Particles.0001.vtu)\n"
       "  left as they are, not results of this run: 2 files (Grid.0002.vti, Grid.pvd)"},
  };
  // The `SCOPED_TRACE` names the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> note =
        earlierResultsNote(optionsWith({{"numberruns", "2"}, {"grdcp", "2"}}),
                           ExtraFiles{c.writeVtk, false}, dir.path());
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(*note, c.note);
  }
}

TEST(EarlierResults, KnowsTheBudgetFiles) {
  TempDir dir;
  // "Budget.txt" has no realization number and is never listed.
  for (const char* name : {"Budget.0001.txt", "Budget.0003.txt", "Budget.txt"}) {
    writeFile(dir.path() / name, "");
  }
  const RunOptions options = optionsWith({{"numberruns", "2"}});
  // Without the budget flag every numbered budget file stays; with it, 0001 is within the two
  // realizations and 0003 is not.
  EXPECT_EQ(*earlierResultsNote(options, {}, dir.path()),
            "result files of an earlier run are in this folder\n"
            "  left as they are, not results of this run: 2 files (Budget.0001.txt, "
            "Budget.0003.txt)");
  EXPECT_EQ(*earlierResultsNote(options, ExtraFiles{false, true}, dir.path()),
            "result files of an earlier run are in this folder\n"
            "  replaced when their realization writes them: 1 file (Budget.0001.txt)\n"
            "  left as they are, not results of this run: 1 file (Budget.0003.txt)");
}

// With `numberruns` at 0 no realization writes anything, so all nine files are left as they are.
TEST(EarlierResults, ListsAFewNamesOfALongList) {
  TempDir dir;
  for (int k = 1; k <= 9; ++k)
    writeFile(dir.path() / ("DFN_flow.000" + std::to_string(k) + ".txt"), "");
  const std::optional<std::string> note =
      earlierResultsNote(optionsWith({{"numberruns", "0"}}), {}, dir.path());
  ASSERT_TRUE(note.has_value());
  // Past six names the list gives the first six, "..." and the last name, while the count stays at
  // 9.
  EXPECT_EQ(*note,
            "result files of an earlier run are in this folder\n"
            "  left as they are, not results of this run: 9 files (DFN_flow.0001.txt, "
            "DFN_flow.0002.txt, DFN_flow.0003.txt, DFN_flow.0004.txt, DFN_flow.0005.txt, "
            "DFN_flow.0006.txt, ... DFN_flow.0009.txt)");
}

// A range limits which realizations write, not which files are noted.
TEST(EarlierResults, ARangeLeavesOutTheOtherRealizationsOfTheStudy) {
  TempDir dir;
  for (const char* name : {"DFN_flow.0001.txt", "DFN_flow.0003.txt", "DFN_flow.0005.txt"}) {
    writeFile(dir.path() / name, "");
  }
  // Realizations 2-3 of 4: 0001 belongs to another part of the study, 0005 to none.
  const std::optional<std::string> note = earlierResultsNote(optionsWith({{"numberruns", "4"}}), {},
                                                             dir.path(), RealizationRange{2, 3});
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(*note,
            "result files of an earlier run are in this folder\n"
            "  replaced when their realization writes them: 1 file (DFN_flow.0003.txt)\n"
            "  left as they are, not results of this run: 1 file (DFN_flow.0005.txt)");
}

// Input files alone are not results, and a missing folder gives no note rather than an error.
TEST(EarlierResults, NothingForAFolderWithoutResults) {
  TempDir dir;
  writeFile(dir.path() / "Network_data.0001.txt", "");
  EXPECT_FALSE(earlierResultsNote(optionsWith({}), {}, dir.path()).has_value());
  EXPECT_FALSE(earlierResultsNote(optionsWith({}), {}, dir.path() / "missing").has_value());
}

// The first run in a fresh folder prints no note at all, as its empty error stream shows.
TEST(EarlierResults, ASecondRunInTheSameFolderNotesTheFirstRunsFilesOnly) {
  TempDir dir;
  writeFile(dir.path() / "Data_and_OutputOptions.txt",
            testing::parameterFileText({{"numberruns", "1"}, {"meet_fracs", "1"}}));
  writeFile(dir.path() / "Network_data.0001.txt", "0 50 100 50 1\n");
  const testing::RunResult first = testing::runFracflow(dir.path());
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.err, "");
  // Realization 7 is beyond the single realization of this study, so this file is the only one
  // left as it is.
  writeFile(dir.path() / "DFN_flow.0007.txt", "");
  const testing::RunResult second = testing::runFracflow(dir.path());
  EXPECT_EQ(second.exitStatus, 0);
  // The note goes to the error stream only, so the console text is unchanged.
  EXPECT_EQ(second.out, first.out);
  // `rfind` from position 0 checks that the error text starts with this prefix: the first run's 15
  // files, all replaced.
  EXPECT_EQ(second.err.rfind("fracflow: result files of an earlier run are in this folder\n"
                             "  replaced when their realization writes them: 15 files (",
                             0),
            0u)
      << second.err;
  EXPECT_NE(second.err.find("\n  left as they are, not results of this run: 1 file "
                            "(DFN_flow.0007.txt)\n"),
            std::string::npos)
      << second.err;
}

}  // namespace
}  // namespace fracflow::app
