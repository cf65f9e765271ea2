// Held-back output of a part of a realization, given out in order.
#include "app/deferred_output.hpp"

#include <string_view>
#include <utility>

#include "app/realization.hpp"

namespace fracflow::app {

DeferredOutput::DeferredOutput() = default;

// Each write of the same kind joins the last piece, and a change of kind or a queued write starts
// a new piece. For example console "a", note "b", console "c" gives three pieces, which keeps the
// order across kinds.
std::string& DeferredOutput::Recorder::tail() {
  if (pieces_.empty() || pieces_.back().kind != kind_) pieces_.push_back({kind_, {}, {}});
  return pieces_.back().text;
}

DeferredOutput::Recorder::int_type DeferredOutput::Recorder::overflow(int_type c) {
  // A single character takes this path; eof itself is not stored, and not_eof is returned so the
  // stream does not treat the call as a failure.
  if (!traits_type::eq_int_type(c, traits_type::eof()))
    tail().push_back(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

std::streamsize DeferredOutput::Recorder::xsputn(const char* text, std::streamsize count) {
  tail().append(text, static_cast<std::size_t>(count));
  return count;
}

void DeferredOutput::later(DeferredWrite write) {
  // The flush pushes console text still buffered in the TextStream into pieces_ first, so that
  // text stays ahead of the write.
  console_.flush();
  pieces_.push_back({Kind::Write, {}, std::move(write)});
}

void DeferredOutput::giveOut(const Realization& realization) {
  // The final flush brings in console text written after the last queued write.
  console_.flush();
  for (const Piece& piece : pieces_) {
    switch (piece.kind) {
      case Kind::Console:
        realization.console.write(std::string_view(piece.text));
        break;
      case Kind::Note:
        // The realization's console is flushed through before the note, so the note follows the
        // console text that came before it.
        realization.console.flushThrough();
        realization.setup.diagnostics << piece.text;
        break;
      case Kind::Write:
        piece.write(realization);
        break;
    }
  }
  // This is reached only when no write threw.
  pieces_.clear();
}

}  // namespace fracflow::app
