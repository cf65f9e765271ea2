// What a part of a realization run on a second thread says and writes, held back in the order
// it came: console text, notes for the diagnostics stream, and the file writes that must wait
// for their turn. Given out on the realization once the part before it is known to have
// completed; dropped when that part ended the run.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "io/text_stream.hpp"

namespace fracflow::app {

struct Realization;

// A file write that waits for its turn, run on the realization the output is given to (so
// that its paths and notes are that realization's). It must own what it reads.
using DeferredWrite = std::function<void(const Realization&)>;

class DeferredOutput {
 public:
  DeferredOutput();
  DeferredOutput(const DeferredOutput&) = delete;
  DeferredOutput& operator=(const DeferredOutput&) = delete;

  // The part's console and diagnostics stream, as a RealizationSetup takes them.
  io::TextStream& console() { return console_; }
  std::ostream& diagnostics() { return diagnostics_; }

  // Queues write after everything said so far.
  void later(DeferredWrite write);

  // Gives everything out on realization in the order it came: console text to its console,
  // each note to its diagnostics stream after the console text before it (as
  // Realization::diagnostic does), each write run in its place. A write that throws stops the
  // rest, as it would have stopped the part.
  void giveOut(const Realization& realization);

 private:
  enum class Kind { Console, Note, Write };
  struct Piece {
    Kind kind;
    std::string text;     // Console, Note
    DeferredWrite write;  // Write
  };

  // Appends what is written to it to the pieces, as text of its kind.
  class Recorder : public std::streambuf {
   public:
    Recorder(std::vector<Piece>& pieces, Kind kind) : pieces_(pieces), kind_(kind) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

   private:
    std::string& tail();
    std::vector<Piece>& pieces_;
    Kind kind_;
  };

  std::vector<Piece> pieces_;
  Recorder consoleRecorder_{pieces_, Kind::Console};
  Recorder noteRecorder_{pieces_, Kind::Note};
  std::ostream consoleSink_{&consoleRecorder_};
  std::ostream diagnostics_{&noteRecorder_};
  io::TextStream console_{consoleSink_};
};

}  // namespace fracflow::app
