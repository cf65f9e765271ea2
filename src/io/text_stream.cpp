// Buffered formatted output.
#include "io/text_stream.hpp"

namespace fracflow::io {

TextStream::TextStream(std::ostream& sink, NumberFormat format, std::size_t chunk)
    : sink_(sink), format_(format), chunk_(chunk) {
  // The spare room past chunk is there because a whole write is appended before flushIfFull checks
  // the size.
  buffer_.reserve(chunk + 1024);
}

// Text still in the buffer reaches the sink here.
TextStream::~TextStream() { flush(); }

void TextStream::flush() {
  if (!buffer_.empty()) {
    sink_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
}

}  // namespace fracflow::io
