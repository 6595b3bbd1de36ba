// The pattern of a pattern's beginnings must match exactly the texts that
// some text matched by the pattern begins with: checked against every text
// of three bytes or less over a small alphabet, and every continuation of as
// many.

#include "pgn/stream/prefix_pattern.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>
#include <vector>

#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"

namespace quorvel {

namespace {

std::vector<std::string> TextsUpTo(std::string_view alphabet, std::size_t length) {
  std::vector<std::string> texts{""};
  for (std::size_t start = 0, size = 1; size <= length; ++size) {
    const std::size_t end = texts.size();
    for (std::size_t i = start; i < end; ++i) {
      for (const char c : alphabet) texts.push_back(texts[i] + c);
    }
    start = end;
  }
  return texts;
}

TEST(PrefixPatternTest, MatchesExactlyTheBeginningsOfMatches) {
  constexpr std::string_view kAlphabet = "ab[\"1 ";
  const char* patterns[] = {
      "a",          "ab|b",        "a+b",       "(a|b)*1",         "a{2,3}b", "(ab){1,2}",
      "a?b?1",      "\\[[^\"]+\"", "(a\\s+)+1", "((a|1)b{1,2})+ ", "a{2}",    "(?:a|)b",
      "[ab]{0,2}1", "[]a]b",       "x{0}a",     "a{1,}b",
  };
  const std::vector<std::string> texts = TextsUpTo(kAlphabet, 3);
  const std::vector<std::string> continuations = TextsUpTo(kAlphabet, 3);
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    const RE2 whole(pattern);
    const RE2 beginnings(PrefixPattern(pattern));
    ASSERT_TRUE(whole.ok() && beginnings.ok());
    for (const std::string& text : texts) {
      bool begins = false;
      for (const std::string& more : continuations) {
        if ((begins = RE2::FullMatch(text + more, whole))) break;
      }
      // Every text that these patterns can complete, they complete
      // within three bytes.
      EXPECT_EQ(RE2::FullMatch(text, beginnings), begins) << '"' << text << '"';
    }
  }
}

TEST(PrefixPatternTest, RefusesWhatLooksBeyondTheMatch) {
  for (const char* pattern : {"^a", "a$", "a\\b", "a+?", "(?=a)", "a\\z", "(a", "a)", "[a"}) {
    SCOPED_TRACE(pattern);
    EXPECT_THROW(PrefixPattern(pattern), ERegexError);
  }
}

}  // namespace

}  // namespace quorvel
