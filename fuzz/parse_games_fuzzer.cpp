// ParseGames on arbitrary bytes: whatever the text, every game it hands back
// must hold only what the accepted notation can capture, and the only error
// is the one for an empty text. Every text must give the games and the error
// that the library's copy without fast paths gives, short texts exactly the
// games that a plain reference reader finds, and every text the games that
// reading it in small chunks finds. All on the calling thread, with readers
// kept from one input to the next: split_reading_fuzzer reads on threads and
// in windows, whose readers cost milliseconds to make for each reading.
//
// A reader's matchers take about a millisecond to compile under the
// sanitizers, many times what reading an input takes; so each copy of the
// library keeps its reader for a run of inputs (kInputsPerReader), as a
// thread that reads chunks and the reader of a stream keep theirs for every
// piece they read. A reader remembers the moves it has read (its move
// cache), and once that table is at its largest it adds nothing more: so
// the readers are made anew now and then, and filling the table is fuzzed
// too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game_text.h"
#include "pgn/reading/chunked_reading.h"
#include "pgn/reading/sequential_reader.h"
#include "pgn/reading/text_games.h"
#include "plain_reading.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/pgn.h"
#include "reference_reader.h"
#include "require.h"
#include "same_games.h"

namespace quorvel {

namespace {

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> values) {
  for (const std::string_view value : values) {
    if (text == value) return true;
  }
  return false;
}

bool IsFile(std::string_view text) { return text.size() == 1 && text[0] >= 'a' && text[0] <= 'h'; }
bool IsRank(std::string_view text) { return text.size() == 1 && text[0] >= '1' && text[0] <= '8'; }
bool IsSquare(std::string_view text) {
  return text.size() == 2 && IsFile(text.substr(0, 1)) && IsRank(text.substr(1));
}

bool IsWordByte(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z') || byte == '_';
}

void CheckTagPairs(const TTagLines& tags) {
  for (std::size_t i = 0; i < tags.Count(); ++i) {
    const std::string_view line = tags.Line(i);
    Require(line.find('=') != std::string_view::npos);
    if (i + 1 < tags.Count()) Require(CompareFolded(line, tags.Line(i + 1)) < 0);
    // A tag name is a run of word bytes and a value holds no quotation mark.
    const std::string_view name = tags.Name(i);
    const std::string_view value = tags.Value(i);
    Require(!name.empty() && !value.empty());
    for (const char byte : name) Require(IsWordByte(byte));
    Require(value.find('"') == std::string_view::npos);
    Require(line.size() == name.size() + 1 + value.size());
    Require(line.substr(0, name.size()) == name && line.substr(name.size() + 1) == value);
  }
}

void CheckMove(const TGroups& move) {
  const std::string_view piece = move[groupPiece];
  const std::string_view disambiguation = move[groupDisambiguation];
  const std::string_view capture = move[groupCapture];
  const std::string_view square = move[groupSquare];
  const std::string_view promotion = move[groupPromotion];
  const std::string_view check = move[groupCheck];
  Require(IsOneOf(piece, {"", "P", "N", "B", "R", "Q", "K"}));
  Require(disambiguation.empty() || IsFile(disambiguation) || IsRank(disambiguation) ||
          IsSquare(disambiguation));
  Require(IsOneOf(capture, {"", "x"}));
  Require(IsSquare(square) || IsOneOf(square, {"O-O", "O-O-O"}));
  Require(IsOneOf(promotion, {"", "=N", "=B", "=R", "=Q"}));
  Require(IsOneOf(check, {"", "+", "#"}));
}

void CheckGame(const TChessGame& game) {
  CheckTagPairs(game.TagPairs);
  std::size_t lines = 0;
  for (const std::string_view line : game.TagPairs) Require(line == game.TagPairs.Line(lines++));
  Require(lines == game.TagPairs.Count());
  std::size_t moves = 0;
  for (const TGroups& move : game.Moves) {
    CheckMove(move);
    Require(move == game.Moves[moves++]);
    const auto components = move.Components();
    for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
      Require(move[group] == components[group - kFirstGroup]);
    }
  }
  Require(moves == game.Moves.Count());
  Require(IsOneOf(game.Termination, {"1-0", "0-1", "1/2-1/2", "*"}));
}

// The reference reader recurses once per byte it matches; texts this short
// keep it well within the stack.
constexpr std::size_t kReferenceLimit = 2048;

// At most this many chunks a text, so that the work of an input grows with
// its length and not with the number of chunks it is cut into.
constexpr std::size_t kMostChunks = 64;

// Inputs read with one pair of readers.
constexpr std::size_t kInputsPerReader = 256;

// The readers of both copies for the next input.
struct TReaders {
  TSequentialReader fast;
  TPlainReader plain;
};

TReaders& Readers() {
  static std::optional<TReaders> readers;
  static std::size_t inputs = 0;
  if (inputs++ % kInputsPerReader == 0) readers.emplace();
  return *readers;
}

bool SameBounds(const std::vector<TGameBounds>& left, const std::vector<TGameBounds>& right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const TGameBounds& a, const TGameBounds& b) {
                      return a.start == b.start && a.end == b.end;
                    });
}

// Reading in chunks gives the games of reading them whole, and where they
// lie, wherever the cuts fall: chunks of a size that the first byte sets,
// small against the text, each begun where the chunks before have placed
// it; and with every chunk's search begun at its cut, as when no chunk has
// published a fact for the next (quadratic in a long game, so only on short
// texts).
void CheckChunks(const TGameList& games, const std::vector<TGameBounds>& bounds,
                 std::string_view text, TSequentialReader& reader) {
  const std::size_t chunkSize = std::max(
      1 + static_cast<unsigned char>(text[0]) * text.size() / 4096, text.size() / kMostChunks);
  std::vector<TGameBounds> chunkBounds;
  Require(SameGames(ReadInChunks(text, chunkSize, 1, reader, TChunkStart::published, &chunkBounds),
                    games));
  Require(SameBounds(chunkBounds, bounds));
  if (text.size() <= kReferenceLimit) {
    Require(SameGames(ReadInChunks(text, chunkSize, 1, reader, TChunkStart::cut), games));
  }
}

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TReaders& readers = Readers();
  const TPlainOutcome plain = readers.plain.Read(text);
  // Any other error escapes and ends the run as a finding.
  try {
    // ParseGames(text), with the kept reader for the one it would make.
    std::vector<TGameBounds> bounds;
    const TGameList games = ReadTextGames(text, {}, readers.fast, &bounds);
    Require(!text.empty() && plain.errorClass.empty());
    for (const TChessGame& game : games) CheckGame(game);
    Require(SameGames(games, plain.games));
    if (text.size() <= kReferenceLimit) Require(SameGames(games, ReadReferenceGames(text)));
    CheckChunks(games, bounds, text, readers.fast);
  } catch (const ERegexError& error) {
    Require(text.empty() && typeid(error) == typeid(ERegexError) &&
            error.Message() == "Input string is empty");
    Require(plain.errorClass == error.ClassName() && plain.errorMessage == error.Message());
  }
  return 0;
}
