/*
 * Tests that a Transcript, fed through one TranscriptBuffer stream buffer per channel, hands out
 * its text as Pieces in the order the writes arrived. It also tests that take() returns only what
 * came in since the last take, including while another thread is still writing.
 */
#include "study/transcript.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace fracflow::study {
namespace {

TEST(Transcript, KeepsTheOrderOfBothChannelsAndHandsOutWhatIsNew) {
  Transcript transcript;
  TranscriptBuffer consoleBuffer(transcript, Channel::Console);
  TranscriptBuffer notesBuffer(transcript, Channel::Diagnostics);
  std::ostream console(&consoleBuffer);
  std::ostream notes(&notesBuffer);
  console << "header\n" << 42 << '\n';
  notes << "fracflow: "
        << "a note\n";
  console << "after\n";
  // Writes on one channel run together into one piece until the other channel writes. So the two
  // console lines make one piece, and the note splits the console text into three pieces.
  const std::vector<Piece> first = transcript.take();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].channel, Channel::Console);
  EXPECT_EQ(first[0].text, "header\n42\n");
  EXPECT_EQ(first[1].channel, Channel::Diagnostics);
  EXPECT_EQ(first[1].text, "fracflow: a note\n");
  EXPECT_EQ(first[2].text, "after\n");
  // A second take with nothing written in between gets nothing.
  EXPECT_TRUE(transcript.take().empty());
  console << "more";
  // Text without a line break is still handed out, as one piece.
  ASSERT_EQ(transcript.take().size(), 1u);
}

TEST(Transcript, ATakerBesideTheWriterLosesNothing) {
  Transcript transcript;
  constexpr int kLines = 20000;
  std::thread writer([&transcript] {
    TranscriptBuffer buffer(transcript, Channel::Console);
    std::ostream out(&buffer);
    for (int i = 0; i < kLines; ++i) out << i << '\n';
  });
  std::string taken;
  // takeAll appends the text of every piece taken. The loop calls it while the writer thread is
  // still writing, until at least 100 bytes arrived, so takes overlap writes.
  auto takeAll = [&] {
    for (const Piece& piece : transcript.take()) taken += piece.text;
  };
  while (taken.size() < 100) takeAll();
  writer.join();
  // After join, one more take must collect whatever the writer added since the last take, so that
  // the joined text is every number in order.
  takeAll();
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += std::to_string(i) + '\n';
  EXPECT_TRUE(taken == expected);
}

}  // namespace
}  // namespace fracflow::study
