/*
 * Checks the search patterns at three levels: their text, the rewriting of their class escapes,
 * and the matchers built from them. The plain tests compare fixed strings, while the parameterised
 * ones compile a pattern for the engine under test. They then drive a matcher through its states:
 * Search sets the subject and the current match, GroupCount and MatchText read that match, and
 * SearchAgain goes on from its end. A failed search leaves no current match, so the order of calls
 * within a test matters.
 */
#include "pgn/match/engines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/search_patterns.h"
#include "support/expect_throw.h"
#include "support/matches.h"

namespace quorvel {

namespace {

// Each pattern against its whole text, written here as an ordinary string
// literal, independently of the raw literals that hold it.
TEST(SearchPatternsTest, HoldTheTextsCharacterForCharacter) {
  const struct {
    TSearch search;
    std::string_view text;
  } cases[] = {
      {TSearch::searchGame,
       "(\\[(\\w+)\\s+\"([^\"]+)\"\\]\\s+)+((\\d+)\\.\\s+(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?"
       "([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?\\s+){1,2})+(1-0|0-1|1/2-1/2|\\*)"},
      {TSearch::searchTagPair, "\\[(\\w+)\\s+\"([^\"]+)\"\\]"},
      {TSearch::searchFullMove,
       "(\\d+)\\.\\s+(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?"
       "([+#])?\\s+){1,2}"},
      {TSearch::searchTermination, "(1-0|0-1|1/2-1/2|\\*)"},
      {TSearch::searchMove,
       "([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.search));
    EXPECT_EQ(SearchPatterns[c.search], c.text);
  }
  // The sizes count the pattern's own characters, not those of the escaped literals above, so a
  // backslash counts once. An edit made alike to a pattern and its literal still fails here if it
  // changes the length.
  EXPECT_EQ(SearchPatterns[TSearch::searchGame].size(), 149u);
  EXPECT_EQ(SearchPatterns[TSearch::searchTagPair].size(), 21u);
  EXPECT_EQ(SearchPatterns[TSearch::searchFullMove].size(), 99u);
  EXPECT_EQ(SearchPatterns[TSearch::searchTermination].size(), 20u);
  EXPECT_EQ(SearchPatterns[TSearch::searchMove].size(), 79u);
  // This raw literal needs the delimiter "re" because the pattern itself holds a parenthesis
  // followed by a quote, which would end a plain raw literal early.
  EXPECT_EQ(SearchPatterns[TSearch::searchTagPair], R"re(\[(\w+)\s+"([^"]+)"\])re");
  EXPECT_EQ(SearchPatterns[TSearch::searchTermination], R"((1-0|0-1|1/2-1/2|\*))");
}

// Outside brackets an escape becomes a set of its own; inside them only its members are put in, so
// "[\s\d]" stays one set. An escaped backslash is taken as a pair, which keeps the "s" after it a
// plain letter.
TEST(WithExplicitClassesTest, WritesTheExactSetsOut) {
  EXPECT_EQ(WithExplicitClasses(R"(\s+\w\d)"), R"([\t\n\f\r ]+[0-9A-Za-z_][0-9])");
  EXPECT_EQ(WithExplicitClasses(R"([\s\d]\S\W\D)"),
            R"([\t\n\f\r 0-9][^\t\n\f\r ][^0-9A-Za-z_][^0-9])");
  // Brackets end at the first "]" that is not their first member.
  EXPECT_EQ(WithExplicitClasses(R"([]\s]\s[^]\d])"), R"([]\t\n\f\r ][\t\n\f\r ][^]0-9])");
  // Other escapes stay as they are.
  EXPECT_EQ(WithExplicitClasses(R"(\[\.\*\\s)"), R"(\[\.\*\\s)");
  // Within brackets "^" negates the whole set, so "\S" cannot be written there by listing what it
  // leaves out; it is refused instead.
  EXPECT_THROW(WithExplicitClasses(R"([\S])"), ERegexError);
}

// Every case runs on both engines: they must agree with each other and with
// the backtracking rules.
class MatcherTest : public testing::TestWithParam<TMatchEngine> {
 protected:
  // Gives a new matcher with each call, so no match carries over from one test to another.
  std::unique_ptr<TMatcher> Create(TSearch search) {
    return CompilePattern(SearchPatterns[search], GetParam());
  }

  // Group 0 of every successive match.
  std::vector<std::string> AllMatches(TSearch search, std::string_view subject) {
    // The temporary matcher lives until the call has returned, and the result is made of strings,
    // so it can outlive the matcher.
    return MatchTexts(*Create(search), subject);
  }
};

// The engine's name becomes part of the test's name, so the names must differ from each other and
// hold only characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Engines, MatcherTest, testing::ValuesIn(kEngines),
                         [](const auto& info) { return EngineName(info.param); });

TEST_P(MatcherTest, SplitsMovesIntoTheirSixComponents) {
  const struct {
    std::string subject;
    // A group that takes no part in the match reads as "". For "e4" the optional group 2 first
    // takes "e", but "4" is no destination; after the other choices fail too it gives up, and "e4"
    // becomes group 4.
    std::vector<std::string> groups;  // 0 to 6
  } cases[] = {
      {"exd5", {"exd5", "", "e", "x", "d5", "", ""}},
      {"e8=Q+", {"e8=Q+", "", "", "", "e8", "=Q", "+"}},
      {"O-O-O#", {"O-O-O#", "", "", "", "O-O-O", "", "#"}},
      {"O-O", {"O-O", "", "", "", "O-O", "", ""}},
      {"Nbd7", {"Nbd7", "N", "b", "", "d7", "", ""}},
      {"e4", {"e4", "", "", "", "e4", "", ""}},
      {"Qh4e1", {"Qh4e1", "Q", "h4", "", "e1", "", ""}},
      {"R1a3", {"R1a3", "R", "1", "", "a3", "", ""}},
      {"1a3", {"1a3", "", "1", "", "a3", "", ""}},
      {"Nbxd7+", {"Nbxd7+", "N", "b", "x", "d7", "", "+"}},
      {"fxg1=N#", {"fxg1=N#", "", "f", "x", "g1", "=N", "#"}},
      // The leftmost match, with whatever surrounds it left out.
      {"12. Kxe2 ", {"Kxe2", "K", "", "x", "e2", "", ""}},
      {"e9 Bb5", {"Bb5", "B", "", "", "b5", "", ""}},
  };
  auto matcher = Create(TSearch::searchMove);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    ASSERT_TRUE(matcher->Search(c.subject));
    // The count leaves out group 0, so the loop below runs up to and including 6.
    ASSERT_EQ(matcher->GroupCount(), 6);
    for (int group = 0; group <= 6; ++group) EXPECT_EQ(matcher->MatchText(group), c.groups[group]);
  }
}

TEST_P(MatcherTest, FindsNoMoveWhereNoDestinationFollows) {
  auto matcher = Create(TSearch::searchMove);
  for (std::string_view subject : {"0-0", "o-o", "1-0", "12. ", "e9", "i1", "Nf9", "Px"}) {
    SCOPED_TRACE(subject);
    EXPECT_FALSE(matcher->Search(subject));
    // Without a match there is not even a group 0, hence -1 and not 0.
    EXPECT_EQ(matcher->GroupCount(), -1);
  }
}

// A search from a position finds what the text from there on holds: not a
// match that begins before it, even one that spans it.
TEST_P(MatcherTest, SearchesFromAPosition) {
  const std::string subject = "[A \"1\"] 1. e4 * [B \"2\"] 1. d4 1-0";
  auto matcher = Create(TSearch::searchGame);
  // The second game's bracket is at 16. Starting at 1 misses the first game's only bracket, and
  // starting at 17 misses the second's as well. The subject's size is a valid start that finds
  // nothing.
  const struct {
    std::size_t start;
    std::string match;  // empty for none
  } cases[] = {
      {0, "[A \"1\"] 1. e4 *"}, {1, "[B \"2\"] 1. d4 1-0"}, {16, "[B \"2\"] 1. d4 1-0"}, {17, ""},
      {subject.size(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(matcher->Search(subject, c.start), !c.match.empty());
    if (!c.match.empty()) {
      EXPECT_EQ(matcher->MatchText(0), c.match);
    }
  }
  ASSERT_TRUE(matcher->Search(subject, 1));
  // The match found from 1 reaches the end of the subject; going on must not return to the game
  // that was skipped.
  EXPECT_FALSE(matcher->SearchAgain());
  ExpectThrowMessage<ERegexError>([&] { matcher->Search("", 0); }, "Input string is empty");
}

TEST_P(MatcherTest, SearchesOnWhereTheLastMatchEnded) {
  // The pattern asks for white space after each move, so the trailing space belongs to the match.
  EXPECT_EQ(AllMatches(TSearch::searchFullMove, "1. e4 e5 2. Nf3 "),
            (std::vector<std::string>{"1. e4 e5 ", "2. Nf3 "}));
  EXPECT_EQ(AllMatches(TSearch::searchMove, "1. e4 e5 "), (std::vector<std::string>{"e4", "e5"}));
  // A full move takes at most two moves; the third starts no full move.
  EXPECT_EQ(AllMatches(TSearch::searchFullMove, "3. a4 b5 c6 4.\tO-O\r\n\fO-O-O\n"),
            (std::vector<std::string>{"3. a4 b5 ", "4.\tO-O\r\n\fO-O-O\n"}));
  EXPECT_EQ(AllMatches(TSearch::searchTermination, "1-0 0-1 1/2-1/2 *"),
            (std::vector<std::string>{"1-0", "0-1", "1/2-1/2", "*"}));
}

// "1. e4" fails for want of white space after the move, "1. e4! e5 " because "!" stands in its
// place, and the last subject because the vertical tab is not in the "\s" set.
TEST_P(MatcherTest, FullMoveNeedsNumberDotSpaceAndMoves) {
  for (std::string_view subject :
       {"1.e4 e5 ", "1... e5 ", "1. e4", "1. e4! e5 ", "1 e4 e5 ", "1. 0-0 ", "1.\ve4 "}) {
    SCOPED_TRACE(subject);
    EXPECT_TRUE(AllMatches(TSearch::searchFullMove, subject).empty());
  }
}

TEST_P(MatcherTest, TagPairNeedsNameRightAfterBracketAndAValue) {
  auto matcher = Create(TSearch::searchTagPair);
  ASSERT_TRUE(matcher->Search("x [Event \"Casual\ngame\"] y"));
  EXPECT_EQ(matcher->GroupCount(), 2);
  EXPECT_EQ(matcher->MatchText(0), "[Event \"Casual\ngame\"]");
  EXPECT_EQ(matcher->MatchText(1), "Event");
  EXPECT_EQ(matcher->MatchText(2), "Casual\ngame");
  for (std::string_view subject :
       {"[Event \"\"]", "[ Event \"x\"]", "[Event\"x\"]", "[Event \"x\" ]", "[Ev-ent \"x\"]",
        "[\xC9vent \"x\"]", "[Event\v\"x\"]"}) {
    // The byte "\xC9" is no word character, and the vertical tab no white space, on either engine.
    SCOPED_TRACE(subject);
    EXPECT_FALSE(matcher->Search(subject));
  }
  // Bytes above 127 and line breaks are fine in a value.
  ASSERT_TRUE(matcher->Search("[Site \"M\xFCnchen\r\n\"]"));
  EXPECT_EQ(matcher->MatchText(2), "M\xFCnchen\r\n");
}

TEST_P(MatcherTest, TerminationTakesTheWholeMarker) {
  auto matcher = Create(TSearch::searchTermination);
  ASSERT_TRUE(matcher->Search("x 1/2-1/2"));
  // Group 1 encloses the whole pattern, so it equals group 0.
  EXPECT_EQ(matcher->MatchText(0), "1/2-1/2");
  EXPECT_EQ(matcher->MatchText(1), "1/2-1/2");
}

TEST_P(MatcherTest, GameSearchFindsWholeGames) {
  const std::string game = "[White \"Anna\"]\n[Black \"Ben\"]\n\n1. e4 e5 2. Qh5 Nc6 1-0";
  auto matcher = Create(TSearch::searchGame);
  const std::string subject = "junk " + game + "\n\n" + game + " tail";
  ASSERT_TRUE(matcher->Search(subject));
  EXPECT_EQ(matcher->MatchText(0), game);
  // Three groups for the tag pair, two for the full move and its number, one for the move, six for
  // its components, and one for the termination: 13.
  EXPECT_EQ(matcher->GroupCount(), 13);
  // Groups inside repetitions hold their last iteration.
  EXPECT_EQ(matcher->MatchText(2), "Black");
  EXPECT_EQ(matcher->MatchText(5), "2");
  EXPECT_EQ(matcher->MatchText(13), "1-0");
  ASSERT_TRUE(matcher->SearchAgain());
  EXPECT_EQ(matcher->MatchText(0), game);
  EXPECT_FALSE(matcher->SearchAgain());
}

TEST_P(MatcherTest, EmptySubjectIsAnError) {
  // The check must hold whatever the pattern, so it runs over all the searches.
  for (std::size_t search = 0; search < kSearchCount; ++search) {
    auto matcher = Create(static_cast<TSearch>(search));
    ExpectThrowMessage<ERegexError>([&] { matcher->Search(""); }, "Input string is empty");
  }
}

TEST_P(MatcherTest, SearchAgainAtTheEndFindsNothingAndAfterFailureRaises) {
  auto matcher = Create(TSearch::searchTermination);
  ASSERT_TRUE(matcher->Search("1-0"));
  // The match ended at 3, the subject's size. This call finds nothing and drops the match, so the
  // next one has nothing to go on from and raises an error.
  EXPECT_FALSE(matcher->SearchAgain());
  EXPECT_EQ(matcher->GroupCount(), -1);
  EXPECT_THROW(matcher->SearchAgain(), ERegexError);
}

TEST_P(MatcherTest, GroupOutsideThePatternIsAListError) {
  auto matcher = Create(TSearch::searchTermination);
  ASSERT_TRUE(matcher->Search("*"));
  // The pattern has one group, so 0 and 1 are valid and 2 is the first index outside.
  ExpectThrowMessage<EListError>([&] { return matcher->MatchText(2); },
                                 "List index (2) out of bounds");
}

}  // namespace

}  // namespace quorvel
