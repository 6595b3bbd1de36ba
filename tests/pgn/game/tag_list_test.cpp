#include "quorvel/pgn/tag_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/game/folded_key.h"
#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"

namespace quorvel {

namespace {

// The lines by position, as Line gives them; iterating is tested on its own.
std::vector<std::string> Lines(const TTagList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.Line(i));
  return lines;
}

TEST(TagListTest, KeepsLinesInFoldedOrderWhateverTheOrderOfAdding) {
  const struct {
    std::vector<std::string> added;
    std::vector<std::string> expected;
  } cases[] = {
      // "=" (61) sorts below every letter.
      {{"BlackElo=980", "Black=Ben"}, {"Black=Ben", "BlackElo=980"}},
      // "_" (95) sorts below the folded "e" (101).
      {{"WhiteElo=980", "White_Team=X"}, {"White_Team=X", "WhiteElo=980"}},
      {{"Event=Club", "ECO=C20"}, {"ECO=C20", "Event=Club"}},
      {{"White=Anna", "Event=Casual game", "Result=1-0", "Black=Ben"},
       {"Black=Ben", "Event=Casual game", "Result=1-0", "White=Anna"}},
      // A prefix sorts first.
      {{"Round=12", "Round=1"}, {"Round=1", "Round=12"}},
      // Capitals fold to small letters, so "b" sorts between "A" and "C".
      {{"C=1", "b=1", "A=1"}, {"A=1", "b=1", "C=1"}},
      // Latin-1 capitals fold 32 up: "\xC9" (É) sorts with "\xE9" (é), after
      // "z"; 215 (×) and 223 (ß) stay as they are and sort below "\xE0".
      {{"\xE9=2", "z=1", "\xC9=2"}, {"z=1", "\xE9=2"}},
      {{"\xE0=1", "\xD7=1", "\xDF=1"}, {"\xD7=1", "\xDF=1", "\xE0=1"}},
      {{"\xDE=x", "\xFE=x", "\xD8=y", "\xF8=y"}, {"\xD8=y", "\xDE=x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added.front());
    TTagList list;
    for (const std::string& line : c.added) list.Add(line);
    EXPECT_EQ(Lines(list), c.expected);
  }
}

TEST(TagListTest, AddReturnsThePositionOfTheNewOrEqualLine) {
  TTagList list;
  EXPECT_EQ(list.Add("White=Anna"), 0u);
  EXPECT_EQ(list.Add("Black=Ben"), 0u);
  EXPECT_EQ(list.Add("Result=1-0"), 1u);
  EXPECT_EQ(list.Add("white=anna"), 2u);
  EXPECT_EQ(list.Add("WHITE=ANNA"), 2u);
  EXPECT_EQ(list.Add("White=Bob"), 3u);
  EXPECT_EQ(Lines(list),
            (std::vector<std::string>{"Black=Ben", "Result=1-0", "White=Anna", "White=Bob"}));
}

TEST(TagListTest, FindsTheFirstValueByFoldedName) {
  TTagList list;
  list.Add("White=Bob");
  list.Add("White=Anna");
  list.Add("Annotator=a=b");
  list.Add("White");
  list.Add("=nameless");
  EXPECT_EQ(list.Find("White"), "Anna");
  EXPECT_EQ(list.Find("WHITE"), "Anna");
  EXPECT_EQ(list.Find("white"), "Anna");
  EXPECT_EQ(list.Find("Annotator"), "a=b");
  EXPECT_EQ(list.Find("Whit"), "");
  EXPECT_EQ(list.Find("Black"), "");
  // An empty name part is found by the empty name; a line without "=" never is.
  EXPECT_EQ(list.Find(""), "nameless");
}

TEST(TagListTest, SplitsLinesIntoNameAndValue) {
  TTagList list;
  list.Add("Annotator=a=b");
  list.Add("no equals sign");
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Name(0), "Annotator");
  EXPECT_EQ(list.Value(0), "a=b");
  EXPECT_EQ(list.Name(1), "");
  EXPECT_EQ(list.Value(1), "no equals sign");
}

TEST(TagListTest, IteratesOverTheLinesInListOrder) {
  TTagList list;
  for (const std::string_view line : {"White=Anna", "Black=Ben", "Result=1-0"}) list.Add(line);
  std::vector<std::string_view> iterated(list.begin(), list.end());
  EXPECT_EQ(iterated, (std::vector<std::string_view>{"Black=Ben", "Result=1-0", "White=Anna"}));
  const TTagList empty;
  EXPECT_EQ(empty.begin(), empty.end());
}

TEST(TagListTest, PositionOutOfRangeIsAStringListError) {
  TTagList list;
  ExpectThrowMessage<EStringListError>([&] { return list.Line(0); },
                                       "List index (0) out of bounds");
  list.Add("White=Anna");
  ExpectThrowMessage<EStringListError>([&] { return list.Name(1); },
                                       "List index (1) out of bounds");
  ExpectThrowMessage<EStringListError>([&] { return list.Value(5); },
                                       "List index (5) out of bounds");
}

TEST(CompareFoldedTest, ComparesFoldedBytesAsUnsigned) {
  EXPECT_EQ(CompareFolded("White=Anna", "white=anna"), 0);
  EXPECT_LT(CompareFolded("a", "\x80"), 0);
  EXPECT_LT(CompareFolded("", "a"), 0);
  EXPECT_GT(CompareFolded("ab", "a"), 0);
  EXPECT_EQ(CompareFolded("\xC0\xD6\xD8\xDE", "\xE0\xF6\xF8\xFE"), 0);
  EXPECT_NE(CompareFolded("\xD7", "\xF7"), 0);
}

// The folded keys order lines as CompareFolded does wherever they differ:
// every pair of lines made of bytes where folding and the prefix rule
// matter (capitals, small letters, the bytes around them, Latin-1
// capitals, zero bytes), of up to ten bytes, on the ASCII word and the
// byte-wise way alike.
TEST(CompareFoldedTest, FoldedKeysOrderAsTheComparisonDoes) {
  const std::string bytes("Aa@[`{Zz=_\xC0\xE0\xD7\xF7\x7F\x80\0", 17);
  std::vector<std::string> lines{""};
  for (std::size_t length = 1; length <= 10; ++length) {
    for (std::size_t variant = 0; variant < 60; ++variant) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) {
        line += bytes[(variant * 7 + i * (variant % 5 + 1) + length) % bytes.size()];
      }
      lines.push_back(line);
      lines.push_back("WhiteElo=" + line);
      lines.push_back("whiteelo" + line.substr(0, length / 2));
    }
  }
  for (const std::string& left : lines) {
    for (const std::string& right : lines) {
      const std::uint64_t leftKey = FoldedKey(left);
      const std::uint64_t rightKey = FoldedKey(right);
      if (leftKey == rightKey) continue;
      SCOPED_TRACE(testing::PrintToString(left) + " " + testing::PrintToString(right));
      ASSERT_EQ(leftKey < rightKey, CompareFolded(left, right) < 0);
    }
  }
}

}  // namespace

}  // namespace quorvel
