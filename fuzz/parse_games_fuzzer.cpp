// ParseGames on arbitrary bytes: whatever the text, every game it hands back
// must hold only what the accepted notation can capture, and the only error
// is the one for an empty text. Every text must give the games and the error
// that the library's copy without fast paths gives, short texts exactly the
// games that a plain reference reader finds, and every text the games that
// reading it in small chunks on several threads finds, and streaming it in
// windows of a few bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game_text.h"
#include "pgn/reading/chunked_reading.h"
#include "pgn/reading/sequential_reader.h"
#include "plain_reading.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/pgn.h"
#include "reference_reader.h"
#include "streamed_games.h"

namespace quorvel {

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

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
  for (const TGroups& move : game.Moves) CheckMove(move);
  Require(IsOneOf(game.Termination, {"1-0", "0-1", "1/2-1/2", "*"}));
}

// The games of a reader that shares no types with ParseGames, tag lines,
// moves and termination alike.
void RequireGames(const TGameList& games, const std::vector<TGameText>& expected) {
  Require(games.size() == expected.size());
  for (std::size_t g = 0; g < games.size(); ++g) {
    const TChessGame& game = games[g];
    Require(game.TagPairs.Count() == expected[g].tagLines.size());
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      Require(game.TagPairs.Line(i) == expected[g].tagLines[i]);
    }
    Require(game.Moves.Count() == expected[g].moves.size());
    for (std::size_t i = 0; i < game.Moves.Count(); ++i) {
      for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
        Require(game.Moves[i][group] == expected[g].moves[i][group - kFirstGroup]);
      }
    }
    Require(game.Termination == expected[g].termination);
  }
}

// The reference reader recurses once per byte it matches; texts this short
// keep it well within the stack.
constexpr std::size_t kReferenceLimit = 2048;

void RequireSameGames(const TGameList& games, const TGameList& others) {
  Require(games.size() == others.size());
  for (std::size_t g = 0; g < games.size(); ++g) {
    const TChessGame& game = games[g];
    const TChessGame& other = others[g];
    Require(game.TagPairs.Count() == other.TagPairs.Count());
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      Require(game.TagPairs.Line(i) == other.TagPairs.Line(i));
    }
    Require(game.Moves.Count() == other.Moves.Count());
    for (std::size_t i = 0; i < game.Moves.Count(); ++i) {
      Require(game.Moves[i].Components() == other.Moves[i].Components());
    }
    Require(game.Termination == other.Termination);
  }
}

// Reading in chunks gives the games of reading on one thread wherever the
// cuts fall: chunks of a size that the first byte sets, small against the
// text, read on four threads; and on one thread with every chunk's search
// begun at its cut, as when no chunk has published a fact for the next
// (quadratic in a long game, so only on short texts).
void CheckChunks(const TGameList& games, std::string_view text) {
  const std::size_t chunkSize = 1 + static_cast<unsigned char>(text[0]) * text.size() / 4096;
  RequireSameGames(games, ParseGames(text, {.threads = 4, .chunkSize = chunkSize}));
  if (text.size() <= kReferenceLimit) {
    TSequentialReader reader;
    RequireSameGames(games, ReadInChunks(text, chunkSize, 1, reader, TChunkStart::cut));
  }
}

// Streaming gives the games of the whole text wherever the windows end:
// windows of tens of bytes at most, a size that the last byte sets, so that
// every game spans windows; read a few bytes at a time, on one thread and in
// chunks on four.
void CheckStream(const TGameList& games, std::string_view text) {
  const std::size_t window = 1 + static_cast<unsigned char>(text.back()) % 48;
  RequireSameGames(games, StreamedGames(text, {.threads = 1, .windowSize = window}, 5));
  RequireSameGames(games,
                   StreamedGames(text, {.threads = 4, .chunkSize = 9, .windowSize = window}));
}

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quorvel::TPlainOutcome plain = quorvel::ReadPlainWay(text);
  // Any other error escapes and ends the run as a finding.
  try {
    const quorvel::TGameList games = quorvel::ParseGames(text);
    quorvel::Require(!text.empty() && plain.errorClass.empty());
    for (const quorvel::TChessGame& game : games) quorvel::CheckGame(game);
    quorvel::RequireGames(games, plain.games);
    if (text.size() <= quorvel::kReferenceLimit) {
      quorvel::RequireGames(games, quorvel::ReadReferenceGames(text));
    }
    quorvel::CheckChunks(games, text);
    quorvel::CheckStream(games, text);
  } catch (const quorvel::ERegexError& error) {
    quorvel::Require(text.empty() && typeid(error) == typeid(quorvel::ERegexError) &&
                     error.Message() == "Input string is empty");
    quorvel::Require(plain.errorClass == error.ClassName() &&
                     plain.errorMessage == error.Message());
  }
  return 0;
}
