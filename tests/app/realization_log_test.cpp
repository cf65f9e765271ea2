/*
 * Exercises RealizationLog, which gathers text written through its console and diagnostics
 * channels as an ordered list of LogText pieces. take() hands out only what arrived since the last
 * take, and a taker may run while another thread writes. spliceInto replays a part's pieces onto a
 * Realization's own console and diagnostics. A Realization built beside a log defers writeInTurn
 * callbacks until that splice, and a callback that throws there stops everything queued after it.
 */
#include "app/realization_log.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/realization.hpp"

namespace fracflow::app {
namespace {

TEST(RealizationLog, KeepsTheOrderOfBothChannelsAndHandsOutWhatIsNew) {
  RealizationLog log;
  // Consecutive console writes merge into one piece ("header\n42\n"). A new piece starts only when
  // the channel changes, which is why the checks below see three pieces and not four.
  log.console().line("header");
  log.console().line(42);
  log.diagnostics() << "fracflow: "
                    << "a note\n";
  log.console().line("after");
  const std::vector<LogText> first = log.take();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].channel, Channel::Console);
  EXPECT_EQ(first[0].text, "header\n42\n");
  EXPECT_EQ(first[1].channel, Channel::Notes);
  EXPECT_EQ(first[1].text, "fracflow: a note\n");
  EXPECT_EQ(first[2].text, "after\n");
  // A second take with nothing written since returns empty, so no text is handed out twice.
  EXPECT_TRUE(log.take().empty());
  log.console().write("more");
  ASSERT_EQ(log.take().size(), 1u);
}

TEST(RealizationLog, ATakerBesideTheWriterLosesNothing) {
  RealizationLog log;
  constexpr int kLines = 20000;
  std::thread writer([&log] {
    for (int i = 0; i < kLines; ++i) log.console().line(i);
  });
  std::string taken;
  auto takeAll = [&] {
    for (const LogText& piece : log.take()) taken += piece.text;
  };
  while (taken.size() < 100) takeAll();
  writer.join();
  // The last take after join collects whatever followed the loop's final take. The concatenation
  // must equal all 20000 lines in order, with none lost or doubled.
  takeAll();
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += std::to_string(i) + '\n';
  EXPECT_TRUE(taken == expected);
}

TEST(RealizationLog, APartsLogSplicesTextNotesAndWritesInTheOrderTheyCame) {
  std::ostringstream terminal;
  io::TextStream console(terminal);
  const RealizationSetup setup{.realizationNumber = 7, .console = console, .diagnostics = terminal};
  const Realization realization(setup);
  console.line("before");

  RealizationLog part;
  const RealizationSetup besideSetup{
      .realizationNumber = 7, .console = part.console(), .diagnostics = part.diagnostics()};
  const Realization beside(besideSetup, part);
  beside.console.line("first ", 1);
  beside.diagnostic("a note");
  beside.console.write("second");
  beside.writeInTurn([](const Realization& at) {
    at.console.line(" (write of realization ", at.realizationNumber, ")");
  });
  beside.console.line("third");
  beside.diagnostic("another note");
  beside.console.line("last");
  EXPECT_EQ(terminal.str(), "");  // nothing given out yet, not even the text before

  // Pieces go out in arrival order, and the writeInTurn callback runs at its own place against
  // realization. So "(write of realization 7)" follows "second" and takes its number from the
  // realization spliced into, not from the part.
  part.spliceInto(realization);
  // The console holds its text until flushed, so the comparison below needs this flush.
  console.flush();
  EXPECT_EQ(terminal.str(),
            "before\nfirst 1\nfracflow: a note\nsecond (write of realization 7)\nthird\n"
            "fracflow: another note\nlast\n");
}

TEST(RealizationLog, AWriteThatThrowsStopsWhatCameAfterIt) {
  std::ostringstream terminal;
  io::TextStream console(terminal);
  const RealizationSetup setup{.realizationNumber = 1, .console = console, .diagnostics = terminal};
  const Realization realization(setup);

  RealizationLog part;
  const RealizationSetup besideSetup{
      .realizationNumber = 1, .console = part.console(), .diagnostics = part.diagnostics()};
  const Realization beside(besideSetup, part);
  beside.console.line("before the write");
  beside.writeInTurn([](const Realization&) { throw std::runtime_error("no space"); });
  beside.console.line("after the write");
  beside.diagnostic("after the write");

  // The callback's exception passes out of spliceInto. The line and note queued after the write
  // are never written, and only the text before it reaches the terminal.
  EXPECT_THROW(part.spliceInto(realization), std::runtime_error);
  console.flush();
  EXPECT_EQ(terminal.str(), "before the write\n");
}

}  // namespace
}  // namespace fracflow::app
