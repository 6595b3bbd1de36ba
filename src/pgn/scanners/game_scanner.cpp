#include "pgn/scanners/game_scanner.h"

#include <cstddef>
#include <string_view>

#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/tag_pair_scanner.h"

namespace quorvel {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr int kGameGroups = 13;

// 128 KiB: every reading thread walks the games that begin in its chunk,
// and one that runs on through many chunks would be kept by each.
constexpr std::size_t kMaxKeptTagPairs = 4096;

class TGameScanner final : public TMatcher {
 public:
  TGameScanner(std::unique_ptr<TMatcher> engine, TMoveSplitter& moves,
               std::vector<TTagPair>& tagPairs)
      : engine_(std::move(engine)), moves_(moves), tagPairs_(tagPairs) {}

 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    subject_ = subject;
    engineHasMatch_ = false;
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

  std::string_view Capture(int group) const override {
    // From the match's start the engine's leftmost match is this one.
    if (!engineHasMatch_) engineHasMatch_ = engine_->Search(subject_, matchStart_);
    return engine_->MatchText(group);
  }

  int CaptureCount() const override { return kGameGroups; }

 private:
  // The end of the game match at `start`; kNone when there is none there.
  std::size_t GameEnd(std::string_view text, std::size_t start) {
    std::size_t at = start;
    moves_.ForgetWalk();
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
    if (!kept) tagPairs_.clear();
    return at == start ? kNone : moves_.ScanMoves(text, start, at);
  }

  std::unique_ptr<TMatcher> engine_;
  TMoveSplitter& moves_;
  std::vector<TTagPair>& tagPairs_;
  std::string_view subject_;
  std::size_t matchStart_ = 0;
  mutable bool engineHasMatch_ = false;
};

}  // namespace

std::unique_ptr<TMatcher> CreateGameScanner(std::unique_ptr<TMatcher> engine, TMoveSplitter& moves,
                                            std::vector<TTagPair>& tagPairs) {
  return std::make_unique<TGameScanner>(std::move(engine), moves, tagPairs);
}

}  // namespace quorvel
