#include "driver/report.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "pgn/move_groups.h"

namespace {

// The pieces of one move line, one after another, with the offset at which
// each ends: the number, ". ", for each component its name, "=[", its text
// and "] ", then the line feed.
class TMoveLine {
 public:
  TMoveLine(std::size_t number, const TGroups& move) {
    const auto end = std::to_chars(bytes_.data(), bytes_.data() + kNumberDigits, number).ptr;
    size_ = static_cast<std::size_t>(end - bytes_.data());
    EndPiece();
    AppendFixed(". ");
    [&]<TGroupIndex... kGroups>(std::integer_sequence<TGroupIndex, kGroups...>) {
      (AppendComponent<kFirstGroup + kGroups>(move), ...);
    }
    (std::make_integer_sequence<TGroupIndex, kGroupCount>{});
    AppendFixed("\n");
  }

  std::string_view Bytes() const { return {bytes_.data(), size_}; }
  std::span<const std::uint16_t> PieceEnds() const { return {pieceEnds_.data(), pieceCount_}; }

 private:
  static constexpr std::size_t kNumberDigits = std::numeric_limits<std::size_t>::digits10 + 1;
  static constexpr std::size_t kPieceCount = 1 + 1 + 4 * kGroupCount + 1;
  // The names, the fixed texts and the longest component texts ("O-O-O",
  // squares, "=Q") fit with room to spare.
  static constexpr std::size_t kCapacity = kNumberDigits + 128;

  // One component, with its name known when compiling, so that copying the
  // fixed pieces takes no call.
  template <TGroupIndex kGroup>
  void AppendComponent(const TGroups& move) {
    static constexpr std::string_view kName = GroupNames[kGroup];
    AppendFixed<kName.size()>(kName.data());
    AppendFixed("=[");
    AppendShort(move[kGroup]);
    AppendFixed("] ");
  }

  template <std::size_t kSize>
  void AppendFixed(const char* piece) {
    std::memcpy(bytes_.data() + size_, piece, kSize);
    size_ += kSize;
    EndPiece();
  }
  template <std::size_t kSize>
  void AppendFixed(const char (&piece)[kSize]) {
    AppendFixed<kSize - 1>(&piece[0]);
  }

  // A component text: a few bytes, where a call to memcpy costs more than
  // the copy.
  void AppendShort(std::string_view piece) {
    char* out = bytes_.data() + size_;
    for (const char byte : piece) *out++ = byte;
    size_ = static_cast<std::size_t>(out - bytes_.data());
    EndPiece();
  }

  void EndPiece() { pieceEnds_[pieceCount_++] = static_cast<std::uint16_t>(size_); }

  std::array<char, kCapacity> bytes_;
  std::size_t size_ = 0;
  std::array<std::uint16_t, kPieceCount> pieceEnds_;
  std::size_t pieceCount_ = 0;
};

void WriteMove(std::size_t k, const TGroups& move, TOutputBuffer& output) {
  // Only a terminal needs the statements apart; elsewhere the whole line is
  // handed over as its pieces would be one by one.
  if (!output.HandsOverEveryStatement()) {
    const TMoveLine line(k, move);
    output.WritePieces(line.Bytes(), line.PieceEnds());
    return;
  }
  output.Statement(k, ". ");
  for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
    output.Statement(GroupNames[group], "=[", move[group], "] ");
  }
  output.Statement('\n');
}

void WriteGame(const TChessGame& game, TOutputBuffer& output) {
  output.Statement("White=", game.TagPairs.Find("White"), '\n');
  const TTagList& tags = game.TagPairs;
  for (std::size_t line = 0; line < tags.Count(); ++line) {
    output.Statement(tags.Name(line), '=', tags.Value(line), '\n');
  }
  const TMoveList& moves = game.Moves;
  for (std::size_t k = 0; k < moves.Count(); ++k) WriteMove(k, moves[k], output);
  output.Statement(game.Termination, '\n');
}

}  // namespace

void WriteReport(const TGameList& games, TOutputBuffer& output) {
  for (const TChessGame& game : games) WriteGame(game, output);
}
