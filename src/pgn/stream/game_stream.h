#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "common/thread.h"
#include "fileio/input.h"
#include "pgn/stream/window_reader.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// The games of an input one by one, behind TGameRange. Where the process
// may run on more than one CPU, a thread of its own reads the windows
// (window_reader.h) while the caller walks the games of the window before:
// at most one window's games wait for the caller, so the reading stays a
// window ahead and no further. Elsewhere, under a limit on the address
// space, where no thread can be started, or when the options ask for
// diagnostics, which the caller's thread receives, the caller reads each
// window when it needs it, on a thread with room on its stack where its
// own has too little (stack_room.h). The window reader, whose matchers
// need that room to be compiled, is made where it reads.
class TGameStream {
 public:
  TGameStream(std::unique_ptr<TInput> input, const TParseOptions& options);
  TGameStream(const TGameStream&) = delete;
  TGameStream& operator=(const TGameStream&) = delete;
  // Stops the reading thread, interrupting a read that waits, and closes the
  // input.
  ~TGameStream();

  // Releases the game given last and gives the next, or null after the
  // last. Raises what TWindowReader::Next raises, in the order in which the
  // windows meet it; after that, or after the last game, gives null.
  TChessGame* Next();

 private:
  // The next window's games; false at the end.
  bool Take(TGameList& games);
  void Run() noexcept;

  // The window reader, made at the first window.
  TWindowReader& Reader();

  std::unique_ptr<TInput> input_;
  TParseOptions options_;
  std::optional<TWindowReader> reader_;
  TGameList games_;
  std::size_t next_ = 0;
  bool ended_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: the games of the window read last, not yet taken; whether
  // the thread has read its last window, and the error that ended it; and
  // whether the caller has stopped.
  std::optional<TGameList> ready_;
  bool finished_ = false;
  std::exception_ptr error_;
  bool stopping_ = false;
  TThread thread_;
};

}  // namespace quorvel
