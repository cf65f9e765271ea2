/*
 * Tests the checks that refuse run options before a study starts. Each case builds a parameter
 * file from named values, parses it and derives cell sizes. It then compares the check's message,
 * or its absence, with the expected text, which names the file, the field's line and the field.
 * studyValueRefusal covers values that describe no study. studySizeRefusal covers grids too large
 * to number and breakthrough curves larger than a given memory size. parameterLine maps a field
 * name to its line in the file.
 */
#include "options/study_checks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "options/parameter_file.hpp"
#include "support/staged_case.hpp"

namespace fracflow::options {
namespace {

using fracflow::testing::parameterFileText;
using fracflow::testing::ParameterValues;

// The parse keeps its own file name, and the messages tested name only the file handed to the
// check. Cell sizes are derived here so every check receives options in their derived form.
RunOptions parse(const ParameterValues& values) {
  RunOptions o =
      parseParameterFile(parameterFileText(values), "Data_and_OutputOptions.txt").options;
  deriveCellSizes(o);
  return o;
}

struct Case {
  ParameterValues values;
  // A null message means the check must return no message at all.
  const char* message;  // nullptr: accepted
};

template <typename Check>
void expectRefusals(const Case* begin, const Case* end, Check check) {
  for (const Case* c = begin; c != end; ++c) {
    std::string trace;
    // Joins the case's name=value pairs so a failure shows which case it came from; the defaults
    // case gives an empty trace.
    for (const auto& [name, value] : c->values) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    const std::optional<std::string> message = check(parse(c->values), "P.txt");
    if (c->message == nullptr) {
      // gtest evaluates the streamed message only on failure, that is only when a message exists,
      // so the dereference reads a value.
      EXPECT_FALSE(message.has_value()) << *message;
    } else {
      // ASSERT returns from this function, so the dereference below never reads an empty optional,
      // but it also skips any remaining cases.
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(*message, c->message);
    }
  }
}

// Where two fields are bad, the one on the earlier line is reported (domainL before cellx).
// numberruns 0 passes while -1 is refused. The last three cases let zero or negative bin settings
// pass when no walk runs.
TEST(StudyChecks, RefusesValuesThatDescribeNoStudy) {
  const Case cases[] = {
      {{}, nullptr},
      {{{"domainL", "0"}}, "P.txt:1: domainL: expected a length above 0, found 0"},
      {{{"domainL", "-100"}, {"cellx", "0"}},
       "P.txt:1: domainL: expected a length above 0, found -100"},
      {{{"domainW", "-0.5"}}, "P.txt:2: domainW: expected a length above 0, found -0.5"},
      {{{"cellx", "0"}}, "P.txt:3: cellx: expected at least 1 cell, found 0"},
      {{{"celly", "-2"}}, "P.txt:4: celly: expected at least 1 cell, found -2"},
      {{{"numberruns", "-1"}}, "P.txt:12: numberruns: expected 0 to 100 realizations, found -1"},
      {{{"numberruns", "0"}}, nullptr},
      {{{"cellx", "1"}, {"celly", "1"}}, nullptr},
      {{{"bcsize", "0"}},
       "P.txt:10: bcsize: expected at least 1 bin when particles are tracked, found 0 (every "
       "arrival would be lost)"},
      {{{"bcstep", "-5"}},
       "P.txt:11: bcstep: expected a bin width of at least 1 when particles are tracked, found -5 "
       "(every arrival would be lost)"},
      // Only the DFN walk, or only the grid walk, runs: the bins are still used.
      {{{"bcsize", "0"}, {"grdcp", "2"}},
       "P.txt:10: bcsize: expected at least 1 bin when particles are "
       "tracked, found 0 (every arrival would be lost)"},
      {{{"bcsize", "0"}, {"dfncp", "2"}},
       "P.txt:10: bcsize: expected at least 1 bin when particles are "
       "tracked, found 0 (every arrival would be lost)"},
      // No walk runs: a walk switched on without its flow computation does not count.
      {{{"bcsize", "0"}, {"bcstep", "0"}, {"dfntr", "2"}, {"grdtr", "2"}}, nullptr},
      {{{"bcsize", "0"}, {"bcstep", "0"}, {"dfncp", "2"}, {"grdcp", "2"}}, nullptr},
      {{{"bcsize", "0"}, {"bcstep", "-1"}, {"dfncp", "2"}, {"grdtr", "2"}}, nullptr},
  };
  // studyValueRefusal already takes (options, file name), so it is passed as the check unchanged.
  expectRefusals(std::begin(cases), std::end(cases), studyValueRefusal);
}

// 46340 x 46340 = 2147395600 fits in 2147483647, but 46341 x 46341 = 2147488281 does not.
// 2147483647 x 1 fits exactly, while 2 x 2147483647 is refused.
TEST(StudyChecks, RefusesAGridTooLargeToNumberBeforeTheFirstRealization) {
  const Case cases[] = {
      {{{"cellx", "46340"}, {"celly", "46340"}}, nullptr},
      {{{"cellx", "46341"}, {"celly", "46341"}},
       "P.txt:3: cellx: a grid of 46341 x 46341 cells (cellx x celly, lines 3 and 4) has more "
       "than the 2147483647 cells the grid can number"},
      {{{"cellx", "2147483647"}, {"celly", "1"}}, nullptr},
      {{{"cellx", "2"}, {"celly", "2147483647"}},
       "P.txt:3: cellx: a grid of 2 x 2147483647 cells (cellx x celly, lines 3 and 4) has more "
       "than the 2147483647 cells the grid can number"},
      // Without the grid computation the grid is never built.
      {{{"cellx", "46341"}, {"celly", "46341"}, {"grdcp", "2"}}, nullptr},
  };
  expectRefusals(std::begin(cases), std::end(cases),
                 [](const RunOptions& o, std::string_view file) {
                   // With no memory size given, only the grid count can cause a refusal.
                   return studySizeRefusal(o, file, std::nullopt);
                 });
}

TEST(StudyChecks, RefusesBreakthroughCurvesLargerThanTheMachinesMemory) {
  const Case cases[] = {
      {{{"bcsize", "2000000000"}},
       "P.txt:10: bcsize: 2000000000 bins need 40.0 GB for a breakthrough curve (5 counters per "
       "bin), more than the 24.0 GB of memory of this machine"},
      {{{"bcsize", "1200000000"}}, nullptr},  // 24.0 GB: just fits
      {{{"bcsize", "1200000001"}, {"grdcp", "2"}},
       "P.txt:10: bcsize: 1200000001 bins need 24.0 GB for a breakthrough curve (5 counters per "
       "bin), more than the 24.0 GB of memory of this machine"},
      // Without a particle walk no curve is made.
      {{{"bcsize", "2000000000"}, {"dfntr", "2"}, {"grdtr", "2"}}, nullptr},
  };
  expectRefusals(std::begin(cases), std::end(cases),
                 [](const RunOptions& o, std::string_view file) {
                   // The machine memory is given in bytes; 24e9 bytes prints as 24.0 GB.
                   return studySizeRefusal(o, file, std::uint64_t{24'000'000'000});
                 });
  // Without a known memory size nothing is refused for it.
  EXPECT_FALSE(studySizeRefusal(parse({{"bcsize", "2000000000"}}), "P.txt", std::nullopt));
}

// Fields with no line of their own, and unknown names, map to 0.
TEST(StudyChecks, NamesTheLineOfEachField) {
  EXPECT_EQ(parameterLine("domainL"), 1);
  EXPECT_EQ(parameterLine("bcstep"), 11);
  EXPECT_EQ(parameterLine("minFracL2"), 25);
  EXPECT_EQ(parameterLine("grdtr"), 63);
  EXPECT_EQ(parameterLine("tol"), 66);
  EXPECT_EQ(parameterLine("separator"), 0);
  EXPECT_EQ(parameterLine("nosuchfield"), 0);
}

}  // namespace
}  // namespace fracflow::options
