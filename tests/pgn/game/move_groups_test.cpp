/*
 * Checks how a move's six text components are named, stored and read back. TMoveRecord::Set writes
 * a component into a TGroups record, and the record's index operator reads it, both counting from
 * 1. The tests go from the names and the empty record through the accepted values to refused texts
 * and indexes. A refused text has to leave the record as it was.
 */
#include "quorvel/pgn/move_groups.h"

#include "pgn/game/move_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"

namespace quorvel {

namespace {

// The six components in order, 1 to 6, each index named for its component.
TEST(GroupNamesTest, NamesTheSixComponentsInOrder) {
  const struct {
    TGroupIndex index;
    std::string_view name;
  } cases[] = {{groupPiece, "PIECE"},         {groupDisambiguation, "DISAMBIGUATION"},
               {groupCapture, "CAPTURE"},     {groupSquare, "SQUARE"},
               {groupPromotion, "PROMOTION"}, {groupCheck, "CHECK"}};
  // Raised after each comparison, so the cases must stand in the order 1 to 6.
  TGroupIndex expected = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.index, expected++);
    EXPECT_EQ(GroupNames[c.index], c.name);
  }
  EXPECT_EQ(kFirstGroup, groupPiece);
  EXPECT_EQ(kLastGroup, groupCheck);
}

TEST(GroupsTest, NewRecordHasEveryComponentEmpty) {
  const TGroups record;
  for (TGroupIndex index = kFirstGroup; index <= kLastGroup; ++index) {
    EXPECT_EQ(record[index], "");
  }
}

// Every text that the move pattern can capture for a component reads back
// unchanged, and setting one component leaves the others alone.
TEST(GroupsTest, KeepsEveryValueOfEveryComponent) {
  std::vector<std::string> squares;
  for (char file = 'a'; file <= 'h'; ++file) {
    // The braces make a string of two characters, such as "a1"; the loops give 64 squares.
    for (char rank = '1'; rank <= '8'; ++rank) squares.push_back({file, rank});
  }
  // The values of component n are at place n - 1. The empty text, valid for each component, is not
  // listed and is tested apart.
  std::vector<std::vector<std::string>> values{
      {"P", "N", "B", "R", "Q", "K"},
      {"a", "b", "c", "d", "e", "f", "g", "h", "1", "2", "3", "4", "5", "6", "7", "8"},
      {"x"},
      {"O-O", "O-O-O"},
      {"=N", "=B", "=R", "=Q"},
      {"+", "#"},
  };
  // Component 2 now has 16 + 64 = 80 values, and component 4 below 2 + 64 = 66.
  values[1].insert(values[1].end(), squares.begin(), squares.end());
  values[3].insert(values[3].end(), squares.begin(), squares.end());

  TGroups record;
  // The first and last components are set before those between them, so that a write to 2 to 5
  // that spilled over would change "K" or "#".
  TMoveRecord::Set(record, 1, "K");
  TMoveRecord::Set(record, 6, "#");
  for (TGroupIndex index = 2; index <= 5; ++index) {
    for (const std::string& value : values[index - 1]) {
      SCOPED_TRACE(std::string(GroupNames[index]) + " " + value);
      TMoveRecord::Set(record, index, value);
      EXPECT_EQ(record[index], value);
      EXPECT_EQ(record[1], "K");
      EXPECT_EQ(record[6], "#");
    }
    // Clearing must work after a value was set, and it leaves the component empty while the next
    // one is tested.
    TMoveRecord::Set(record, index, "");
    EXPECT_EQ(record[index], "");
  }
  // These two come last because the loop above relies on their fixed values.
  for (TGroupIndex index : {TGroupIndex{1}, TGroupIndex{6}}) {
    for (const std::string& value : values[index - 1]) {
      TMoveRecord::Set(record, index, value);
      EXPECT_EQ(record[index], value);
    }
  }
}

TEST(GroupsTest, RejectsTextsThePatternCannotCapture) {
  const struct {
    TGroupIndex index;
    std::string text;
  } cases[] = {{1, "p"},   {1, "NB"}, {2, "i"},  {2, "9"},  {2, "a9"}, {2, "a1b"}, {3, "X"},
               {4, "0-0"}, {4, "e"},  {4, "i1"}, {5, "=K"}, {5, "Q"},  {6, "!"},   {6, "++"}};
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.text);
    TGroups record;
    EXPECT_THROW(TMoveRecord::Set(record, bad.index, bad.text), EAssertionFailed);
    // The exception must come before any change: the record still equals a new one.
    EXPECT_EQ(record, TGroups{});
  }
}

TEST(GroupsTest, IndexOutsideOneToSixIsAListError) {
  TGroups record;
  ExpectThrowMessage<EListError>([&] { return record[0]; }, "List index (0) out of bounds");
  // An empty text is valid for each component, so only the index 7 can be the reason for the
  // error.
  ExpectThrowMessage<EListError>([&] { TMoveRecord::Set(record, 7, ""); },
                                 "List index (7) out of bounds");
}

}  // namespace

}  // namespace quorvel
