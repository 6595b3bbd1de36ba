/*
 * Collects the successive matches of a matcher as copied strings; MatchTexts keeps just the whole
 * match from what AllMatches gathers.
 */
#include "support/matches.h"

namespace quorvel {

std::string EngineName(TMatchEngine engine) {
  return engine == TMatchEngine::linear ? "linear" : "backtracking";
}

std::vector<std::vector<std::string>> AllMatches(TMatcher& matcher, std::string_view subject) {
  std::vector<std::vector<std::string>> matches;
  for (bool found = matcher.Search(subject); found; found = matcher.SearchAgain()) {
    std::vector<std::string>& groups = matches.emplace_back();
    // The bound is inclusive because group 0 comes on top of the counted groups: a GroupCount() of
    // 2 gives three texts.
    for (int group = 0; group <= matcher.GroupCount(); ++group) {
      groups.emplace_back(matcher.MatchText(group));
    }
  }
  return matches;
}

std::vector<std::string> MatchTexts(TMatcher& matcher, std::string_view subject) {
  std::vector<std::string> texts;
  for (const std::vector<std::string>& groups : AllMatches(matcher, subject)) {
    texts.push_back(groups.front());
  }
  return texts;
}

}  // namespace quorvel
