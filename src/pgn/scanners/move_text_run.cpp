#include "pgn/scanners/move_text_run.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/move_token_kind.h"
#include "pgn/scanners/move_tokenizer.h"

namespace quorvel {

namespace {

// The room for records made first, doubled each time it is used up: a
// game's move text holds about a hundred, and the run is begun again after
// each token that it leaves to the caller.
constexpr std::size_t kFirstRecordRoom = 16;

}  // namespace

// Not inlined into the game search, where its loop would have few registers of its own.
[[gnu::noinline]] void RunMoveText(std::string_view text, std::size_t end, std::size_t recordLimit,
                                   TMoveRecordCache& cache, TMoveTextPlace& place,
                                   std::vector<TGroups>& records) {
  if constexpr (std::endian::native != std::endian::little) return;
  if (end < kMoveTextRunSlack || place.at > end - kMoveTextRunSlack) return;
  const char* const bytes = text.data();
  const char* const last = bytes + (end - kMoveTextRunSlack);
  const char* token = bytes + place.at;
  int moves = place.moves;
  // Records are written through a pointer into room made ahead, and the
  // vector cut to those written at the end.
  TGroups* first = records.data();
  TGroups* out = first + records.size();
  TGroups* roomEnd = out;
  std::size_t room = kFirstRecordRoom;
  TMoveRecordCache::TView table(cache);
  while (token <= last) {
    std::uint64_t word;
    std::memcpy(&word, token, sizeof word);
    const std::uint64_t ends = ShortTokenEnds(word);
    if (ends == 0) break;
    const char* const tokenEnd = token + ShortTokenLength(ends);
    // Mostly a space ends the token.
    if (*tokenEnd != ' ' && !IsPatternSpace(*tokenEnd)) break;
    const std::uint64_t key = ShortTokenKey(word, ends);
    const TMoveRecordCache::TSlot* known = table.Known(key);
    if (known != nullptr && known->IsMove()) {
      if (moves != 0 && moves != 1) break;
      ++moves;
      if (static_cast<std::size_t>(roomEnd - out) < TMoveRecordCache::kMaxRecords) {
        const auto count = static_cast<std::size_t>(out - first);
        records.resize(count + room);
        room *= 2;
        first = records.data();
        out = first + count;
        roomEnd = first + records.size();
      }
      // All the slot's records, of which the count are the move's.
      std::memcpy(out, known->records.data(), sizeof known->records);
      out += known->Count();
    } else if (moves != 0 && static_cast<std::size_t>(out - first) <= recordLimit &&
               (known != nullptr ? known->IsMoveNumber()
                                 : IsMoveNumber(std::string_view(
                                       token, static_cast<std::size_t>(tokenEnd - token))))) {
      // As TMoveSplitter::TakeToken remembers a number: the numbers of a
      // long game are new up to its end.
      if (known == nullptr) {
        cache.Add(key, TTokenKind::moveNumber, {});
        table = TMoveRecordCache::TView(cache);
      }
      moves = 0;
    } else {
      break;
    }
    token = tokenEnd + 1;
    if (static_cast<unsigned char>(*token) <= ' ' && IsPatternSpace(*token)) {
      token = bytes + SpaceEnd(text, static_cast<std::size_t>(token - bytes) + 1);
    }
  }
  records.resize(static_cast<std::size_t>(out - first));
  place = {static_cast<std::size_t>(token - bytes), moves};
}

}  // namespace quorvel
