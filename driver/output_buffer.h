#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Standard output as the report sees it: pieces are collected in a buffer of
// kCapacity bytes and handed to the system one full buffer at a time, each in
// one write call. A buffer that a piece fills exactly is handed over only when
// the next byte needs room. When the descriptor is a terminal, the buffer is
// also handed over at the end of every write statement.
//
// A hand-over that the system does not take whole drops the buffered bytes;
// the piece that caused it is still copied to its end, and then
// EInOutError("Disk Full", 101) is raised.
class TOutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 256;

  explicit TOutputBuffer(int descriptor);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;

  // One piece: a text, a character, or a number in decimal.
  void Write(std::string_view piece) {
    if (piece.size() <= kCapacity - used_) {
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
  void WritePieces(std::string_view bytes, std::span<const std::uint16_t> pieceEnds) {
    if (bytes.size() <= kCapacity - used_) {
      used_ += bytes.copy(bytes_.data() + used_, bytes.size());
    } else {
      WritePiecesOverflowing(bytes, pieceEnds);
    }
  }

  // Whether `size` bytes fit into the free space: a piece that does is
  // copied without a hand-over, just as its parts would be one by one.
  bool Fits(std::size_t size) const { return size <= kCapacity - used_; }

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
  void WriteOverflowing(std::string_view piece);
  void WritePiecesOverflowing(std::string_view bytes, std::span<const std::uint16_t> pieceEnds);
  void HandOverAtStatementEnd();
  // One write call of the buffered bytes, which are gone afterwards; false
  // when the system did not take them all.
  bool HandOver() noexcept;

  int descriptor_;
  bool terminal_;
  std::size_t used_ = 0;
  std::array<char, kCapacity> bytes_;
};
