#include "pgn/stream/window_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/thread_count.h"
#include "pgn/reading/text_games.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

constexpr std::size_t kWindowSize = std::size_t{16} << 20;

}  // namespace

TWindowReader::TWindowReader(TInput& input, const TParseOptions& options)
    : input_(input),
      options_(options),
      windowSize_(options.windowSize != 0 ? options.windowSize : kWindowSize) {
  // Counted once, not for every window.
  if (options_.threads == 0) options_.threads = UsableThreadCount();
}

bool TWindowReader::Next(TGameList& games) {
  games.clear();
  if (failure_) {
    done_ = true;
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  if (done_) return false;
  if (capacity_ == 0) Resize(windowSize_);
  Fill();
  if (failure_ && held_ == 0) {
    done_ = true;
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  const std::string_view text(Text(), held_);
  if (options_.notation == TNotation::standard) return NextStandard(text, games);
  if (!started_) {
    started_ = true;
    // The first game search raises the empty-subject error, as on the whole
    // text.
    if (text.empty()) reader_.FindGame(text, 0);
  }
  if (ended_) {
    done_ = true;
    if (!text.empty()) games = ReadTextGames(text, options_, reader_, nullptr);
    held_ = 0;
    window_.reset();
    capacity_ = 0;
    return true;
  }
  bounds_.clear();
  games = ReadTextGames(text, options_, reader_, &bounds_);
  std::size_t resume = 0;
  const std::size_t decided = Decided(text, resume);
  games.erase(games.begin() + static_cast<std::ptrdiff_t>(decided), games.end());
  Carry(resume);
  return true;
}

bool TWindowReader::NextStandard(std::string_view text, TGameList& games) {
  if (!standard_) {
    const std::size_t threads = ReadingThreads(windowSize_ + 1, options_);
    standard_ = std::make_unique<TStandardStream>(options_.diagnostics, threads,
                                                  ChunkSize(windowSize_, options_, threads));
  }
  // The stream keeps what it leaves undecided; the window starts afresh.
  standard_->Feed(text, ended_, games);
  if (ended_) done_ = true;
  Carry(held_);
  return true;
}

void TWindowReader::Fill() {
  try {
    while (!ended_ && held_ < capacity_) {
      const std::size_t done = input_.Read(Text() + held_, capacity_ - held_);
      if (done == 0) ended_ = true;
      held_ += done;
    }
  } catch (const EReadError&) {
    // Not the input's end: the games of the bytes held are decided as in a
    // window that more bytes would follow.
    failure_ = std::current_exception();
  }
}

std::size_t TWindowReader::Decided(std::string_view text, std::size_t& resume) {
  if (!openAttempt_) openAttempt_ = std::make_unique<TOpenAttempt>();
  std::size_t open = openAttempt_->First(text, 0);
  std::size_t decided = 0;
  while (decided < bounds_.size() && bounds_[decided].start < open) {
    const std::size_t end = bounds_[decided++].end;
    // An open attempt inside a true game is one that the search never
    // makes.
    if (open < end) open = openAttempt_->First(text, end);
  }
  resume = std::min(open, text.size());
  return decided;
}

void TWindowReader::Carry(std::size_t resume) {
  const std::size_t rest = held_ - resume;
  // Buys: read(2) from the page cache copies several times faster. Applies
  // to every window of a file. The argument: the rest is placed so that the
  // reads go on at an address whose offset in a page is that of the input's
  // position, where the system copies whole aligned words.
  offset_ += resume;
  const std::size_t start = offset_ % TPageAlignedBuffer::kAlignment;
  std::memmove(window_->Data() + start, Text() + resume, rest);
  start_ = start;
  held_ = rest;
  if (rest > capacity_ / 2) {
    // Little or nothing decided: the window doubles, so that each reading
    // of it decides half its bytes or more, and a long game costs a few
    // times its bytes, not a window's reading per window.
    Resize(2 * capacity_);
  } else if (capacity_ > windowSize_ && rest <= windowSize_ / 2) {
    // A window that grew for a long game shrinks once it has passed.
    Resize(windowSize_);
  }
}

void TWindowReader::Resize(std::size_t capacity) {
  auto window = std::make_unique<TPageAlignedBuffer>(capacity + TPageAlignedBuffer::kAlignment);
  if (held_ > 0) std::memcpy(window->Data() + start_, Text(), held_);
  window_ = std::move(window);
  capacity_ = capacity;
}

}  // namespace quorvel
