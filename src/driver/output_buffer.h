#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

#include "driver/hand_over.h"

namespace quorvel {

class THandOverQueue;
// How the full buffers are handed over; the ways are in hand_overs.h.
enum class THandOvers : std::uint8_t;

// Standard output as the report sees it: the fragments of each write
// statement are collected in a buffer of kCapacity bytes and handed to the
// system one full buffer at a time, each in one write call unless the
// system takes part of it. A fragment that does not fit fills the free
// space, the full buffer is handed over and the rest of the fragment follows
// the same way, so a buffer that a fragment fills exactly is handed over
// only when the next byte needs room. When the descriptor is a terminal, the
// buffer is also handed over at the end of every statement.
//
// A hand-over goes on after a call that takes part of the bytes (HandOver);
// one whose call fails, or takes nothing, drops the buffered bytes; the
// fragment that caused it is still copied to its end, its further hand-overs
// included, and then EInOutError("Disk Full", 101) is raised.
//
// Outside a terminal, full buffers wait in a queue: the same write calls
// happen in bursts, which a reader on a pipe takes with far fewer wake-ups,
// or on a writer thread while the next statements are written. A failure
// there is settled as at its own time: the error is raised at the next full
// buffer or at Finish, with the buffer holding what it would hold right
// after the fragment that caused it. The report raises nothing else, so no
// other error can overtake the hand-overs that are still queued.
//
// The end is the same whichever way the buffers go: Finish hands over what
// is queued and buffered and raises when that fails; the destructor hands
// over whatever Finish has not, and lets a failure pass without a word, as
// the end of a run that already failed.
class TOutputBuffer {
 public:
  static constexpr std::size_t kCapacity = kBufferSize;

  // On a terminal the buffers are handed over each at once, and elsewhere
  // in the way that suits the machine.
  explicit TOutputBuffer(int descriptor);
  // The same, handing over in the way given, but on a terminal.
  TOutputBuffer(int descriptor, THandOvers handOvers);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;
  // Hands over what is still queued or buffered, up to a failure, and ends
  // a writer thread; a failure is not reported.
  ~TOutputBuffer();

  // A write statement: its fragments in turn (texts, characters, and
  // numbers in decimal), then its end.
  template <typename... Fragments>
  void Statement(const Fragments&... fragments) {
    // Read before the copies, which the compiler must assume may change it.
    const bool terminal = terminal_;
    [this](const auto&... views) {
      if ((views.size() + ...) <= static_cast<std::size_t>(end_ - next_)) [[likely]] {
        // The whole statement fits: no hand-over can fall between its
        // fragments.
        char* out = next_;
        ((out = CopyByteByByte(out, views)), ...);
        next_ = out;
      } else {
        (Write(views), ...);
      }
    }(View(fragments)...);
    if (terminal) HandOverAtStatementEnd();
  }

  // The end of the report: hands over every queued buffer and what is
  // buffered, and ends a writer thread; raises EInOutError when a hand-over
  // fails. Whatever it has not handed over then, the rest of the fragment
  // whose hand-over failed, is left to the destructor.
  void Finish();

 private:
  // A number's decimal digits, as one fragment.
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

  // Buys: statements copied without a library call per fragment.
  // Applies: to fragments of a few bytes, the report's own, above all those of known length.
  //
  // Most fragments of a report are names, squares, "=[" and "] ": a call to
  // memcpy costs more than their copy. The loop is inlined into the
  // statement, and for a fragment whose length the compiler knows, a
  // constant text, it becomes a few moves.
  template <typename Fragment>
  static char* CopyByteByByte(char* out, const Fragment& fragment) {
    const char* in = fragment.data();
    for (std::size_t i = 0; i < fragment.size(); ++i) *out++ = in[i];
    return out;
  }

  // One fragment, with the hand-overs that it causes.
  template <typename Fragment>
  void Write(const Fragment& fragment) {
    if (fragment.size() <= static_cast<std::size_t>(end_ - next_)) {
      next_ = CopyByteByByte(next_, fragment);
    } else {
      WriteOverflowing(std::string_view(fragment.data(), fragment.size()));
    }
  }
  void WriteOverflowing(std::string_view fragment);
  // The buffer is full and `rest` bytes of the fragment being written are
  // to come.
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
  // Set while the rest of a fragment whose hand-over failed is written.
  bool failed_ = false;
  std::unique_ptr<THandOverQueue> queue_;
  std::array<char, kCapacity> own_;
};

}  // namespace quorvel
