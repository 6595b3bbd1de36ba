// ParseGames in the standard notation on arbitrary bytes: it never fails,
// short texts give exactly the games and diagnostics of a plain reference
// reader, and every text gives in small chunks on several threads what it
// gives on one.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "quorvel/pgn/pgn.h"
#include "standard_reference_reader.h"

namespace quorvel {

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

TStandardReference Read(std::string_view text, std::size_t threads, std::size_t chunkSize) {
  TStandardReference outcome;
  TParseOptions options{.threads = threads, .chunkSize = chunkSize};
  options.notation = TNotation::standard;
  options.diagnostics = [&outcome](const TDiagnostic& diagnostic) {
    Require(diagnostic.text.size() <= 80);
    outcome.diagnostics.push_back(
        {diagnostic.line, diagnostic.column, diagnostic.text, diagnostic.message});
  };
  for (const TChessGame& game : ParseGames(text, options)) {
    TStandardReferenceGame& described = outcome.games.emplace_back();
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      described.tagLines.emplace_back(game.TagPairs.Line(i));
    }
    for (const TGroups& move : game.Moves) {
      std::array<std::string, 6>& components = described.moves.emplace_back();
      for (std::size_t i = 0; i < components.size(); ++i) {
        components[i] = move.Components()[i];
      }
    }
    described.termination = game.Termination;
  }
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
  // Chunks of 1 to 64 bytes, chosen by the text's last byte.
  const std::size_t chunkSize = size == 0 ? 1 : 1 + data[size - 1] % 64;
  Require(Read(text, 3, chunkSize) == whole);
  return 0;
}
