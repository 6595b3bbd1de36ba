#include "pgn/stream/prefix_pattern.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

// A part of the pattern as a pattern of its own (whole), and the pattern of
// its beginnings (prefixes), each a unit that a quantifier may follow.
//
// The beginnings of:
// - a byte or class c: nothing or c;
// - a sequence ab: the beginnings of a, or a followed by those of b;
// - an alternation: those of any branch;
// - a repetition of r from m to n times: up to n - 1 times r followed by
//   the beginnings of r (m does not matter, since the beginnings of r
//   include nothing and r itself).
struct TPart {
  std::string whole;
  std::string prefixes;
};

TPart Unit(std::string text) { return {text, "(?:" + text + ")?"}; }

class TPrefixBuilder {
 public:
  explicit TPrefixBuilder(std::string_view pattern) : pattern_(pattern) {}

  std::string Build() {
    const TPart part = Alternation();
    if (at_ != pattern_.size()) Fail("unbalanced )");
    return part.prefixes;
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw ERegexError("Prefix pattern: " + std::string(what) + " at " + std::to_string(at_));
  }
  bool AtEnd() const { return at_ >= pattern_.size(); }
  char Peek() const { return pattern_[at_]; }

  TPart Alternation() {
    std::vector<TPart> branches{Sequence()};
    while (!AtEnd() && Peek() == '|') {
      ++at_;
      branches.push_back(Sequence());
    }
    if (branches.size() == 1) return branches.front();
    TPart result{"(?:", "(?:"};
    for (std::size_t i = 0; i < branches.size(); ++i) {
      const char* separator = i + 1 < branches.size() ? "|" : ")";
      result.whole += branches[i].whole + separator;
      result.prefixes += branches[i].prefixes + separator;
    }
    return result;
  }

  TPart Sequence() {
    std::vector<TPart> items;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') items.push_back(Quantified());
    if (items.empty()) return {"(?:)", "(?:)"};
    // From the back: the beginnings of items k.. are those of item k, or
    // item k whole followed by the beginnings of items k + 1...
    TPart result = items.back();
    for (std::size_t k = items.size() - 1; k-- > 0;) {
      result.prefixes = "(?:" + items[k].whole + result.prefixes + "|" + items[k].prefixes + ")";
      result.whole = items[k].whole + result.whole;
    }
    result.whole = "(?:" + result.whole + ")";
    return result;
  }

  TPart Quantified() {
    const TPart unit = Atom();
    if (AtEnd()) return unit;
    std::size_t most = 0;
    const std::size_t quantifierStart = at_;
    switch (Peek()) {
      case '?':
        most = 1;
        ++at_;
        break;
      case '*':
      case '+':
        most = kUnbounded;
        ++at_;
        break;
      case '{':
        most = Bounds();
        break;
      default:
        return unit;
    }
    if (!AtEnd() && (Peek() == '?' || Peek() == '+')) Fail("lazy or possessive quantifier");
    const std::string quantifier(pattern_.substr(quantifierStart, at_ - quantifierStart));
    TPart result{"(?:" + unit.whole + quantifier + ")", ""};
    if (most == 0) {
      result.prefixes = "(?:)";
    } else if (most == 1) {
      result.prefixes = unit.prefixes;
    } else if (most == kUnbounded) {
      result.prefixes = "(?:" + unit.whole + "*" + unit.prefixes + ")";
    } else {
      result.prefixes =
          "(?:" + unit.whole + "{0," + std::to_string(most - 1) + "}" + unit.prefixes + ")";
    }
    return result;
  }

  // "{m}", "{m,}" or "{m,n}"; gives n (m for "{m}", unbounded for "{m,}").
  std::size_t Bounds() {
    ++at_;
    const std::size_t least = Number();
    std::size_t most = least;
    if (!AtEnd() && Peek() == ',') {
      ++at_;
      most = !AtEnd() && Peek() == '}' ? kUnbounded : Number();
    }
    if (AtEnd() || Peek() != '}' || most < least) Fail("bad repetition");
    ++at_;
    return most;
  }

  std::size_t Number() {
    const std::size_t start = at_;
    std::size_t value = 0;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + static_cast<std::size_t>(Peek() - '0');
      if (value > 1000) Fail("repetition too large");
      ++at_;
    }
    if (at_ == start) Fail("bad repetition");
    return value;
  }

  TPart Atom() {
    const char c = Peek();
    switch (c) {
      case '(':
        return Group();
      case '[':
        return Unit(Class());
      case '\\': {
        if (at_ + 1 == pattern_.size()) Fail("trailing \\");
        const char escaped = pattern_[at_ + 1];
        // Anchors and word boundaries look at bytes beside the match.
        if (std::string_view("AzZbBG").find(escaped) != std::string_view::npos) {
          Fail("anchor");
        }
        at_ += 2;
        return Unit(std::string{c, escaped});
      }
      case '^':
      case '$':
        Fail("anchor");
      case '*':
      case '+':
      case '?':
      case '{':
        Fail("quantifier without operand");
      default:
        ++at_;
        return Unit(std::string(1, c));
    }
  }

  TPart Group() {
    ++at_;
    if (!AtEnd() && Peek() == '?') {
      if (pattern_.substr(at_, 2) != "?:") Fail("group kind");
      at_ += 2;
    }
    const TPart inner = Alternation();
    if (AtEnd() || Peek() != ')') Fail("unbalanced (");
    ++at_;
    return {"(?:" + inner.whole + ")", "(?:" + inner.prefixes + ")"};
  }

  // A bracket class as written: a "]" right after "[" or "[^" is a member,
  // and an escaped byte never ends it.
  std::string Class() {
    const std::size_t start = at_++;
    if (!AtEnd() && Peek() == '^') ++at_;
    if (!AtEnd() && Peek() == ']') ++at_;
    while (!AtEnd() && Peek() != ']') at_ += Peek() == '\\' ? 2 : 1;
    if (AtEnd()) Fail("unbalanced [");
    ++at_;
    return std::string(pattern_.substr(start, at_ - start));
  }

  std::string_view pattern_;
  std::size_t at_ = 0;
};

}  // namespace

std::string PrefixPattern(std::string_view pattern) { return TPrefixBuilder(pattern).Build(); }

}  // namespace quorvel
