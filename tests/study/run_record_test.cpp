// The run record: how each realization of the last run ended, as the simulator knows it, also
// after a skip and an early end, with the records of an earlier run in the folder replaced.
#include "study/run_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/files.hpp"
#include "support/run_fracflow.hpp"
#include "support/staged_case.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::testing {
namespace {
namespace fs = std::filesystem;
using app::RealizationEnd;

TEST(RunRecord, OneJsonLinePerRealization) {
  EXPECT_EQ(study::formatRunRecord({3, RealizationEnd::Completed, "", ""}),
            "{\"realization\": 3, \"end\": \"completed\"}\n");
  EXPECT_EQ(study::formatRunRecord(
                {12, RealizationEnd::RunEnded, "a \"tab\"\there\\", "NoConGrd.0012.txt"}),
            "{\"realization\": 12, \"end\": \"run-ended\", \"reason\": \"a \\\"tab\\\"\\u0009here"
            "\\\\\", \"file\": \"NoConGrd.0012.txt\"}\n");
  EXPECT_EQ(study::runRecordPath("study", 7), fs::path("study/.fracflow-run/0007.json"));
}

TEST(RunRecord, SaysHowEachRealizationOfTheLastRunEnded) {
  struct Case {
    const char* study;
    std::map<std::string, std::string> records;
  };
  const Case cases[] = {
      {"runs3_missing_0002",
       {{"0001.json", "{\"realization\": 1, \"end\": \"completed\"}\n"},
        {"0002.json",
         "{\"realization\": 2, \"end\": \"skipped\", \"reason\": \"its network data file could "
         "not be read\", \"file\": \"Network_data.0002.txt\"}\n"},
        {"0003.json", "{\"realization\": 3, \"end\": \"completed\"}\n"}}},
      // Realizations 3 and 4 are never reached: the records an earlier run left for them go.
      {"runs4_tiny_0002",
       {{"0001.json", "{\"realization\": 1, \"end\": \"completed\"}\n"},
        {"0002.json", "run-ended"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.study);
    TempDir work;
    stageCase(c.study, work.path());
    fs::create_directories(work.path() / ".fracflow-run");
    writeFile(study::runRecordPath(work.path(), 2), "an earlier run's\n");
    writeFile(study::runRecordPath(work.path(), 3), "an earlier run's\n");
    EXPECT_EQ(runFracflow(work.path(), {"--jobs", "2"}).exitStatus, 1);
    const auto records = folderContents(work.path() / ".fracflow-run");
    ASSERT_EQ(records.size(), c.records.size());
    for (const auto& [name, text] : c.records) {
      SCOPED_TRACE(name);
      ASSERT_EQ(records.count(name), 1u);
      if (text == "run-ended") {
        // The condition as the end line gives it, and the network file that holds the segment.
        EXPECT_EQ(records.at(name).rfind("{\"realization\": 2, \"end\": \"run-ended\", "
                                         "\"reason\": \"segment ",
                                         0),
                  0u)
            << records.at(name);
        EXPECT_NE(records.at(name).find("1e-9 x domainL\", \"file\": \"Network_data.0002.txt\"}\n"),
                  std::string::npos)
            << records.at(name);
      } else {
        EXPECT_EQ(records.at(name), text);
      }
    }
  }
}

}  // namespace
}  // namespace fracflow::testing
