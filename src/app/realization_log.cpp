// A realization's log under one mutex: appends are short and rare next to the work between
// them, so the lock is never contended for long.
#include "app/realization_log.hpp"

#include <utility>

#include "app/realization.hpp"

namespace fracflow::app {

// Empty text adds nothing. Text of the same kind as the last entry is merged into it, so a line
// written one character at a time through overflow stays one entry. A change of kind starts a new
// entry, which keeps console and notes in the order they came.
void RealizationLog::append(Kind kind, std::string_view text) {
  if (text.empty()) return;
  const std::lock_guard lock(mutex_);
  if (entries_.empty() || entries_.back().kind != kind) {
    entries_.push_back({kind, std::string(text), {}});
  } else {
    entries_.back().text.append(text);
  }
}

RealizationLog::Sink::int_type RealizationLog::Sink::overflow(int_type c) {
  // At end of file nothing is appended, and not_eof reports success to the stream.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  log_.append(kind_, std::string_view(&ch, 1));
  return c;
}

std::streamsize RealizationLog::Sink::xsputn(const char* text, std::streamsize count) {
  // The log takes every character, so the full count is always reported as written.
  log_.append(kind_, std::string_view(text, static_cast<std::size_t>(count)));
  return count;
}

void RealizationLog::later(DeferredWrite write) {
  const std::lock_guard lock(mutex_);
  // A Write entry has a kind of its own, so text after it starts a new entry and the write keeps
  // its place between the texts around it.
  entries_.push_back({Kind::Write, {}, std::move(write)});
}

std::vector<LogText> RealizationLog::take() {
  std::vector<Entry> entries;
  {
    const std::lock_guard lock(mutex_);
    // The entries are swapped out under the lock and processed after it, leaving the log empty for
    // later appends.
    entries = std::exchange(entries_, {});
  }
  std::vector<LogText> texts;
  texts.reserve(entries.size());
  for (Entry& entry : entries) {
    // Deferred writes are dropped here and never run.
    if (entry.kind == Kind::Write) continue;
    texts.push_back(
        {entry.kind == Kind::Console ? Channel::Console : Channel::Notes, std::move(entry.text)});
  }
  return texts;
}

void RealizationLog::spliceInto(const Realization& realization) {
  std::vector<Entry> entries;
  {
    const std::lock_guard lock(mutex_);
    entries = std::exchange(entries_, {});
  }
  for (const Entry& entry : entries) {
    switch (entry.kind) {
      case Kind::Console:
        realization.console.write(std::string_view(entry.text));
        break;
      case Kind::Notes:
        // The console is flushed first, as Realization::diagnostic does, so a note lands after the
        // console text that preceded it.
        realization.console.flushThrough();
        realization.setup.diagnostics << entry.text;
        break;
      case Kind::Write:
        entry.write(realization);
        break;
    }
  }
}

}  // namespace fracflow::app
