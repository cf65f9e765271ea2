/*
 * Tests the staged-case helpers. parameterFileText builds a parameter file that parses back with
 * the named values and defaults elsewhere. stageCase copies a case's input files with chosen
 * values changed in place. setParameters rewrites values in a staged file while keeping its line
 * ends and layout. Unknown names, and files lacking the named line, throw std::invalid_argument.
 */
#include "support/staged_case.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "options/parameter_file.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {

TEST(StagedCase, ParameterFileTextSetsTheNamedValues) {
  const std::string text =
      parameterFileText({{"numberruns", "4"}, {"dfntr", "2"}, {"tol", "1e-6"}});
  const RunOptions o = options::parseParameterFile(text, "f").options;
  EXPECT_EQ(o.numberruns, 4);
  // The value 2 reads back as Switch::Off for dfntr.
  EXPECT_EQ(o.dfntr, Switch::Off);
  EXPECT_EQ(o.tol, 1e-6);
  EXPECT_EQ(o.grdtr, Switch::On);  // untouched: the default
  // A value is written at the start of its line, then three blanks and its name.
  EXPECT_NE(text.find("\n4   numberruns\n"), std::string::npos);
  // Names match exactly: an unknown name, an unrelated word and a known name in another letter
  // case all throw.
  for (const char* name : {"nosuch", "separator", "numberRuns"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(parameterFileText({{name, "1"}}), std::invalid_argument);
  }
}

// A staged case keeps every byte of its input files but the values set, each line its label
// and its line end.
TEST(StagedCase, StagesTheInputsWithValuesSetInPlace) {
  TempDir dir;
  stageCase("edge_clip", dir.path(), {{"numberruns", "4"}, {"grdtr", "2"}});
  const std::string original =
      readFile(caseFolder("edge_clip") / "input" / options::kParameterFileName);
  const std::string staged = readFile(dir.path() / options::kParameterFileName);
  EXPECT_EQ(fileNames(dir.path()), fileNames(caseFolder("edge_clip") / "input"));
  const std::vector<std::string> before = linesOf(original);
  const std::vector<std::string> after = linesOf(staged);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::size_t labelAt = before[i].find(' ');
    // numberruns is the twelfth line of this case's parameter file and grdtr the sixty-third. Only
    // the text before the first blank changes; the label and the rest stay.
    if (i + 1 == 12) {
      EXPECT_EQ(after[i], "4" + before[i].substr(labelAt));
    } else if (i + 1 == 63) {
      EXPECT_EQ(after[i], "2" + before[i].substr(labelAt));
    } else {
      EXPECT_EQ(after[i], before[i]);
    }
  }

  // CRLF line ends and leading blanks stay.
  std::string crlf;
  // The file is rebuilt with CRLF ends, its numberruns value "  7" starting with two blanks.
  for (const std::string& line : linesOf(parameterFileText({{"numberruns", "  7"}}))) {
    crlf += line + "\r\n";
  }
  writeFile(dir.path() / options::kParameterFileName, crlf);
  setParameters(dir.path(), {{"numberruns", "5"}});
  // Setting 5 keeps both the two leading blanks and the \r\n around the line.
  EXPECT_NE(readFile(dir.path() / options::kParameterFileName).find("\r\n  5   numberruns\r\n"),
            std::string::npos);
  writeFile(dir.path() / options::kParameterFileName, "1 domainL\n2 domainW\n");
  // A file with no numberruns line makes setParameters throw instead of adding the line.
  EXPECT_THROW(setParameters(dir.path(), {{"numberruns", "5"}}), std::invalid_argument);
}

}  // namespace
}  // namespace fracflow::testing
