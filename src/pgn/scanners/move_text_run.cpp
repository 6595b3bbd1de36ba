#include "pgn/scanners/move_text_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/move_token_kind.h"
#include "pgn/scanners/space_bits.h"

namespace quorvel {

namespace {

constexpr std::size_t kBlock = 64;

// The tokens that a block holds at most: a token and the \s after it take
// two bytes at least. The room for records made at each block serves as many
// tokens of one record, the common ones.
constexpr std::size_t kBlockTokens = kBlock / 2;

// The room for records made first: a game's move text holds about a
// hundred, and the run is begun again after each token that it leaves to the
// caller.
constexpr std::size_t kFirstRecordRoom = 64;

// The bits of a token's key among the eight bytes from its start, by its
// length; none for a token too long to have one.
constexpr std::array<std::uint64_t, kBlock> kKeyBits = [] {
  std::array<std::uint64_t, kBlock> bits{};
  for (std::size_t length = 1; length < 8; ++length) bits[length] = (1ull << (8 * length)) - 1;
  return bits;
}();

// The slot words of a known move of one record and of a known move number,
// but for the key; and one that no slot holds.
constexpr std::uint64_t kOneMoveWord = TMoveRecordCache::SlotWord(0, TTokenKind::move, 1);
constexpr std::uint64_t kNumberWord = TMoveRecordCache::SlotWord(0, TTokenKind::moveNumber, 0);
constexpr std::uint64_t kNoWord = ~std::uint64_t{0};

// The position of the lowest set bit of `bits`, which is not 0: one
// instruction, where std::countr_zero must also give 64 for 0.
inline std::size_t LowestBit(std::uint64_t bits) {
#if defined(__GNUC__)
  return static_cast<std::size_t>(__builtin_ctzll(bits));
#else
  return static_cast<std::size_t>(std::countr_zero(bits));
#endif
}

// The tokens of a block of kBlock bytes that the run may take: those that
// end in the block at a \s byte, before its first stop (space_bits.h). Each
// \s byte ends one, from the byte after the \s byte before it; where \s
// bytes follow one another, the tokens between them are empty.
struct TTokenBlock {
  std::uint64_t ends;  // the bit of each \s byte
  // Where the first token not among them begins: after the last \s byte.
  unsigned next;
  // Whether a stop follows them, which the run leaves to the caller.
  bool stop;
};

// The tokens of the block from `bytes`, which begins at a token or after a
// \s byte.
[[gnu::always_inline]] inline TTokenBlock TokensOf(const char* bytes) {
  const TSpaceBits bits = SpaceBits(bytes);
  // Bits below the first stop: the token that holds it is not taken.
  const std::uint64_t ends = bits.spaces & ((bits.stops & (0 - bits.stops)) - 1);
  return {ends, static_cast<unsigned>(std::bit_width(ends)), bits.stops != 0};
}

// The room for records: those written, from `first` to `out`, and room made
// ahead up to `end`.
struct TRecordRoom {
  TGroups* first;
  TGroups* out;
  TGroups* end;
};

// `room` with at least `needed` records of room more, made in the vector
// that holds them: as much room as records written, so that the room, kept
// from game to game, is made a few times in all.
[[gnu::noinline]] TRecordRoom MoreRoom(std::vector<TGroups>& records, TRecordRoom room,
                                       std::size_t needed) {
  const auto count = static_cast<std::size_t>(room.out - room.first);
  records.resize(count + std::max({needed, count, kFirstRecordRoom}));
  return {records.data(), records.data() + count, records.data() + records.size()};
}

// Where a run is in a full move: the states of the full moves' grammar,
// numbered so that a move goes to the next. After the first move, a second
// one or a number may follow; after the second, a number.
enum TFullMoveState : std::uint8_t { firstMove = 1, secondMove = 2, number = 3 };

}  // namespace

// Not inlined into the game search, where its loop would have few registers of its own.
[[gnu::noinline]] void RunMoveText(std::string_view text, std::size_t end, std::size_t recordLimit,
                                   TMoveRecordCache& cache, TMoveTextPlace& place,
                                   std::vector<TGroups>& records, std::size_t& count) {
  if constexpr (std::endian::native != std::endian::little) return;
  if (end < kMoveTextRunSlack || place.at > end - kMoveTextRunSlack) return;
  const char* const lastBlock = text.data() + (end - kMoveTextRunSlack);
  const char* const first = text.data() + place.at;
  std::size_t state = place.moves == 0 ? firstMove : place.moves == 1 ? secondMove : number;
  // What the token that mostly comes in each state must be known as, the
  // first move and the second a move of one record and the number a number:
  // the slot word but for the key, or one that no slot holds. That of a
  // number holds where the records kept are sure to stay within
  // `recordLimit` up to the block's end; else the plain way tells. Then the
  // records that the token adds (its own, or none), and the state after it.
  std::array<std::uint64_t, 4> words{kNoWord, kOneMoveWord, kOneMoveWord, kNumberWord};
  constexpr std::array<std::size_t, 4> kAdded{0, 1, 1, 0};
  constexpr std::array<std::size_t, 4> kNext{0, secondMove, number, firstMove};
  TRecordRoom room{records.data(), records.data() + count, records.data() + records.size()};
  // Room for the tokens of one record of a block, and the words of a
  // number for it.
  const auto prepare = [&] {
    if (static_cast<std::size_t>(room.end - room.out) < kBlockTokens) {
      room = MoreRoom(records, room, kBlockTokens);
    }
    const auto kept = static_cast<std::size_t>(room.out - room.first);
    const std::uint64_t knownNumber =
        kept + kBlockTokens * TMoveRecordCache::kMaxRecords <= recordLimit ? kNumberWord : kNoWord;
    words[number] = knownNumber;
  };
  TMoveRecordCache::TView table(cache);
  const char* block = first;
  TTokenBlock tokens = TokensOf(block);
  prepare();
  // Where the token at hand begins in the block.
  std::size_t start = 0;
  // Where the run stops: a token that it leaves to the caller, or the place
  // after the last block, which may be \s.
  const char* stop = nullptr;
  for (;;) {
    if (tokens.ends == 0) {
      const char* const next = block + tokens.next;
      if (tokens.stop || tokens.next == 0 || next > lastBlock) {
        stop = next;
        break;
      }
      block = next;
      start = 0;
      tokens = TokensOf(block);
      prepare();
      continue;
    }
    const std::size_t tokenEnd = LowestBit(tokens.ends);
    tokens.ends &= tokens.ends - 1;
    const char* const token = block + start;
    const std::size_t length = tokenEnd - start;
    start = tokenEnd + 1;
    std::uint64_t word;
    std::memcpy(&word, token, sizeof word);
    const std::uint64_t key = word & kKeyBits[length];
    const TMoveRecordCache::TSlot& home = table.Home(key);
    // Mostly the token is known at home, as the state expects it. A number's
    // slot holds no records, and the one written is past those kept.
    if (home.keyAndKind == (key | words[state])) {
      *room.out = home.records[0];
      room.out += kAdded[state];
      state = kNext[state];
      continue;
    }
    // The plain look-up, for the rest: none for the empty token between two
    // \s bytes.
    if (length == 0) continue;
    const TMoveRecordCache::TSlot* known = key == 0 ? nullptr : cache.Known(key);
    if (key != 0 && known != nullptr && known->IsMove() && state != number) {
      // Room for these and for the block's other tokens.
      if (static_cast<std::size_t>(room.end - room.out) <
          kBlockTokens + TMoveRecordCache::kMaxRecords) {
        room = MoreRoom(records, room, kBlockTokens + TMoveRecordCache::kMaxRecords);
      }
      // All the slot's records, of which the count are the move's.
      std::memcpy(room.out, known->records.data(), sizeof known->records);
      room.out += known->Count();
      ++state;
    } else if (key != 0 && state != firstMove &&
               static_cast<std::size_t>(room.out - room.first) <= recordLimit &&
               (known != nullptr ? known->IsMoveNumber()
                                 : IsMoveNumber(std::string_view(token, length)))) {
      // As TMoveSplitter::TakeToken remembers a number: the numbers of a
      // long game are new up to its end.
      if (known == nullptr) {
        cache.Add(key, TTokenKind::moveNumber, {});
        table = TMoveRecordCache::TView(cache);
      }
      state = firstMove;
    } else {
      stop = token;
      break;
    }
  }
  count = static_cast<std::size_t>(room.out - room.first);
  // The moves of the full move as the caller counts them: 0 after a number
  // and 1 after the first move; when a number is expected, 2 after a move,
  // and as it was where the run took nothing.
  int moves = static_cast<int>(state) - 1;
  if (state == number) moves = stop == first ? place.moves : 2;
  place = {SpaceEnd(text, static_cast<std::size_t>(stop - text.data())), moves};
}

}  // namespace quorvel
