#include "pgn/game/tag_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pgn/game/game_builder.h"
#include "quorvel/pgn/tag_list.h"
#include "support/describe_games.h"

namespace quorvel {

namespace {

struct TSection {
  const char* label;
  std::vector<std::string> names;
  // Whether the order is decided by the names, and kept.
  bool ordered;
  // Whether every pair of a round has one value, so that repeated names
  // give lines that compare equal.
  bool oneValue = false;
  // Whether the values are so long that the ends take four bytes.
  bool longValues = false;
};

std::vector<std::string> Names(const std::string& prefix, std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = count; i > 0; --i) names.push_back(prefix + std::to_string(i));
  return names;
}

// Two names of `size` bytes that begin and end alike and differ only at
// `at`, in both orders: sections that a kept order must not be taken for.
void AddLookAlikes(std::size_t size, std::size_t at, std::vector<TSection>& sections) {
  std::string first(size, 'x');
  std::string second = first;
  first[at] = 'a';
  second[at] = 'b';
  sections.push_back({"look-alikes", {first, second}, true});
  sections.push_back({"look-alikes swapped", {second, first}, true});
}

std::vector<TSection> MakeSections() {
  std::vector<TSection> sections{
      {"lichess",
       {"Event", "Site", "Date", "Round", "White", "Black", "Result", "WhiteElo", "BlackElo", "ECO",
        "Opening", "TimeControl", "UTCDate", "UTCTime", "Termination", "WhiteRatingDiff",
        "BlackRatingDiff"},
       true},
      // "1" and "0" sort before "=", which sorts before "_" and the letters.
      {"prefixes", {"A", "A1", "A_", "AB", "Ab0", "a2"}, true},
      {"digits", {"Round10", "Round", "Round2", "Round1", "R0und"}, true},
      {"Latin-1 capitals", {"\xC9t\xE9", "z", "\xD7", "\xDF"}, true},
      {"empty", {}, true},
      {"as many as kept", Names("Tag", TTagOrder::kMaxPairs), true},
      // One name of kMaxNameBytes, and an eight-byte one beside it.
      {"names as large as kept",
       {std::string(TTagOrder::kMaxNameBytes - 8, 'N'), "Name0123"},
       true},
      {"too many", Names("Tag", TTagOrder::kMaxPairs + 1), false},
      {"names too large", {std::string(TTagOrder::kMaxNameBytes - 8, 'N'), "Name01234"}, false},
      {"names differing in case", {"White", "Black", "white"}, false},
      {"Latin-1 names differing in case", {"\xC9t\xE9", "\xE9t\xE9"}, false},
      {"a repeated name", {"Event", "Site", "Event"}, false},
      {"a repeated pair", {"Event", "Site", "EVENT"}, false, true},
      // Only a built game's caller can give a name with "=": "A=" is a prefix
      // of "A=B=", and the values decide.
      {"a name with =", {"A=B", "A"}, false},
      // As many names as the section before, the same but for the last in
      // list order.
      {"the last name apart", {"Gamma1", "Alpha", "Beta"}, true},
      {"the last name apart again", {"Gamma2", "Alpha", "Beta"}, true},
      {"long values", {"White", "Black"}, true, false, true},
  };
  // Where names are compared byte by byte, in four bytes, in eight and with
  // memcmp; and the largest names whose heads are kept, and the smallest
  // whose are not.
  // Above the insertion sort's reach: the lines share their first eight
  // bytes, and each comes again in capitals, which the first one added keeps.
  TSection repeated{"a large section repeated in capitals", Names("LongPrefix", 40), false, true};
  const std::vector<std::string> capitals = Names("LONGPREFIX", 40);
  repeated.names.insert(repeated.names.end(), capitals.begin(), capitals.end());
  sections.push_back(repeated);
  for (const std::size_t size : {3, 6, 11, 15, 16, 19}) {
    AddLookAlikes(size, 1, sections);
    AddLookAlikes(size, size - 2, sections);
  }
  return sections;
}

const std::vector<TSection>& Sections() {
  static const std::vector<TSection> sections = MakeSections();
  return sections;
}

// The values of round `round`: a few bytes to some dozens, different in each
// round.
std::vector<TTagPair> Pairs(const TSection& section, std::size_t round,
                            std::vector<std::string>& values) {
  values.clear();
  for (std::size_t i = 0; i < section.names.size(); ++i) {
    const std::size_t which = section.oneValue ? round : i + round;
    const std::size_t size = section.longValues ? 40000 : 1 + (which * 7 + round * 3) % 40;
    values.emplace_back(size, static_cast<char>('z' - which % 26));
  }
  std::vector<TTagPair> pairs;
  for (std::size_t i = 0; i < section.names.size(); ++i) {
    pairs.push_back({section.names[i], values[i]});
  }
  return pairs;
}

std::vector<std::string> AddedOneByOne(const std::vector<TTagPair>& pairs) {
  TTagList list;
  for (const TTagPair& pair : pairs) {
    list.Add(std::string(pair.name) + "=" + std::string(pair.value));
  }
  return DescribeTags(list);
}

// Each section twice, one after another and after the others, with other
// values each time: on a miss of the kept orders and on a hit; in a game
// without moves, whose block has no room past its tag lines, and in one
// with moves after them.
TEST(TagOrderTest, BuiltTagLinesAreThoseOfAddingEachLine) {
  const std::vector<TGroups> moves(20, TGroups{});
  for (const std::size_t moveCount : {std::size_t{0}, moves.size()}) {
    SCOPED_TRACE(std::to_string(moveCount) + " moves");
    TGameBuilder builder;
    std::vector<std::string> values;
    for (std::size_t round = 0; round < 4; ++round) {
      for (const TSection& section : Sections()) {
        SCOPED_TRACE(section.label);
        SCOPED_TRACE(round);
        for (std::size_t again = 0; again < 2; ++again) {
          const std::vector<TTagPair> pairs = Pairs(section, 2 * round + again, values);
          TChessGame game;
          builder.Build(pairs, std::span(moves).first(moveCount), "*", game);
          ASSERT_EQ(DescribeTags(game.TagPairs), AddedOneByOne(pairs));
          ASSERT_EQ(game.Moves.Count(), moveCount);
        }
      }
    }
  }
}

// Two sections of as many pairs, each coming again and in turns, as a
// game's builder meets them: Guess gives the order kept where the last
// section of that size was found in the slot tried first, and a wrong guess
// is told to Find; the built lines are those of adding each line.
TEST(TagOrderTest, GuessesWhereTheNamesOfASizeStayTheSame) {
  const TSection first{"first", {"Event", "Site", "Date"}, true};
  const TSection second{"second", {"White", "Black", "Round"}, true};
  struct TStep {
    const TSection* section;
    bool guessed;
  };
  const std::vector<TStep> steps{
      {&first, false},  {&first, false},  {&first, true},   {&second, true},
      {&first, false},  {&first, false},  {&first, true},   {&second, true},
      {&second, false}, {&second, true},  {&first, true},   {&second, false},
      {&first, false},  {&second, false}, {&second, false}, {&second, true}};
  TTagOrder order;
  TGameBuilder builder;
  const TSection* last = nullptr;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<TTagPair> pairs = Pairs(*steps[i].section, i, values);
    const auto guess = order.Guess(pairs);
    ASSERT_EQ(guess.has_value(), steps[i].guessed);
    if (!guess || steps[i].section != last) order.Find(pairs, guess.has_value());
    last = steps[i].section;
    TChessGame game;
    builder.Build(pairs, {}, "*", game);
    ASSERT_EQ(DescribeTags(game.TagPairs), AddedOneByOne(pairs));
  }
}

// The second time that the names come, and after.
TEST(TagOrderTest, KeepsTheOrderWhereTheNamesDecideIt) {
  TTagOrder order;
  std::vector<std::string> values;
  for (const TSection& section : Sections()) {
    SCOPED_TRACE(section.label);
    for (std::size_t round = 0; round < 3; ++round) {
      const std::vector<TTagPair> pairs = Pairs(section, round, values);
      const auto found = order.Find(pairs);
      // New names give none; the empty section may be known from the start.
      if (round > 0 || !pairs.empty()) {
        ASSERT_EQ(found.has_value(), section.ordered && round > 0);
      }
      if (!found) continue;
      std::vector<TTagPair> ordered;
      for (const std::uint8_t position : found->order) ordered.push_back(pairs[position]);
      ASSERT_EQ(ordered.size(), pairs.size());
      // The text's size, and each head, where the heads are kept.
      std::size_t textSize = 0;
      for (const TTagPair& pair : pairs) textSize += pair.name.size() + 1 + pair.value.size();
      EXPECT_EQ(found->textSize, textSize);
      if (!found->heads.empty() || pairs.empty()) {
        ASSERT_EQ(found->heads.size(), ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i) {
          const TTagOrder::THead& head = found->heads[i];
          EXPECT_EQ(std::string_view(head.bytes.data(), head.size),
                    std::string(ordered[i].name) + "=");
          EXPECT_EQ(head.position, found->order[i]);
        }
      } else {
        EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(), [](const TTagPair& pair) {
          return pair.name.size() >= TTagOrder::kHeadRoom;
        }));
      }
      // In order, each line sorting after the one before it.
      for (std::size_t i = 1; i < ordered.size(); ++i) {
        const std::string before = std::string(ordered[i - 1].name) + "=";
        const std::string after = std::string(ordered[i].name) + "=";
        EXPECT_LT(CompareFolded(before, after), 0) << before << " " << after;
      }
    }
  }
}

}  // namespace

}  // namespace quorvel
