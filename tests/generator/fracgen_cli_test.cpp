// fracgen as a user meets it: the executable in a folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/background_run.hpp"
#include "support/files.hpp"
#include "support/full_disk.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {

// Runs the fracgen executable, whose path the build supplies as FRACGEN_EXE, in the given folder,
// and returns its exit status and captured output.
RunResult runFracgen(const std::filesystem::path& folder,
                     const std::vector<std::string>& args = {}) {
  return runExecutable(FRACGEN_EXE, folder, args);
}

// The folder after a default run: the parameter file and three networks numbered from 0001 with
// four digits.
const std::vector<std::string> kThreeNetworks = {"Data_and_OutputOptions.txt",
                                                 "Network_data.0001.txt", "Network_data.0002.txt",
                                                 "Network_data.0003.txt"};

TEST(Fracgen, WritesOneNetworkPerRealizationAndSummarisesThem) {
  TempDir dir;
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"fracDen", "0.3"}}));
  const RunResult run = runFracgen(dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");  // progress only goes to a terminal
  EXPECT_EQ(fileNames(dir.path()), kThreeNetworks);
  // The summary has one line per network, then the largest piece count, which the back-reference
  // \2 requires to reappear as the advised meet_fracs value, then a note that meet_fracs 10 reads
  // only the first 10 pieces.
  const std::regex summary(
      "(Network_data\\.000[123]\\.txt: [0-9]+ fractures, [0-9]+ pieces, segment density "
      "0\\.3[0-9]*\n){3}"
      "Largest piece count: ([0-9]+) \\(Network_data\\.000[123]\\.txt\\); set meet_fracs \\(line "
      "13\\) "
      "to \\2 to read every piece\n"
      "meet_fracs is 10 in Data_and_OutputOptions.txt: fracflow reads only the first 10 pieces of "
      "a "
      "file\n");
  EXPECT_TRUE(std::regex_match(run.out, summary)) << run.out;
}

// Folders a and b share seed 99, but b asks for only two realizations, while c uses the default
// seed. Equal files in a and b show that a realization does not depend on how many are drawn.
TEST(Fracgen, SameSeedSameFilesWhateverTheNumberOfRealizations) {
  TempDir a, b, c;
  writeFile(a.path() / "Data_and_OutputOptions.txt", parameterFileText());
  writeFile(b.path() / "Data_and_OutputOptions.txt", parameterFileText({{"numberruns", "2"}}));
  writeFile(c.path() / "Data_and_OutputOptions.txt", parameterFileText());
  ASSERT_EQ(runFracgen(a.path(), {"--seed", "99"}).exitStatus, 0);
  ASSERT_EQ(runFracgen(b.path(), {"--seed=99"}).exitStatus, 0);
  ASSERT_EQ(runFracgen(c.path()).exitStatus, 0);
  for (const char* name : {"Network_data.0001.txt", "Network_data.0002.txt"}) {
    SCOPED_TRACE(name);
    const std::string text = readFile(a.path() / name);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(readFile(b.path() / name), text);
    EXPECT_NE(readFile(c.path() / name), text);  // the default seed is another one
  }
  // Realizations within one run differ from each other.
  EXPECT_NE(readFile(a.path() / "Network_data.0001.txt"),
            readFile(a.path() / "Network_data.0002.txt"));
}

TEST(Fracgen, WritesIntoTheOutputFolderAndReadsANamedParameterFile) {
  TempDir dir;
  writeFile(dir.path() / "study.txt", parameterFileText({{"numberruns", "1"}}));
  const RunResult run = runFracgen(dir.path(), {"--output-dir", "nets/one", "study.txt"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fileNames(dir.path() / "nets" / "one"),
            std::vector<std::string>{"Network_data.0001.txt"});
  // rfind at position 0 checks that the output starts with the output folder joined to the file
  // name.
  EXPECT_EQ(run.out.rfind("nets/one/Network_data.0001.txt: ", 0), 0u) << run.out;
}

TEST(Fracgen, ErrorsEndTheRunWithAMessageAndAStatus) {
  struct Case {
    const char* name;
    std::string parameterFile;  // empty: none
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Input and option problems end with status 2 and one line starting with 'fracgen: '. An output
  // folder that is a file ends with status 1 and any non-empty message.
  const Case cases[] = {
      {"unknown argument",
       parameterFileText(),
       {"--bogus"},
       2,
       "fracgen: unknown argument '--bogus' (see fracgen --help)\n"},
      {"no parameter file",
       "",
       {},
       2,
       "fracgen: Data_and_OutputOptions.txt: Could not open the data and output options file (No "
       "such file or directory)\n"},
      {"malformed parameter file",
       parameterFileText({{"minFracL1", "x"}}),
       {},
       2,
       "fracgen: Data_and_OutputOptions.txt:17: minFracL1: expected a number, found 'x'\n"},
      {"a switch out of range",
       parameterFileText({{"dfncp", "3"}}),
       {},
       2,
       "fracgen: Data_and_OutputOptions.txt: One or more of the ouput options are more than 2, "
       "please "
       "correct\n"},
      {"probabilities that do not sum to 1",
       parameterFileText({{"prob2", "0.5"}}),
       {},
       2,
       "fracgen: Data_and_OutputOptions.txt:16: prob1 + prob2 + prob3: the set probabilities must "
       "sum "
       "to 1 (within 1e-6), found 1.5\n"},
      {"an output folder that is a file",
       parameterFileText(),
       {"--output-dir", "Data_and_OutputOptions.txt"},
       1,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // For the missing-file case, an empty text means no parameter file is written.
    if (!c.parameterFile.empty())
      writeFile(dir.path() / "Data_and_OutputOptions.txt", c.parameterFile);
    const RunResult run = runFracgen(dir.path(), c.args);
    EXPECT_EQ(run.exitStatus, c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_NE(run.err, "");
    }
    EXPECT_EQ(run.out, "");
    // Whatever the failure, no file name may start with Network_data.
    for (const std::string& name : fileNames(dir.path())) {
      EXPECT_EQ(name.rfind("Network_data.", 0), std::string::npos) << name;
    }
  }
}

// The unconstrained run first proves that network 0001 is larger than 16u << 10 = 16384 bytes, so
// it cannot fit in the folder given a 16k limit.
TEST(Fracgen, AFullDiskLeavesNoTruncatedNetworkFileUnderItsName) {
  TempDir dir;
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"fracDen", "0.5"}}));
  const RunResult whole = runFracgen(dir.path(), {"--output-dir", "roomy"});
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  ASSERT_GT(readFile(dir.path() / "roomy" / "Network_data.0001.txt").size(), 16u << 10);

  const FullDisk full(dir.path() / "full", "16k", "Network_data.0001.txt");
  const RunResult run = runFracgen(dir.path(), {"--output-dir", "full"});
  // Running out of space ends with status 1 and a message naming the file being written.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("fracgen: full/Network_data.0001.txt: ", 0), 0u) << run.err;
  // Nothing at all under a network's name, and no temporary file left behind.
  for (const std::string& name : fileNames(dir.path() / "full")) {
    EXPECT_EQ(name.find("Network_data."), std::string::npos) << name;
  }
}

// A dense network (fracDen 8) takes long enough to write that a signal can arrive mid-file. The
// first run, in dir itself, gives reference files to compare with.
TEST(Fracgen, AnInterruptedRunRemovesTheNetworkFileBeingWritten) {
  TempDir dir;
  const std::string parameters = parameterFileText({{"fracDen", "8"}, {"numberruns", "2"}});
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameters);
  ASSERT_EQ(runFracgen(dir.path()).exitStatus, 0);

  struct Case {
    int signal;
    const char* during;  // the network file being written when the signal comes
    int status;
    const char* message;
  };
  // Statuses are 128 plus the signal number: SIGTERM (15) gives 143 and SIGINT (2) gives 130.
  const Case cases[] = {
      {SIGTERM, "Network_data.0001.txt", 143,
       "fracgen: interrupted (SIGTERM); realizations 1-2 not written\n"},
      {SIGINT, "Network_data.0002.txt", 130,
       "fracgen: interrupted (SIGINT); realization 1 written, 2 not\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    const std::filesystem::path folder = dir.path() / std::to_string(c.signal);
    std::filesystem::create_directory(folder);
    writeFile(folder / "Data_and_OutputOptions.txt", parameters);
    BackgroundRun run(FRACGEN_EXE, folder);
    // The file being written sits under a hidden name, a dot before the network name and .part
    // after it. The signal is sent only once waitForBytes succeeds on it.
    const std::filesystem::path temporary = folder / ("." + std::string(c.during) + ".part");
    ASSERT_TRUE(waitForBytes(temporary));
    run.signal(c.signal);
    const RunResult stopped = run.wait();
    EXPECT_EQ(stopped.exitStatus, c.status);
    EXPECT_EQ(stopped.err, c.message);
    // The networks written before stay whole; nothing else is left.
    std::vector<std::string> expected = {"Data_and_OutputOptions.txt"};
    // SIGINT arrives during the second network, so the first must be left complete and equal to
    // the undisturbed run's copy.
    if (c.signal == SIGINT) expected.push_back("Network_data.0001.txt");
    EXPECT_EQ(fileNames(folder), expected);
    if (c.signal == SIGINT) {
      EXPECT_EQ(readFile(folder / "Network_data.0001.txt"),
                readFile(dir.path() / "Network_data.0001.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
}

TEST(Fracgen, HelpAndNoRealizations) {
  TempDir dir;
  const RunResult help = runFracgen(dir.path(), {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // Only the usage line at the start of the help text is fixed.
  EXPECT_EQ(help.out.rfind("usage: fracgen [--seed N] [--output-dir DIR] [PARAMETER_FILE]\n", 0),
            0u);
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"numberruns", "0"}}));
  const RunResult none = runFracgen(dir.path());
  EXPECT_EQ(none.exitStatus, 0);
  // Zero realizations is a successful run that only says so.
  EXPECT_EQ(none.out, "numberruns is 0: there is no network to write\n");
}

TEST(Fracgen, AStudyWithTheAdvisedMeetFracsRunsWithoutANotePerFile) {
  TempDir dir;
  writeFile(dir.path() / "Data_and_OutputOptions.txt", parameterFileText({{"fracDen", "0.3"}}));
  const RunResult made = runFracgen(dir.path());
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  std::smatch advice;
  ASSERT_TRUE(
      std::regex_search(made.out, advice, std::regex("set meet_fracs \\(line 13\\) to ([0-9]+)")))
      << made.out;
  // The files hold different piece counts; each is read whole, none gets a note.
  writeFile(dir.path() / "Data_and_OutputOptions.txt",
            parameterFileText({{"fracDen", "0.3"}, {"meet_fracs", advice[1].str()}}));
  // The simulator itself, FRACFLOW_EXE, reads the generated files. 'Total Nodes' in its output
  // shows it got past reading them, and no stderr line may name a network file.
  const RunResult run = runExecutable(FRACFLOW_EXE, dir.path());
  EXPECT_EQ(run.err.find("Network_data"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Total Nodes"), std::string::npos);
}

// The networks generated from the quickstart example's parameter file must match the bundled files
// byte for byte. A change to the drawing that alters them fails here.
TEST(Fracgen, RegeneratesTheBundledExample) {
  const std::filesystem::path example =
      std::filesystem::path(FRACFLOW_TEST_DATA) / ".." / ".." / "examples" / "quickstart";
  TempDir dir;
  std::filesystem::copy_file(example / "Data_and_OutputOptions.txt",
                             dir.path() / "Data_and_OutputOptions.txt");
  const RunResult run = runFracgen(dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const char* name :
       {"Network_data.0001.txt", "Network_data.0002.txt", "Network_data.0003.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFile(dir.path() / name), readFile(example / name));
  }
  // Its meet_fracs reads every piece of the largest file.
  EXPECT_NE(run.out.find(
                "meet_fracs is 1062 in Data_and_OutputOptions.txt: fracflow reads every piece\n"),
            std::string::npos)
      << run.out;
  // The largest of the three files holds 1062 pieces, matching the example's meet_fracs.
  EXPECT_NE(run.out.find("Largest piece count: 1062 "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace fracflow::testing
