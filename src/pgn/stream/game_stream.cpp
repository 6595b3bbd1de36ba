#include "pgn/stream/game_stream.h"

#include <new>
#include <system_error>
#include <utility>

#include "common/memory_limit.h"
#include "common/stack_room.h"
#include "common/thread_count.h"

namespace quorvel {

TGameStream::TGameStream(std::unique_ptr<TInput> input, const TParseOptions& options)
    : input_(std::move(input)), options_(options) {
  const std::size_t threads = options.threads != 0 ? options.threads : UsableThreadCount();
  // Every thread reserves address space that such a limit may not hold;
  // and diagnostics go to the caller on its own thread.
  if (threads <= 1 || MemoryLimited() || options.diagnostics) return;
  try {
    thread_ = TThread([this] { Run(); });
  } catch (const std::system_error&) {
    // The caller reads the windows itself.
  } catch (const std::bad_alloc&) {
  }
}

TGameStream::~TGameStream() {
  if (!thread_.Joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // A read that waits for a pipe gives up instead of waiting for bytes that
  // may never come.
  input_->Interrupt();
  thread_.Join();
}

TChessGame* TGameStream::Next() {
  if (next_ > 0) games_[next_ - 1] = TChessGame();
  while (next_ == games_.size()) {
    if (ended_) return nullptr;
    TGameList().swap(games_);
    next_ = 0;
    // Whatever ends the walk, error or end, ends it for good.
    ended_ = true;
    if (!Take(games_)) return nullptr;
    ended_ = false;
  }
  return &games_[next_++];
}

TWindowReader& TGameStream::Reader() {
  if (!reader_) reader_.emplace(*input_, options_);
  return *reader_;
}

bool TGameStream::Take(TGameList& games) {
  if (!thread_.Joinable()) return WithStackRoom([&] { return Reader().Next(games); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ready_.has_value() || finished_; });
  if (ready_) {
    games = std::move(*ready_);
    ready_.reset();
    lock.unlock();
    changed_.notify_all();
    return true;
  }
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return false;
}

void TGameStream::Run() noexcept {
  std::exception_ptr error;
  try {
    TGameList games;
    while (Reader().Next(games)) {
      if (games.empty()) continue;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !ready_.has_value() || stopping_; });
      if (stopping_) return;
      ready_ = std::move(games);
      lock.unlock();
      changed_.notify_all();
      games = TGameList();
    }
  } catch (...) {
    error = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = error;
  }
  changed_.notify_all();
}

}  // namespace quorvel
