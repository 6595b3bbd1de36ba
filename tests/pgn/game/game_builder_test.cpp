#include "pgn/game/game_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pgn/game/move_codes.h"
#include "pgn/game/move_codes_wide.h"
#include "pgn/game/move_record.h"
#include "quorvel/common/exceptions.h"
#include "support/describe_games.h"
#include "support/expect_throw.h"

namespace quorvel {

namespace {

// Every record that the move pattern can capture.
std::vector<TGroups> AllRecords() {
  std::vector<TGroups> records;
  for (unsigned packed = 0; packed < 1u << 23; ++packed) {
    bool valid = true;
    for (TGroupIndex index = kFirstGroup; index <= kLastGroup; ++index) {
      valid = valid &&
              TMoveRecord::FieldCode(packed, index) < TMoveRecord::kCodeCounts[index - kFirstGroup];
    }
    if (valid) records.push_back(TMoveRecord::FromPacked(packed));
  }
  return records;
}

TGroups Move(std::string_view piece, std::string_view disambiguation, std::string_view square,
             std::string_view promotion = "") {
  const std::array<std::string_view, kGroupCount> components{piece,  disambiguation, "",
                                                             square, promotion,      ""};
  return TMoveRecord::FromComponents(components);
}

std::vector<TGroups> Records(const TMoveList& moves) { return {moves.begin(), moves.end()}; }

// The codes of the records of the common form, as CodeMoves writes them to
// `codes`; 0 for the others, whose codes have no meaning.
std::vector<std::uint16_t> CommonCodes(std::span<const TGroups> records,
                                       std::vector<std::uint16_t> codes) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (TMoveCodes::Uncommon(records[i]) != 0) codes[i] = 0;
  }
  return codes;
}

TEST(MoveCodesTest, EveryRecordOfTheCommonFormHasACodeOfItsOwn) {
  std::vector<bool> taken(TMoveCodes::kFirstEscape);
  std::size_t common = 0;
  for (const TGroups record : AllRecords()) {
    const bool commonForm =
        record[groupPromotion].empty() && record[groupDisambiguation].size() < 2;
    ASSERT_EQ(TMoveCodes::Uncommon(record) == 0, commonForm);
    if (!commonForm) continue;
    const std::uint16_t code = TMoveCodes::Code(record);
    ++common;
    ASSERT_LT(code, TMoveCodes::kFirstEscape);
    ASSERT_FALSE(taken[code]);
    taken[code] = true;
    ASSERT_EQ(TMoveCodes::Decode(code), record);
  }
  EXPECT_EQ(common, 7u * 17 * 2 * 67 * 3);
}

// Eight codes at a time as one at a time, and the records outside the common
// form found so too: every record, and runs of every length up to three
// times eight with one record outside the common form at each place, or
// none.
TEST(MoveCodesTest, CodeManyRecordsAsOneAtATime) {
  const std::vector<TGroups> records = AllRecords();
  std::vector<std::uint16_t> codes(records.size());
  std::vector<std::uint16_t> expected(records.size());
  EXPECT_EQ(CodeMoves(records, codes.data()), CodeMovesOneByOne(records, expected.data()));
  EXPECT_EQ(CommonCodes(records, codes), CommonCodes(records, expected));
  for (std::size_t from = 0; from < records.size();) {
    const std::size_t next = NextUncommonOneByOne(records, from);
    ASSERT_EQ(NextUncommon(records, from), next);
    from = next + 1;
  }
  const TGroups common = Move("N", "b", "d2");
  for (const TGroups rare : {Move("Q", "h4", "e1"), Move("", "", "e8", "=Q")}) {
    for (std::size_t size = 0; size <= 24; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        SCOPED_TRACE(std::to_string(size) + " records, the rare one at " + std::to_string(at));
        std::vector<TGroups> run(size, common);
        if (at < size) run[at] = rare;
        std::vector<std::uint16_t> runCodes(size);
        std::vector<std::uint16_t> runExpected(size);
        ASSERT_EQ(CodeMoves(run, runCodes.data()), at < size);
        ASSERT_EQ(CodeMovesOneByOne(run, runExpected.data()), at < size);
        ASSERT_EQ(CommonCodes(run, runCodes), CommonCodes(run, runExpected));
        for (std::size_t from = 0; from <= size; ++from) {
          ASSERT_EQ(NextUncommon(run, from), from <= at ? at : size);
          ASSERT_EQ(NextUncommonOneByOne(run, from), from <= at ? at : size);
        }
      }
    }
  }
}

// A game keeps every record as it was handed over, whether it holds a few
// moves outside the common form, as many as there are escape codes, or more,
// when it keeps all its records whole; and its tag lines, written before the
// moves' form is known, or after, following a game with moves of another
// form.
TEST(GameBuilderTest, KeepsEveryRecordWhateverItsForm) {
  const std::vector<TTagPair> pairs{{"White", "Anna"}, {"Black", "Ben"}};
  const std::vector<TGroups> common{Move("", "", "e4"), Move("N", "b", "d2"), Move("R", "1", "e1"),
                                    Move("K", "", "O-O-O")};
  const std::vector<TGroups> rare{Move("Q", "h4", "e1"), Move("", "", "e8", "=Q"),
                                  Move("", "b", "a1", "=N")};
  TGameBuilder builder;
  // One after another, so that games of either form come after either.
  for (const std::size_t rareCount :
       {std::size_t{0}, std::size_t{3}, TMoveCodes::kMaxEscapes, TMoveCodes::kMaxEscapes + 1,
        std::size_t{0}, std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(rareCount);
    std::vector<TGroups> moves;
    for (std::size_t i = 0; i < rareCount; ++i) {
      moves.push_back(rare[i % rare.size()]);
      moves.push_back(common[i % common.size()]);
    }
    moves.insert(moves.end(), common.begin(), common.end());
    TChessGame game;
    builder.Build(pairs, moves, "1-0", game);
    EXPECT_EQ(DescribeTags(game.TagPairs), (std::vector<std::string>{"Black=Ben", "White=Anna"}));
    ASSERT_EQ(game.Moves.Count(), moves.size());
    EXPECT_EQ(Records(game.Moves), moves);
    EXPECT_EQ(game.Moves[moves.size() - 1], moves.back());
    const TChessGame copy = game;
    EXPECT_EQ(Records(copy.Moves), moves);
    ExpectThrowMessage<EListError>(
        [&] { return game.Moves[moves.size()]; },
        "List index (" + std::to_string(moves.size()) + ") out of bounds");
  }
}

// Line ends take two bytes up to a text of 65535 bytes and four beyond.
TEST(GameBuilderTest, KeepsTagLinesOfAnyLength) {
  TGameBuilder builder;
  for (const std::size_t textSize : {65535u, 65536u, 200000u}) {
    SCOPED_TRACE(textSize);
    // "A=" and "B=x", then a value that brings the text to textSize.
    const std::string value(textSize - 2 - 3 - 2, 'v');
    const std::vector<TTagPair> pairs{{"C", value}, {"B", "x"}, {"A", ""}};
    const std::vector<TGroups> moves{Move("", "", "e4")};
    TChessGame game;
    builder.Build(pairs, moves, "*", game);
    ASSERT_EQ(game.TagPairs.Count(), 3u);
    EXPECT_EQ(game.TagPairs.Line(0), "A=");
    EXPECT_EQ(game.TagPairs.Line(1), "B=x");
    EXPECT_EQ(game.TagPairs.Value(2), value);
    EXPECT_EQ(game.TagPairs.Find("c"), value);
    EXPECT_EQ(Records(game.Moves), moves);
  }
}

TEST(GameBuilderTest, TerminationIsAViewOfLastingText) {
  TGameBuilder builder;
  for (const std::string marker : {"1-0", "0-1", "1/2-1/2", "*"}) {
    TChessGame game;
    builder.Build({}, {}, marker, game);
    EXPECT_EQ(game.Termination, marker);
    EXPECT_NE(game.Termination.data(), marker.data());
  }
}

TEST(ChessGameTest, NewGameIsEmpty) {
  const TChessGame game;
  EXPECT_EQ(game.TagPairs.Count(), 0u);
  EXPECT_EQ(game.TagPairs.begin(), game.TagPairs.end());
  EXPECT_EQ(game.TagPairs.Find("White"), "");
  EXPECT_EQ(game.Moves.Count(), 0u);
  EXPECT_EQ(game.Moves.begin(), game.Moves.end());
  EXPECT_EQ(game.Termination, "");
  ExpectThrowMessage<EStringListError>([&] { return game.TagPairs.Line(0); },
                                       "List index (0) out of bounds");
  ExpectThrowMessage<EListError>([&] { return game.Moves[0]; }, "List index (0) out of bounds");
  const TChessGame copy = game;
  EXPECT_EQ(copy.Moves.Count(), 0u);
  EXPECT_EQ(copy.ClassName(), "TChessGame");
}

// A copy holds a block of its own, and a game moved from is empty.
TEST(ChessGameTest, CopiesAndMovesKeepTheWholeGame) {
  const std::vector<TTagPair> pairs{{"White", "Anna"}, {"Black", "Ben"}};
  const std::vector<TGroups> moves{Move("", "", "e4"), Move("Q", "h4", "e1"),
                                   Move("", "", "e8", "=Q")};
  auto original = std::make_unique<TChessGame>();
  TGameBuilder().Build(pairs, moves, "0-1", *original);
  TChessGame copy = *original;
  original.reset();
  EXPECT_EQ(DescribeTags(copy.TagPairs), (std::vector<std::string>{"Black=Ben", "White=Anna"}));
  EXPECT_EQ(Records(copy.Moves), moves);
  EXPECT_EQ(copy.Termination, "0-1");

  TChessGame moved = std::move(copy);
  EXPECT_EQ(copy.TagPairs.Count(), 0u);
  EXPECT_EQ(copy.Moves.Count(), 0u);
  EXPECT_EQ(Records(moved.Moves), moves);
  copy = moved;
  moved = TChessGame();
  EXPECT_EQ(moved.Moves.Count(), 0u);
  EXPECT_EQ(DescribeTags(copy.TagPairs), (std::vector<std::string>{"Black=Ben", "White=Anna"}));
  EXPECT_EQ(Records(copy.Moves), moves);
}

}  // namespace

}  // namespace quorvel
