#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

#include "driver/hand_over_queue.h"

namespace quorvel {

// How a TOutputBuffer hands its full buffers over.
enum class THandOvers : std::uint8_t {
  eachAtOnce,  // each as it fills
  inBursts,    // queued, and handed over a queue at a time
  byThread,    // queued, and handed over by a writer thread as they come
  best,        // by a writer thread where the process may run on more than
               // one CPU, else in bursts
};

// Standard output as the report sees it: the pieces of each write statement
// are collected in a buffer of kCapacity bytes and handed to the system one
// full buffer at a time, each in one write call. A piece that does not fit
// fills the free space, the full buffer is handed over and the rest of the
// piece follows the same way, so a buffer that a piece fills exactly is
// handed over only when the next byte needs room. When the descriptor is a
// terminal, the buffer is also handed over at the end of every statement.
//
// A hand-over that the system does not take whole drops the buffered bytes;
// the piece that caused it is still copied to its end, its further
// hand-overs included, and then EInOutError("Disk Full", 101) is raised.
//
// Outside a terminal, full buffers wait in a THandOverQueue: the same write
// calls happen in bursts, which a reader on a pipe takes with far fewer
// wake-ups, or on a writer thread while the next statements are written. A
// failure there is settled as at its own time: the error is raised at the
// next full buffer or at Flush, with the buffer holding what it would hold
// right after the piece that caused it. The report raises nothing else, so
// no other error can overtake the hand-overs that are still queued.
class TOutputBuffer {
 public:
  static constexpr std::size_t kCapacity = THandOverQueue::kBufferSize;

  // On a terminal the buffers are always handed over each at once.
  explicit TOutputBuffer(int descriptor, THandOvers handOvers = THandOvers::best);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;
  // Ends a writer thread after it has handed over what it holds.
  ~TOutputBuffer();

  // A write statement: its pieces in turn (texts, characters, and numbers in
  // decimal), then its end.
  template <typename... Pieces>
  void Statement(const Pieces&... pieces) {
    // Read before the copies, which the compiler must assume may change it.
    const bool terminal = terminal_;
    [this](const auto&... views) {
      if ((views.size() + ...) <= static_cast<std::size_t>(end_ - next_)) [[likely]] {
        // The whole statement fits: no hand-over can fall between its pieces.
        char* out = next_;
        ((out = Copy(out, views)), ...);
        next_ = out;
      } else {
        (Write(views), ...);
      }
    }(View(pieces)...);
    if (terminal) HandOverAtStatementEnd();
  }

  // Hands over what is buffered; raises EInOutError when that fails.
  void Flush();
  // Hands over what is buffered and ignores a failure: the last word of a
  // run that already ends in an error.
  void FlushQuietly() noexcept;

 private:
  // A number's decimal digits, as one piece.
  class TDecimal {
   public:
    explicit TDecimal(std::size_t number)
        : size_(static_cast<std::size_t>(
              std::to_chars(digits_.data(), digits_.data() + digits_.size(), number).ptr -
              digits_.data())) {}
    const char* data() const { return digits_.data(); }
    std::size_t size() const { return size_; }

   private:
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits_;
    std::size_t size_;
  };

  static std::string_view View(std::string_view text) { return text; }
  static std::string_view View(const char& character) { return {&character, 1}; }
  template <typename Number>
  requires std::is_unsigned_v<Number>
  static TDecimal View(Number number) { return TDecimal(number); }

  // Pieces of a report are mostly a few bytes, where a call to memcpy costs
  // more than the copy.
  template <typename Piece>
  static char* Copy(char* out, const Piece& piece) {
    const char* in = piece.data();
    for (std::size_t i = 0; i < piece.size(); ++i) *out++ = in[i];
    return out;
  }

  // One piece, with the hand-overs that it causes.
  template <typename Piece>
  void Write(const Piece& piece) {
    if (piece.size() <= static_cast<std::size_t>(end_ - next_)) {
      next_ = Copy(next_, piece);
    } else {
      WriteOverflowing(std::string_view(piece.data(), piece.size()));
    }
  }
  void WriteOverflowing(std::string_view piece);
  // The buffer is full and `rest` bytes of the piece being written are to
  // come.
  void Seal(std::size_t rest);
  void HandOverAtStatementEnd();
  // Hands over the open buffer, which is empty afterwards.
  bool HandOverOpen() noexcept;
  // Ends the queue and takes back what is left to hand over; true when it
  // stopped at a failure.
  bool EndQueue() noexcept;
  void UseOwnBuffer(std::string_view contents) noexcept;

  // The open buffer, its free space from next_ to end_.
  char* begin_;
  char* next_;
  char* end_;
  int descriptor_;
  bool terminal_;
  // Until the first full buffer, where the queue is made: how to hand over.
  THandOvers handOvers_;
  // Set while the rest of a piece whose hand-over failed is written.
  bool failed_ = false;
  std::unique_ptr<THandOverQueue> queue_;
  std::array<char, kCapacity> own_;
};

}  // namespace quorvel
