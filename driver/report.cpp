#include "driver/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "pgn/move_groups.h"

namespace quorvel {

namespace {

// The fixed text that stands before the text of component kGroup in a move
// line: ". " after the number or "] " after the previous text, then the
// name and "=[".
template <TGroupIndex kGroup>
constexpr auto kTextLead = [] {
  constexpr std::string_view kBefore = kGroup == kFirstGroup ? ". " : "] ";
  constexpr std::string_view kName = GroupNames[kGroup];
  std::array<char, kBefore.size() + kName.size() + 2> lead{};
  auto out = std::copy(kBefore.begin(), kBefore.end(), lead.begin());
  out = std::copy(kName.begin(), kName.end(), out);
  *out++ = '=';
  *out = '[';
  return lead;
}();
constexpr std::array<char, 3> kLineEnd{']', ' ', '\n'};

// One move line: the number, ". ", for each component its name, "=[", its
// text and "] ", then the line feed, each a piece of the report. Between two
// component texts stands fixed text, so the line is built from seven fixed
// runs and six texts; the ends of its pieces are worked out only when
// asked for.
class TMoveLine {
 public:
  TMoveLine(std::size_t number, const TGroups& move) {
    char* out = std::to_chars(bytes_.data(), bytes_.data() + kNumberDigits, number).ptr;
    numberLength_ = static_cast<std::size_t>(out - bytes_.data());
    const auto texts = move.Components();
    [&]<TGroupIndex... kGroups>(std::integer_sequence<TGroupIndex, kGroups...>) {
      ((out = CopyFixed(out, kTextLead<kFirstGroup + kGroups>),
        out = CopyText(out, texts[kGroups])),
       ...);
    }
    (std::make_integer_sequence<TGroupIndex, kGroupCount>{});
    out = CopyFixed(out, kLineEnd);
    size_ = static_cast<std::size_t>(out - bytes_.data());
    for (std::size_t i = 0; i < kGroupCount; ++i) textLengths_[i] = texts[i].size();
  }

  std::string_view Bytes() const { return {bytes_.data(), size_}; }

  // The number, ". ", four pieces per component and the line end.
  static constexpr std::size_t kPieceCount = 1 + 1 + 4 * kGroupCount + 1;

  std::array<std::uint16_t, kPieceCount> PieceEnds() const {
    std::array<std::uint16_t, kPieceCount> ends;
    auto next = ends.begin();
    std::size_t end = 0;
    const auto piece = [&](std::size_t length) {
      end += length;
      *next++ = static_cast<std::uint16_t>(end);
    };
    piece(numberLength_);
    piece(2);
    for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
      piece(GroupNames[group].size());
      piece(2);
      piece(textLengths_[group - kFirstGroup]);
      piece(2);
    }
    piece(1);
    return ends;
  }

 private:
  static constexpr std::size_t kNumberDigits = std::numeric_limits<std::size_t>::digits10 + 1;
  // The number, the fixed runs and the longest component texts ("O-O-O",
  // squares, "=Q") fit with room to spare.
  static constexpr std::size_t kCapacity = kNumberDigits + 128;

  template <std::size_t kSize>
  static char* CopyFixed(char* out, const std::array<char, kSize>& run) {
    std::memcpy(out, run.data(), kSize);
    return out + kSize;
  }

  // A few bytes, where a call to memcpy costs more than the copy.
  static char* CopyText(char* out, std::string_view text) {
    for (const char byte : text) *out++ = byte;
    return out;
  }

  std::array<char, kCapacity> bytes_;
  std::size_t size_ = 0;
  std::size_t numberLength_ = 0;
  std::array<std::size_t, kGroupCount> textLengths_;
};

void WriteMove(std::size_t k, const TGroups& move, TOutputBuffer& output) {
  // Only a terminal needs the statements apart; elsewhere the whole line is
  // handed over as its pieces would be one by one.
  if (!output.HandsOverEveryStatement()) {
    const TMoveLine line(k, move);
    if (output.Fits(line.Bytes().size())) {
      output.Write(line.Bytes());
    } else {
      output.WritePieces(line.Bytes(), line.PieceEnds());
    }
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
  const TTagLines& tags = game.TagPairs;
  for (std::size_t line = 0; line < tags.Count(); ++line) {
    output.Statement(tags.Name(line), '=', tags.Value(line), '\n');
  }
  std::size_t k = 0;
  for (const TGroups& move : game.Moves) WriteMove(k++, move, output);
  output.Statement(game.Termination, '\n');
}

}  // namespace

void WriteReport(const TGameList& games, TOutputBuffer& output) {
  for (const TChessGame& game : games) WriteGame(game, output);
}

}  // namespace quorvel
