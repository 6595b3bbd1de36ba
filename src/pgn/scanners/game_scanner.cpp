#include "pgn/scanners/game_scanner.h"

#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/move_tokenizer.h"
#include "pgn/scanners/tag_pair_scanner.h"
#include "pgn/scanners/termination_scanner.h"

namespace quorvel {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr int kGameGroups = 13;

// 128 KiB of tag pairs and 256 KiB of records: every reading thread scans
// the games that begin in its chunk, and one that runs on through many
// chunks would be kept by each.
constexpr std::size_t kMaxKeptTagPairs = 4096;
constexpr std::size_t kMaxKeptRecords = 65536;

}  // namespace

std::optional<TGameMatch> TGameScanner::FindGame(std::string_view text, std::size_t from) {
  return Found(Search(text, from));
}

std::optional<TGameMatch> TGameScanner::FindNextGame() { return Found(SearchAgain()); }

std::optional<TGameMatch> TGameScanner::Found(bool found) const {
  if (!found) return std::nullopt;
  return TGameMatch{MatchText(0), scan_};
}

bool TGameScanner::Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
                        std::size_t& matchEnd) {
  subject_ = subject;
  engineHasMatch_ = false;
  scan_.reset();
  const std::size_t bracket = subject.find('[', start);
  if (bracket == kNone) return false;
  if (const std::size_t end = GameEnd(subject, bracket); end != kNone) {
    matchStart = bracket;
    matchEnd = end;
  } else {
    if (!engine_->Search(subject, bracket)) return false;
    const std::string_view match = engine_->MatchText(0);
    matchStart = static_cast<std::size_t>(match.data() - subject.data());
    matchEnd = matchStart + match.size();
    engineHasMatch_ = true;
  }
  matchStart_ = matchStart;
  return true;
}

std::string_view TGameScanner::Capture(int group) const {
  // From the match's start the engine's leftmost match is this one.
  if (!engineHasMatch_) engineHasMatch_ = engine_->Search(subject_, matchStart_);
  return engine_->MatchText(group);
}

int TGameScanner::CaptureCount() const { return kGameGroups; }

std::size_t TGameScanner::GameEnd(std::string_view text, std::size_t start) {
  std::size_t at = start;
  tagPairs_.clear();
  bool kept = true;
  while (const auto tagPair = TagPairAt(text, at)) {
    kept = kept && tagPairs_.size() < kMaxKeptTagPairs;
    if (kept) tagPairs_.push_back(*tagPair);
    const std::size_t end = tagPair->EndIn(text);
    const std::size_t next = SpaceEnd(text, end);
    if (next == end) return kNone;
    at = next;
  }
  if (at == start) return kNone;
  if (!kept) tagPairs_.clear();
  const std::size_t end = MovesEnd(text, at);
  // Only pairs not kept leave none, as the match holds one at least.
  if (end != kNone && !tagPairs_.empty()) scan_->tagPairs = tagPairs_;
  return end;
}

std::size_t TGameScanner::MovesEnd(std::string_view text, std::size_t movesStart) {
  moveRecords_.clear();
  // The moves of the full move being read: -1 before the first full move,
  // 0 after a move number.
  int moves = -1;
  bool kept = true;
  std::size_t at = movesStart;
  for (;;) {
    const TTextToken token = TokenAt(text, at);
    // A token needs whitespace after it to be a move or a move number.
    const TTokenKind kind = token.end == text.size()
                                ? TTokenKind::other
                                : splitter_.TakeToken(text, at, token, moveRecords_);
    if (kind == TTokenKind::move && moves >= 0 && moves < 2) {
      ++moves;
    } else if (kind == TTokenKind::moveNumber && moves != 0) {
      moves = 0;
      // Once a full move, which adds at most four records.
      if (moveRecords_.size() > kMaxKeptRecords) {
        moveRecords_.clear();
        kept = false;
      }
    } else {
      break;
    }
    // The token ends at whitespace.
    at = SpaceEnd(text, token.end + 1);
  }
  const std::string_view marker = moves > 0 ? TerminationMarkerAt(text, at) : std::string_view{};
  if (marker.empty()) {
    moveRecords_.clear();
    return kNone;
  }
  if (!kept) moveRecords_.clear();
  scan_ = TGameScan{std::nullopt,
                    kept ? std::optional<std::span<const TGroups>>(moveRecords_) : std::nullopt};
  return at + marker.size();
}

}  // namespace quorvel
