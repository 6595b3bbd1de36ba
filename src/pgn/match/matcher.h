#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// A compiled pattern together with the state of its last search.
//
// Matching is case-sensitive, leftmost and, at a given start, takes the first
// path of a backtracking engine: alternatives left to right, greedy
// repetitions. \s stands for the bytes 9, 10, 12, 13 and 32 (not vertical
// tab), \w for 0-9, a-z, A-Z and "_", \d for 0-9, whatever the engine would
// make of them; bytes above 127 are never letters or space.
//
// The subject is not copied: it must stay alive and unchanged while the
// matcher searches it and while match texts are read.
class TMatcher {
 public:
  virtual ~TMatcher() = default;
  TMatcher(const TMatcher&) = delete;
  TMatcher& operator=(const TMatcher&) = delete;

  // Searches `subject` from its beginning. An empty subject raises
  // ERegexError ("Input string is empty").
  bool Search(std::string_view subject);

  // Searches `subject` from `start` (at most its size) on: the leftmost match
  // that begins there or later. An empty subject raises ERegexError.
  bool Search(std::string_view subject, std::size_t start);

  // Searches on in the last subject from the end of the last match. Reports
  // no match at the end of the subject; after a failed search it raises
  // ERegexError.
  bool SearchAgain();

  // Group 0 is the whole last match, group i the text that capture group i
  // took on the successful path, empty when it took no part. A group outside
  // 0 to GroupCount() raises EListError.
  std::string_view MatchText(int group) const;

  // Groups 1 to texts.size() of the last match at once, as MatchText gives
  // them one by one, in one call to the engine. A span longer than
  // GroupCount() raises EListError.
  void MatchTexts(std::span<std::string_view> texts) const;

  // The number of capture groups of the pattern after a successful search;
  // -1 after a failed one.
  int GroupCount() const { return matched_ ? CaptureCount() : -1; }

 protected:
  TMatcher() = default;

  // Finds the leftmost match in `subject` at or after `start`, and returns
  // its bounds through `matchStart` and `matchEnd`.
  virtual bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
                    std::size_t& matchEnd) = 0;
  // Capture group `group` (1 to CaptureCount()) of the match just found.
  virtual std::string_view Capture(int group) const = 0;
  // Capture groups 1 to texts.size(); by default one Capture call each.
  virtual void Captures(std::span<std::string_view> texts) const;
  virtual int CaptureCount() const = 0;

 private:
  bool FindFrom(std::size_t start);

  std::string_view subject_;
  std::size_t matchStart_ = 0;
  std::size_t matchEnd_ = 0;
  bool matched_ = false;
};

// `pattern` with \s, \w and \d (and \S, \W, \D outside brackets) written out
// as the exact byte sets, so that no engine's own definition applies.
std::string WithExplicitClasses(std::string_view pattern);

}  // namespace quorvel
