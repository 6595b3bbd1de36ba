#include "pgn/scanners/move_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {

namespace {

struct TExpectedToken {
  std::string text;
  std::uint64_t key;
  friend bool operator==(const TExpectedToken&, const TExpectedToken&) = default;
};

std::vector<TExpectedToken> Walk(std::string_view text) {
  std::vector<TExpectedToken> tokens;
  for (TMoveTokenizer walk(text); walk.Next();) {
    tokens.push_back({std::string(walk.Token()), walk.Key()});
  }
  return tokens;
}

std::uint64_t PlainKey(std::string_view token) {
  if (token.size() > TMoveTokenizer::kMaxKeyLength) return 0;
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(token[i])} << (8 * i);
  }
  return key;
}

// The walk reads eight bytes at a time: tokens and gaps of every length
// around that, at every offset from the start, and the text's end right
// after a token or inside a gap.
TEST(MoveTokenizerTest, SplitsAtWhitespaceWhateverTheLengthsAndOffsets) {
  const std::string_view gaps = " \t\n\f\r";
  for (std::size_t lead = 0; lead < 9; ++lead) {
    for (std::size_t length = 1; length <= 17; ++length) {
      for (std::size_t gap = 1; gap <= 17; ++gap) {
        std::string text(lead, ' ');
        std::vector<TExpectedToken> expected;
        for (std::size_t i = 0; i < 3; ++i) {
          std::string token;
          for (std::size_t k = 0; k < length + i; ++k) token += "Qh4xe1=Q+1/2-0.O*"[k % 17];
          text += token;
          expected.push_back({token, PlainKey(token)});
          for (std::size_t k = 0; k < gap; ++k) text += gaps[(k + i) % gaps.size()];
        }
        SCOPED_TRACE(testing::Message() << lead << " " << length << " " << gap);
        EXPECT_EQ(Walk(text), expected);
        text.resize(text.size() - gap);
        EXPECT_EQ(Walk(text), expected);
      }
    }
  }
}

TEST(MoveTokenizerTest, FindsNothingInWhitespaceOrNothing) {
  EXPECT_TRUE(Walk("").empty());
  EXPECT_TRUE(Walk(" \t\n\f\r        \n").empty());
}

}  // namespace

}  // namespace quorvel
