/*
 * Checks parseCommandLine on argument lists. The parameter file is at most one positional argument
 * and defaults to Data_and_OutputOptions.txt. --seed and --output-dir take their value either as
 * the next argument or after '=', and --help, -h and --version set flags. Each bad list must raise
 * an Input error with exactly the expected message.
 */
#include "generator/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/error.hpp"
#include "support/expect_error.hpp"

namespace fracflow::generator {
namespace {

TEST(CommandLine, ReadsOptionsInBothForms) {
  struct Case {
    std::vector<std::string_view> args;
    std::string file;
    std::string dir;
    std::uint64_t seed;
  };
  // The seed takes the whole unsigned 64-bit range, options may come before or after the file
  // name, and a value given after '=' may hold spaces.
  const Case cases[] = {
      {{}, "Data_and_OutputOptions.txt", "", 0},
      {{"study.txt"}, "study.txt", "", 0},
      {{"--seed", "42", "--output-dir", "nets"}, "Data_and_OutputOptions.txt", "nets", 42},
      {{"--seed=18446744073709551615", "--output-dir=a b", "p.txt"},
       "p.txt",
       "a b",
       18446744073709551615ULL},
      {{"p.txt", "--seed", "7"}, "p.txt", "", 7},
  };
  for (const Case& c : cases) {
    const GeneratorSettings s = parseCommandLine(c.args);
    EXPECT_EQ(s.parameterFile, c.file);
    EXPECT_EQ(s.outputDir, c.dir);
    EXPECT_EQ(s.seed, c.seed);
    EXPECT_FALSE(s.help);
  }
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"-h"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(CommandLine, RejectsWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // A sign, a fraction, one past the 64-bit maximum and an empty value all get the same range
  // message quoting what was found. '--seeds=3' is an unknown argument, not a bad seed.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--seeds=3"}, "unknown argument '--seeds=3'"},
      {{"--seed"}, "--seed expects a value"},
      {{"--seed", "-1"},
       "--seed expects a whole number from 0 to 18446744073709551615, found '-1'"},
      {{"--seed=1.5"}, "--seed expects a whole number from 0 to 18446744073709551615, found '1.5'"},
      {{"--seed", "18446744073709551616"},
       "--seed expects a whole number from 0 to 18446744073709551615, found "
       "'18446744073709551616'"},
      {{"--seed="}, "--seed expects a whole number from 0 to 18446744073709551615, found ''"},
      {{"--output-dir="}, "--output-dir expects a folder name"},
      {{"a.txt", "b.txt"}, "only one parameter file can be given, found 'a.txt' and 'b.txt'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_ERROR(parseCommandLine(c.args), ErrorKind::Input, c.message);
  }
}

}  // namespace
}  // namespace fracflow::generator
