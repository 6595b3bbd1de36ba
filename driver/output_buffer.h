#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel {

// Standard output as the report sees it: pieces are collected in a buffer of
// kCapacity bytes and handed to the system one full buffer at a time, each in
// one write call. A buffer that a piece fills exactly is handed over only when
// the next byte needs room. When the descriptor is a terminal, the buffer is
// also handed over at the end of every write statement.
//
// A hand-over that the system does not take whole drops the buffered bytes;
// the piece that caused it is still copied to its end, and then
// EInOutError("Disk Full", 101) is raised.
//
// Outside a terminal, full buffers wait in a stage of kStagedBuffers and are
// handed over in a row, one write call each, when the stage is full or at
// Flush: the system gets the same calls with the same bytes, only in bursts,
// which a reader at the other end of a pipe takes with far fewer wake-ups. A
// hand-over that fails there is settled as it would have been at its own
// time: the calls that the piece which caused it made are still made, the
// rest of that piece stays buffered, whatever came after it is dropped, and
// EInOutError is raised.
class TOutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 256;
  static constexpr std::size_t kStagedBuffers = 256;

  explicit TOutputBuffer(int descriptor);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;

  // One piece: a text, a character, or a number in decimal.
  void Write(std::string_view piece) {
    if (Fits(piece.size())) {
      used_ += piece.copy(bytes_.data() + used_, piece.size());
    } else {
      WriteOverflowing(piece);
    }
  }
  void Write(char piece) { Write(std::string_view(&piece, 1)); }
  void Write(std::size_t number);

  // Pieces given at once: `bytes` holds them one after another, and
  // `pieceEnds` the offset in `bytes` at which each ends. The same as
  // writing them one by one, in fewer copies.
  void WritePieces(std::string_view bytes, std::span<const std::uint16_t> pieceEnds);

  // Whether `size` bytes fit into the free space of the buffer: a piece that
  // does is copied without a hand-over, just as its parts would be one by
  // one.
  bool Fits(std::size_t size) const { return size <= open_ + kCapacity - used_; }

  // Whether every write statement ends with a hand-over (a terminal).
  bool HandsOverEveryStatement() const { return terminal_; }

  // A write statement: its pieces in turn, then its end.
  template <typename... Pieces>
  void Statement(const Pieces&... pieces) {
    (Write(pieces), ...);
    if (terminal_) HandOverAtStatementEnd();
  }

  // Hands over what is buffered; raises EInOutError when that fails.
  void Flush();
  // Hands over what is buffered and ignores a failure: the last word of a
  // run that already ends in an error.
  void FlushQuietly() noexcept;

 private:
  static constexpr std::size_t kStageCapacity = kCapacity * kStagedBuffers;

  void WriteOverflowing(std::string_view piece);
  void HandOverAtStatementEnd();
  // The buffer is full and the piece that ends `pieceEnd` bytes into the
  // output needs room: hands it over, or stages it.
  void Seal(std::uint64_t pieceEnd);
  // Hands over the staged buffers in order. After a failure the stage holds
  // what the buffer would hold once the piece that caused it is written, and
  // the result tells whether that piece is done (then EInOutError is due) or
  // is the one that ends at `currentPieceEnd` (then it goes on, failed).
  enum class TStageOutcome : std::uint8_t { handedOver, failedEarlier, failedInCurrent };
  TStageOutcome HandOverStage(std::uint64_t currentPieceEnd) noexcept;
  // One write call of `count` bytes from `data`; false when the system did
  // not take them all.
  bool HandOver(const char* data, std::size_t count) noexcept;
  // Hands over the open buffer, which is empty afterwards.
  bool HandOverOpen() noexcept;
  // Keeps only the stage bytes from `from` to `to` (offsets in the stage),
  // as the open buffer.
  void KeepOnly(std::size_t from, std::size_t to) noexcept;

  int descriptor_;
  bool terminal_;
  // The stage: staged full buffers, then the open buffer from open_ to
  // used_.
  std::size_t open_ = 0;
  std::size_t used_ = 0;
  // How many bytes of output lie before the stage.
  std::uint64_t before_ = 0;
  // Per staged buffer, where in the output the piece that caused its
  // hand-over ends.
  std::array<std::uint64_t, kStagedBuffers> causeEnds_;
  // Set while the rest of a piece whose hand-over failed is written.
  bool failed_ = false;
  std::array<char, kStageCapacity> bytes_;
};

}  // namespace quorvel
