// ParseGames in the standard notation on arbitrary bytes: it never fails,
// short texts give exactly the games and diagnostics of a plain reference
// reader, and every text gives in small chunks on several threads, and
// streamed in small windows, what it gives on one.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game_text.h"
#include "pgn/standard/standard_stream.h"
#include "quorvel/pgn/pgn.h"
#include "require.h"
#include "standard_reference_reader.h"

namespace quorvel {

namespace {

TDiagnosticSink Collect(TStandardReference& outcome) {
  return [&outcome](const TDiagnostic& diagnostic) {
    Require(diagnostic.text.size() <= 80);
    outcome.diagnostics.push_back(
        {diagnostic.line, diagnostic.column, diagnostic.text, diagnostic.message});
  };
}

TStandardReference Read(std::string_view text, std::size_t threads, std::size_t chunkSize) {
  TStandardReference outcome;
  TParseOptions options{.threads = threads, .chunkSize = chunkSize};
  options.notation = TNotation::standard;
  options.diagnostics = Collect(outcome);
  outcome.games = TextsOf(ParseGames(text, options));
  return outcome;
}

TStandardReference Stream(std::string_view text, std::size_t window, std::size_t threads) {
  TStandardReference outcome;
  const TDiagnosticSink sink = Collect(outcome);
  TStandardStream stream(sink, threads, window);
  TGameList games;
  std::size_t at = 0;
  do {
    const std::string_view piece = text.substr(at, window);
    at += piece.size();
    stream.Feed(piece, at == text.size(), games);
  } while (at < text.size());
  outcome.games = TextsOf(games);
  return outcome;
}

// The reference recurses per byte that a pattern matches.
constexpr std::size_t kMaxReferenceSize = 4096;

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TStandardReference whole = Read(text, 1, 0);
  if (size <= kMaxReferenceSize) Require(whole == ReadStandardReference(text));
  // Chunks and windows of 1 to 64 bytes, chosen by the text's last byte.
  const std::size_t chunkSize = size == 0 ? 1 : 1 + data[size - 1] % 64;
  Require(Read(text, 3, chunkSize) == whole);
  Require(Stream(text, chunkSize, 1) == whole);
  Require(Stream(text, chunkSize, 3) == whole);
  return 0;
}
