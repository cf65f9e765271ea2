// What one realization writes to the console and to the diagnostics stream, kept in the order
// it was written while the realization runs on its own thread, for the run to hand on to
// standard output and standard error in realization order.
#pragma once

#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace fracflow::study {

enum class Channel { Console, Diagnostics };

// A stretch of text on one channel.
struct Piece {
  Channel channel = Channel::Console;
  std::string text;
};

// The text of one realization on both channels. The realization's thread appends; the run's
// thread takes what has come since it last took. Thread-safe.
class Transcript {
 public:
  void append(Channel channel, std::string_view text);
  // The pieces written since the last take, in order (consecutive text of one channel in one
  // piece).
  std::vector<Piece> take();

 private:
  std::mutex mutex_;
  std::vector<Piece> pieces_;
};

// The std::streambuf of one channel of a transcript: an std::ostream over it writes straight
// into the transcript, unbuffered.
class TranscriptBuffer : public std::streambuf {
 public:
  TranscriptBuffer(Transcript& transcript, Channel channel)
      : transcript_(transcript), channel_(channel) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type c) override;

 private:
  Transcript& transcript_;
  Channel channel_;
};

}  // namespace fracflow::study
