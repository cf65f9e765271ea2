// The transcript of a realization under one mutex: appends are short and rare next to the
// work between them, so the lock is never contended for long.
#include "study/transcript.hpp"

#include <utility>

namespace fracflow::study {

void Transcript::append(Channel channel, std::string_view text) {
  if (text.empty()) return;
  const std::lock_guard lock(mutex_);
  if (pieces_.empty() || pieces_.back().channel != channel) {
    pieces_.push_back({channel, std::string(text)});
  } else {
    pieces_.back().text.append(text);
  }
}

std::vector<Piece> Transcript::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(pieces_, {});
}

std::streamsize TranscriptBuffer::xsputn(const char* text, std::streamsize count) {
  transcript_.append(channel_, std::string_view(text, static_cast<std::size_t>(count)));
  return count;
}

TranscriptBuffer::int_type TranscriptBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  transcript_.append(channel_, std::string_view(&ch, 1));
  return c;
}

}  // namespace fracflow::study
