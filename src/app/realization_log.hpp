// What a realization says, in the order it says it: its console text, its notes for the
// diagnostics stream and, in the log of a part run beside the rest of the realization (the grid
// flow on a second thread), the file writes that must keep their place among them. One thread
// writes a log; another may take its text as it comes (the study hands a realization's text on
// while it runs). A part's log is spliced into its realization's at the part's step: its text
// follows what the realization said before, and its writes run there.
#pragma once

#include <functional>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_stream.hpp"

namespace fracflow::app {

struct Realization;

// A file write that waits for its turn in a part's log, run on the realization the log is
// spliced into (so that its paths and notes are that realization's). It must own what it reads.
using DeferredWrite = std::function<void(const Realization&)>;

enum class Channel { Console, Notes };

// A stretch of text on one channel.
struct LogText {
  Channel channel = Channel::Console;
  std::string text;
};

class RealizationLog {
 public:
  RealizationLog() = default;
  RealizationLog(const RealizationLog&) = delete;
  RealizationLog& operator=(const RealizationLog&) = delete;

  // The log's console and diagnostics stream, as a RealizationSetup takes them; every write
  // goes into the log at once.
  io::TextStream& console() { return console_; }
  std::ostream& diagnostics() { return notesStream_; }

  // Keeps write in its place after everything said so far (a part's log only).
  void later(DeferredWrite write);

  // The text written since the last take, in order (consecutive text of one channel in one
  // piece), for a log without writes. Thread-safe beside the writer.
  std::vector<LogText> take();

  // Gives everything out on realization in the order it came: console text to its console,
  // each note to its diagnostics stream after the console text before it (as
  // Realization::diagnostic does), each write run in its place. A write that throws stops the
  // rest, as it would have stopped the part.
  void spliceInto(const Realization& realization);

 private:
  enum class Kind { Console, Notes, Write };
  struct Entry {
    Kind kind;
    std::string text;     // Console, Notes
    DeferredWrite write;  // Write
  };

  // Appends what is written to it to the log, as text of its kind.
  class Sink : public std::streambuf {
   public:
    Sink(RealizationLog& log, Kind kind) : log_(log), kind_(kind) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

   private:
    RealizationLog& log_;
    Kind kind_;
  };

  void append(Kind kind, std::string_view text);

  std::mutex mutex_;
  std::vector<Entry> entries_;
  Sink consoleSink_{*this, Kind::Console};
  Sink notesSink_{*this, Kind::Notes};
  std::ostream consoleStream_{&consoleSink_};
  std::ostream notesStream_{&notesSink_};
  io::TextStream console_{consoleStream_, {}, 0};  // unbuffered: each write in order at once
};

}  // namespace fracflow::app
