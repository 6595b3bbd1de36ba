#include "pgn/scanners/game_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/fast_paths.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/byte_scan.h"
#include "pgn/scanners/move_text_run.h"
#include "pgn/scanners/move_tokenizer.h"
#include "pgn/scanners/tag_pair_blocks.h"
#include "pgn/scanners/tag_pair_scanner.h"
#include "pgn/scanners/termination_scanner.h"

namespace quorvel {

namespace {

constexpr int kGameGroups = 13;

// 128 KiB of tag pairs and 256 KiB of records: every reading thread scans
// the games that begin in its chunk, and one that runs on through many
// chunks would be kept by each.
constexpr std::size_t kMaxKeptTagPairs = 4096;
constexpr std::size_t kMaxKeptRecords = 65536;
// The room for tag pairs made first, doubled each time it is used up: a
// game holds about a dozen.
constexpr std::size_t kFirstTagPairRoom = 32;

// The two bytes from `bytes` as one number, and those of the whitespace
// and "[" that mostly stand between two tag pairs.
inline std::uint16_t TwoBytes(const char* bytes) {
  std::uint16_t two;
  std::memcpy(&two, bytes, sizeof two);
  return two;
}
constexpr std::uint16_t OfBytes(char first, char second) {
  return std::bit_cast<std::uint16_t>(std::array<char, 2>{first, second});
}
constexpr std::uint16_t kLineFeedBracket = OfBytes('\n', '[');
constexpr std::uint16_t kSpaceBracket = OfBytes(' ', '[');
constexpr std::uint16_t kCarriageReturnLineFeed = OfBytes('\r', '\n');

// The tag pair at `at`, a "[" of `text`, as TagPairAt finds it, in `pair`,
// its value added to `tagSection` with the fast paths; false when there is
// none. From the blocks where they tell, inline, when `wide`:
// kTagPairBlocksSlack bytes are left (tag_pair_blocks.h).
bool FindTagPair(std::string_view text, std::size_t at, bool wide, TTagPair& pair,
                 TTagSectionScan& tagSection) {
#if defined(__SSE2__)
  if (kFastPaths && wide) {
    const TTagPairBlocks blocks = TagPairFromBlocks(text, at, pair, tagSection);
    if (blocks != TTagPairBlocks::undecided) return blocks == TTagPairBlocks::pair;
  }
#endif
  const auto found = TagPairAt(text, at);
  if (!found) return false;
  pair = *found;
  if constexpr (kFastPaths) AddTagValue(tagSection, text, pair.value);
  return true;
}

// What the scan of a chain of tag pairs found: whether it came to the
// horizon first; else where it stopped, after the whitespace of its last
// pair or at that pair, where its last pair begins, the pairs in the room
// and whether they are all, and the scan of their tag section.
struct TChainScan {
  bool undecided;
  std::size_t at;
  std::size_t last;
  std::size_t pairs;
  bool kept;
  TTagSectionScan tagSection;
};

// The chain of tag pairs of `text` from `start`, a "[", with its pairs in
// `room` from its start, scanned up to `horizon`. Not inline, where the compiler
// would keep the loop's values in memory among those of the search.
[[gnu::noinline]] TChainScan ScanChain(std::string_view text, std::size_t start,
                                       std::size_t horizon, std::vector<TTagPair>& tagPairs) {
  // Pairs are written through a pointer into room made ahead, which holds
  // one more at least: the vector's size is that room, and the pairs of this
  // scan those before `out`. Past the most kept, the last place takes each
  // pair after them.
  if (tagPairs.empty()) tagPairs.resize(kFirstTagPairRoom);
  TTagPair* room = tagPairs.data();
  TTagPair* out = room;
  TTagPair* roomEnd = room + tagPairs.size();
  TChainScan chain{false, start, start, 0, true, {}};
  // In locals, where the compiler would store them at each pair, or load
  // the place of the result again.
  std::size_t at = start;
  std::size_t last = start;
  bool kept = true;
  TTagSectionScan tagSection;
  // Before it, a pair is before the horizon and may be taken from blocks.
  const std::size_t wideEnd = std::min(
      horizon, text.size() < kTagPairBlocksSlack ? 0 : text.size() - kTagPairBlocksSlack + 1);
  for (;;) {
    const bool wide = at < wideEnd;
    if (!wide && at >= horizon) {
      chain.undecided = true;
      return chain;
    }
    if (!FindTagPair(text, at, wide, *out, tagSection)) break;
    const std::size_t end = out->EndIn(text);
    last = at;
    if (++out == roomEnd) {
      const auto count = static_cast<std::size_t>(out - room);
      kept = count <= kMaxKeptTagPairs;
      if (kept) {
        tagPairs.resize(std::min(kMaxKeptTagPairs + 1, 2 * count));
        room = tagPairs.data();
        out = room + count;
        roomEnd = room + tagPairs.size();
      } else {
        --out;
      }
    }
    // Mostly a line feed, a space or a carriage return and a line feed, and
    // the next pair stand after a pair: the whitespace is those bytes, as
    // the "[" is none. A line feed or a space with the "[" is told by one
    // compare of the two bytes read together.
    if (kFastPaths && end + 2 < text.size()) {
      const std::uint16_t two = TwoBytes(text.data() + end);
      if (two == kLineFeedBracket || two == kSpaceBracket) {
        at = end + 1;
        continue;
      }
      if (two == kCarriageReturnLineFeed && text[end + 2] == '[') {
        at = end + 2;
        continue;
      }
    }
    const std::size_t next = SpaceEnd(text, end);
    if (next == end) break;
    at = next;
    // No pair where no "[" stands.
    if (at == text.size() || text[at] != '[') break;
  }
  chain.at = at;
  chain.last = last;
  chain.pairs = static_cast<std::size_t>(out - room);
  chain.kept = kept;
  chain.tagSection = tagSection;
  return chain;
}

}  // namespace

std::optional<TGameMatch> TGameScanner::FindGame(std::string_view text, std::size_t from) {
  return Found(Search(text, from));
}

std::optional<TGameMatch> TGameScanner::FindNextGame() { return Found(SearchAgain()); }

TGameOutcome TGameScanner::FindGameBefore(std::string_view text, std::size_t from,
                                          std::size_t limit, std::size_t horizon) {
  // The bounds hold for this search alone, however it ends.
  struct TBoundsReset {
    TGameScanner& scanner;
    ~TBoundsReset() {
      scanner.limit_ = kNone;
      scanner.horizon_ = kNone;
    }
  } reset{*this};
  limit_ = limit;
  horizon_ = horizon;
  undecided_ = false;
  TGameOutcome outcome{Found(Search(text, from)), true};
  outcome.decided = !undecided_;
  return outcome;
}

std::optional<TGameMatch> TGameScanner::Found(bool found) const {
  if (!found) return std::nullopt;
  return TGameMatch{MatchText(0), scan_};
}

bool TGameScanner::Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
                        std::size_t& matchEnd) {
  subject_ = subject;
  engineHasMatch_ = false;
  scan_.reset();
  failedChains_.BeginSearch(subject, start);
  // In locals, where the compiler would load them again after every store
  // of a byte.
  const std::size_t limit = limit_;
  const std::size_t horizon = horizon_;
  // A "[" right after the last is taken without a search: text of many
  // "[" in a row would search once a byte.
  const auto nextBracket = [subject](std::size_t after) {
    return kFastPaths && after < subject.size() && subject[after] == '['
               ? after
               : FindByte(subject, after, '[');
  };
  for (std::size_t bracket = FindByte(subject, start, '['); bracket < limit && bracket != kNone;
       bracket = nextBracket(bracket + 1)) {
    // A tag pair's name follows its "[" at once: text that is mostly "["
    // is passed over here, without a scan.
    if (bracket < horizon &&
        (bracket + 1 == subject.size() || !IsPatternWord(subject[bracket + 1]))) {
      continue;
    }
    if (failedChains_.Holds(bracket)) continue;
    const std::size_t end = GameEnd(subject, bracket);
    if (end == kUndecided) {
      undecided_ = true;
      return false;
    }
    if (end != kNone) {
      matchStart = bracket;
      matchEnd = end;
      matchStart_ = bracket;
      return true;
    }
  }
  return false;
}

std::string_view TGameScanner::Capture(int group) const {
  // From the match's start the engine's leftmost match is this one.
  if (!engineHasMatch_) engineHasMatch_ = engine_->Search(subject_, matchStart_);
  return engine_->MatchText(group);
}

int TGameScanner::CaptureCount() const { return kGameGroups; }

std::size_t TGameScanner::GameEnd(std::string_view text, std::size_t start) {
  const TChainScan chain = ScanChain(text, start, horizon_, tagPairs_);
  if (chain.undecided) return kUndecided;
  if (chain.at == start) return kNone;
  // Where the scan stopped at its last pair, one without whitespace after
  // it, no moves can begin.
  const std::size_t end = chain.at == chain.last ? kNone : MovesEnd(text, chain.at);
  // The room holds the first pairs even when not all are kept.
  if (end == kNone && chain.pairs >= 2) {
    failedChains_.Add(static_cast<std::size_t>(tagPairs_[1].name.data() - 1 - text.data()),
                      chain.last);
  }
  if (end != kNone && end != kUndecided) {
    // Only pairs not kept leave none, as the match holds one at least.
    if (chain.kept) scan_->tagPairs = std::span<const TTagPair>(tagPairs_.data(), chain.pairs);
    if constexpr (kFastPaths) scan_->tagSection = chain.tagSection;
  }
  return end;
}

std::size_t TGameScanner::MovesEnd(std::string_view text, std::size_t movesStart) {
  // The records of this scan are the first `count` of the room, which is
  // kept from scan to scan; those of a token that the loop takes are added
  // to them from tokenRecords_.
  std::size_t count = 0;
  TMoveTextPlace place{movesStart, -1};
  bool kept = true;
  std::string_view marker;
  for (;;) {
    if constexpr (kFastPaths) {
      RunMoveText(text, std::min(horizon_, text.size()), kMaxKeptRecords, splitter_.Cache(), place,
                  moveRecords_, count);
    }
    if (place.at >= horizon_) return kUndecided;
    // Mostly the run stops at the marker, where neither a move nor a move
    // number begins (game_scanner.h, point 3): the loop would take its token only to
    // end there, and the marker is the one found after it.
    if (kFastPaths && place.moves > 0) {
      marker = TerminationMarkerAt(text, place.at);
      if (!marker.empty()) break;
    }
    const TTextToken token = TokenAt(text, place.at);
    // A token needs whitespace after it to be a move or a move number.
    tokenRecords_.clear();
    const TTokenKind kind = token.end == text.size()
                                ? TTokenKind::other
                                : splitter_.TakeToken(text, place.at, token, tokenRecords_);
    if (kind == TTokenKind::move && place.moves >= 0 && place.moves < 2) {
      ++place.moves;
      if (count + tokenRecords_.size() > moveRecords_.size()) {
        moveRecords_.resize(std::max(2 * count, count + tokenRecords_.size()));
      }
      std::copy(tokenRecords_.begin(), tokenRecords_.end(),
                moveRecords_.begin() + static_cast<std::ptrdiff_t>(count));
      count += tokenRecords_.size();
    } else if (kind == TTokenKind::moveNumber && place.moves != 0) {
      place.moves = 0;
      // Once a full move, which adds at most four records.
      if (count > kMaxKeptRecords) {
        count = 0;
        kept = false;
      }
    } else {
      break;
    }
    // The token ends at whitespace.
    place.at = SpaceEnd(text, token.end + 1);
  }
  const std::size_t at = place.at;
  if (marker.empty() && place.moves > 0) marker = TerminationMarkerAt(text, at);
  if (marker.empty()) return kNone;
  scan_ = TGameScan{
      std::nullopt,
      kept ? std::optional<std::span<const TGroups>>(std::in_place, moveRecords_.data(), count)
           : std::nullopt,
      std::nullopt};
  return at + marker.size();
}

}  // namespace quorvel
