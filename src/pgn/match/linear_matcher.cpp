#include <re2/re2.h>

#include <limits>
#include <string>
#include <vector>

#include "pgn/match/byte_options.h"
#include "pgn/match/engines.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

// RE2: time linear in the subject, and the same match as a backtracking
// engine gives (leftmost, first path), since RE2 follows Perl's priorities.
class TLinearMatcher final : public TMatcher {
 public:
  explicit TLinearMatcher(std::string_view pattern) : regex_(ToPiece(pattern), ByteOptions()) {
    if (!regex_.ok()) throw ERegexError(regex_.error());
    // Every match lies between min and max, so its first byte between
    // theirs (RE2 may round max up by one, which only adds a candidate).
    std::string min;
    std::string max;
    if (regex_.PossibleMatchRange(&min, &max, kRangeLength) && !min.empty() && !max.empty()) {
      firstLow_ = static_cast<unsigned char>(min.front());
      firstHigh_ = static_cast<unsigned char>(max.front());
    }
  }

 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    captures_.clear();
    subject_ = subject;
    re2::StringPiece match;
    if (!FindFromFirstCandidate(subject, start, match)) return false;
    matchStart = static_cast<std::size_t>(match.data() - subject.data());
    matchEnd = matchStart + match.size();
    match_ = {subject.data() + matchStart, match.size()};
    return true;
  }

  std::string_view Capture(int group) const override {
    if (captures_.empty()) ComputeCaptures();
    const re2::StringPiece& capture = captures_[group];
    return capture.data() == nullptr ? std::string_view{}
                                     : std::string_view{capture.data(), capture.size()};
  }

  int CaptureCount() const override { return regex_.NumberOfCapturingGroups(); }

 private:
  static constexpr int kRangeLength = 8;

  // Buys: the bytes that can begin no match are skipped without the automaton, and mostly the
  // backward scan for the match's start. Pays where the next match begins at the first candidate.
  //
  // The argument: no match starts before the first byte that can begin one (FirstCandidate). A
  // match that begins right at that byte is the leftmost one, and the anchored search finds the
  // match there that an unanchored one would; where none begins there, the unanchored search
  // from the candidate finds the leftmost one after it, as from `start`. The next game or full
  // move mostly begins at its candidate; elsewhere the trick costs one failed anchored attempt.
  bool FindFromFirstCandidate(std::string_view subject, std::size_t start,
                              re2::StringPiece& match) const {
    const std::size_t candidate = FirstCandidate(subject, start);
    if (candidate == std::string_view::npos) return false;
    return regex_.Match(ToPiece(subject), candidate, subject.size(), RE2::ANCHOR_START, &match,
                        1) ||
           regex_.Match(ToPiece(subject), candidate, subject.size(), RE2::UNANCHORED, &match, 1);
  }

  // The first position from `start` on whose byte can begin a match; npos
  // when there is none.
  std::size_t FirstCandidate(std::string_view subject, std::size_t start) const {
    if (firstLow_ == firstHigh_) return subject.find(static_cast<char>(firstLow_), start);
    for (std::size_t i = start; i < subject.size(); ++i) {
      const auto byte = static_cast<unsigned char>(subject[i]);
      if (byte >= firstLow_ && byte <= firstHigh_) return i;
    }
    return std::string_view::npos;
  }

  static re2::StringPiece ToPiece(std::string_view text) { return {text.data(), text.size()}; }

  // The groups are found again within the match alone: the first path that
  // spans exactly the match is the path of the match itself.
  void ComputeCaptures() const {
    captures_.resize(static_cast<std::size_t>(CaptureCount()) + 1);
    const std::size_t start = static_cast<std::size_t>(match_.data() - subject_.data());
    regex_.Match(ToPiece(subject_), start, start + match_.size(), RE2::ANCHOR_START,
                 captures_.data(), static_cast<int>(captures_.size()));
  }

  RE2 regex_;
  unsigned char firstLow_ = 0;
  unsigned char firstHigh_ = 0xFF;
  std::string_view subject_;
  std::string_view match_;
  mutable std::vector<re2::StringPiece> captures_;
};

}  // namespace

std::unique_ptr<TMatcher> CompileLinear(std::string_view pattern) {
  return std::make_unique<TLinearMatcher>(pattern);
}

}  // namespace quorvel
