/*
 * Runs searches for the engines and scanners derived from TMatcher, and readies patterns for the
 * engines. Both Search overloads and SearchAgain go through FindFrom, which lets the derived Find
 * set the match bounds and records its success. That flag governs what may follow: after a failed
 * search, SearchAgain and the group getters raise. CompilePattern rewrites the class escapes
 * before an engine sees the pattern.
 */
#include "pgn/match/matcher.h"

#include "common/list_index.h"
#include "pgn/match/engines.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

bool TMatcher::Search(std::string_view subject) { return Search(subject, 0); }

bool TMatcher::Search(std::string_view subject, std::size_t start) {
  // Raised before any member changes, so the last match can still be read.
  if (subject.empty()) throw ERegexError("Input string is empty");
  subject_ = subject;
  if (start >= subject.size()) {
    matched_ = false;
    return false;
  }
  return FindFrom(start);
}

bool TMatcher::SearchAgain() {
  if (!matched_) throw ERegexError("Search again needs a successful search before it");
  // An empty match would be found again at the same place.
  const std::size_t start = matchEnd_ == matchStart_ ? matchEnd_ + 1 : matchEnd_;
  if (start >= subject_.size()) {
    // With the flag cleared, a further call raises instead of reporting no match again.
    matched_ = false;
    return false;
  }
  return FindFrom(start);
}

bool TMatcher::FindFrom(std::size_t start) {
  matched_ = Find(subject_, start, matchStart_, matchEnd_);
  return matched_;
}

std::string_view TMatcher::MatchText(int group) const {
  // After a failed search GroupCount() is -1, so even group 0 raises here.
  if (group < 0 || group > GroupCount()) throw EListError(ListIndexMessage(group));
  if (group == 0) return subject_.substr(matchStart_, matchEnd_ - matchStart_);
  return Capture(group);
}

void TMatcher::MatchTexts(std::span<std::string_view> texts) const {
  const auto last = static_cast<int>(texts.size());
  if (last > GroupCount()) throw EListError(ListIndexMessage(last));
  Captures(texts);
}

void TMatcher::Captures(std::span<std::string_view> texts) const {
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = Capture(static_cast<int>(i) + 1);
}

std::unique_ptr<TMatcher> CompilePattern(std::string_view pattern, TMatchEngine engine) {
  const std::string explicitPattern = WithExplicitClasses(pattern);
  switch (engine) {
    case TMatchEngine::linear:
      return CompileLinear(explicitPattern);
    case TMatchEngine::backtracking:
      return CompileBacktracking(explicitPattern);
  }
  throw ERegexError("Unknown matching engine");
}

namespace {

struct TClassSet {
  char letter;
  std::string_view members;  // as written inside brackets
};

constexpr TClassSet kClassSets[] = {
    {'s', R"(\t\n\f\r )"},
    {'w', "0-9A-Za-z_"},
    {'d', "0-9"},
};

const TClassSet* FindClassSet(char escaped) {
  // Setting bit 0x20 turns "S" (0x53) into "s" (0x73), so one entry serves both cases of a letter.
  const char lower = static_cast<char>(escaped | 0x20);
  for (const TClassSet& set : kClassSets) {
    if (set.letter == lower) return &set;
  }
  return nullptr;
}

}  // namespace

std::string WithExplicitClasses(std::string_view pattern) {
  std::string result;
  result.reserve(pattern.size() * 2);
  bool inBrackets = false;
  // Position just after the "[" or "[^" that opened the brackets: a "]" there
  // is a member, not the end.
  std::size_t bracketsBody = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // An escape is consumed as a pair, so "\[" and "\]" neither open nor close brackets.
    if (c == '\\' && i + 1 < pattern.size()) {
      const char escaped = pattern[++i];
      const TClassSet* set = FindClassSet(escaped);
      const bool negated = escaped >= 'A' && escaped <= 'Z';
      if (set == nullptr) {
        result.append({c, escaped});
      } else if (!inBrackets) {
        result.append(negated ? "[^" : "[").append(set->members).append("]");
      } else if (!negated) {
        // Members go in without brackets of their own: "[\d.]" becomes "[0-9.]", while "\D"
        // outside becomes "[^0-9]".
        result.append(set->members);
      } else {
        throw ERegexError(std::string("\\") + escaped + " inside brackets is not supported");
      }
      continue;
    }
    result.push_back(c);
    if (!inBrackets && c == '[') {
      inBrackets = true;
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') result.push_back(pattern[++i]);
      // In "[^]a]" this is 2, so the "]" there is kept as a member and the one at 4 closes.
      bracketsBody = i + 1;
    } else if (inBrackets && c == ']' && i != bracketsBody) {
      inBrackets = false;
    }
  }
  return result;
}

}  // namespace quorvel
