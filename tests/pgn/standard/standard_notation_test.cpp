// The rules of the standard notation, a table of cases each: what a text
// gives as games and as diagnostics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/standard/standard_move.h"
#include "pgn/standard/standard_reading_outcome.h"
#include "quorvel/common/exceptions.h"
#include "support/describe_games.h"

namespace quorvel {

namespace {

// An expected outcome is complete: a row that lists no diagnostics expects none at all, so a stray
// report fails it. Games are written as "tags | moves | marker", with an empty part where the game
// has none.
struct TCase {
  const char* name;
  std::string text;
  std::vector<std::string> games;
  std::vector<std::string> diagnostics = {};
};

// Reads each text with the default arguments, so on one thread, and compares both lists whole and
// in order. The checks are EXPECT, so one failing row does not hide the rows after it.
void ExpectOutcomes(const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TStandardOutcome outcome = StandardOutcome(c.text);
    EXPECT_EQ(outcome.games, c.games);
    EXPECT_EQ(outcome.diagnostics, c.diagnostics);
  }
}

// A backslash goes only before a quote or another backslash; in a\b it stays, so that row and the
// one with a\\b give the same value. A bare quote within the value does not end it. Names are
// ordered without regard to case: by bytes "White" would come before "black". Of White and WHITE
// the first pair stays, with its own spelling and value.
TEST(StandardNotationTest, ReadsTagPairs) {
  ExpectOutcomes({
      {"plain", "[Event \"A\"]\n[Site \"B\"]\n*", {"Event=A;Site=B | | *"}},
      {"whitespace inside", "[ Event \t \"A\"  ]\n*", {"Event=A | | *"}},
      {"no whitespace", "[Event\"A\"]*", {"Event=A | | *"}},
      {"across lines", "[\nEvent\n\"A\"\n]\n*", {"Event=A | | *"}},
      {"escaped quote", R"([Event "say \"hi\""] *)", {"Event=say \"hi\" | | *"}},
      {"escaped backslash", R"([Event "a\\b"] *)", {"Event=a\\b | | *"}},
      {"other backslash", R"([Event "a\b"] *)", {"Event=a\\b | | *"}},
      {"empty value", "[Event \"\"]\n[Site \"B\"] *", {"Event=;Site=B | | *"}},
      {"quote inside", "[Event \"the \"B\" cup\"] *", {"Event=the \"B\" cup | | *"}},
      {"digits and underscore", "[Team_2 \"x\"] *", {"Team_2=x | | *"}},
      {"Latin-1 value", "[Event \"Z\xFCrich\"] *", {"Event=Z\xFCrich | | *"}},
      {"ordered, duplicates folded",
       "[White \"A\"]\n[black \"B\"]\n[WHITE \"a\"]\n*",
       {"black=B;White=A | | *"}},
      {"comments between",
       "{before} [Event \"A\"] ; note\n% escaped\n[Site \"B\"] {x} *",
       {"Event=A;Site=B | | *"}},
  });
}

// Numbers are skipped and never compared with the moves, so 7, 7, 3 reads like 1, 1, 2. One, three
// or four dots or none will do; two dots after a number, or dots with no number, are unknown
// tokens in SkipsGamesWithUnknownTokens.
TEST(StandardNotationTest, ReadsMoveNumbers) {
  ExpectOutcomes({
      {"one dot", "1. e4 e5 2. Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"no space", "1.e4 e5 2.Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"three dots", "1. e4 {c} 1... e5 2. Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"three dots, no space", "1. e4 1...e5 *", {" | e4 e5 | *"}},
      {"four dots", "1. e4 1.... e5 *", {" | e4 e5 | *"}},
      {"no dot", "1 e4 e5 2 Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"no numbers", "e4 e5 Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"gaps and repeats", "7. e4 7. e5 3. Nf3 *", {" | e4 e5 Nf3 | *"}},
  });
}

// Moves come out in one spelling: zeros in castling become the letter O, a promotion gains its
// "=", and ! and ? are dropped while + and # stay, so "Ba4+!" gives "Ba4+". No position is kept,
// which is why one game may castle four times in a row.
TEST(StandardNotationTest, ReadsMoves) {
  ExpectOutcomes({
      {"castling", "O-O O-O-O O-O+ O-O-O# *", {" | O-O O-O-O O-O+ O-O-O# | *"}},
      {"zero castling", "0-0 0-0-0 0-0+ 0-0-0# *", {" | O-O O-O-O O-O+ O-O-O# | *"}},
      {"promotion", "e8=Q exd1=N+ *", {" | e8=Q exd1=N+ | *"}},
      {"promotion without =", "e8Q exd1N+ a1R b8B# *", {" | e8=Q exd1=N+ a1=R b8=B# | *"}},
      {"suffixes", "e4! e5? Nf3!! Nc6?? Bb5!? a6?! Ba4+! *", {" | e4 e5 Nf3 Nc6 Bb5 a6 Ba4+ | *"}},
      {"glyphs", "e4 $1 e5 $14 $255 Nf3 *", {" | e4 e5 Nf3 | *"}},
      {"glyph without space", "e4$1 e5 *", {" | e4 e5 | *"}},
      {"CR-LF", "[Event \"A\"]\r\n\r\n1. e4 e5\r\n2. Nf3 1-0\r\n", {"Event=A | e4 e5 Nf3 | 1-0"}},
  });
}

// The components of each move, as the move pattern splits them.
TEST(StandardNotationTest, SplitsMovesIntoComponents) {
  // The six parts are piece, origin, capture, target, promotion and check. "Qh4xe1+" gives Q, h4,
  // x, e1, nothing and +. The origin may be a file, a rank or a whole square, and castling stands
  // whole in the place of the target.
  const struct {
    std::string_view token;
    std::string_view components;
  } cases[] = {
      {"e4", "|||e4||"},      {"exd5", "|e|x|d5||"},       {"Nbd7", "N|b||d7||"},
      {"R1a3", "R|1||a3||"},  {"Qh4xe1+", "Q|h4|x|e1||+"}, {"e8=Q+", "|||e8|=Q|+"},
      {"e8Q+", "|||e8|=Q|+"}, {"0-0-0#", "|||O-O-O||#"},   {"Kxf7!?", "K||x|f7||"},
      {"Pe4", "P|||e4||"},    {"bxa8N", "|b|x|a8|=N|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const auto record = StandardMove(c.token);
    // An ASSERT, as the next line dereferences the record; a refused token here ends the whole
    // test, not just its row.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(DescribeMove(*record), c.components);
  }
  // Near misses, each one step from a valid move: "e4!!!" has one suffix too many where "Kxf7!?"
  // passes with two, "e8=K" promotes to a king, and "o-o" is in lower case.
  for (const std::string_view token : {"e9", "Xe4", "e4++", "o-o", "0-0-0-0", "exd", "--", "Z0",
                                       "e4!!!", "e8=K", "abcd4", "e4ep"}) {
    SCOPED_TRACE(token);
    EXPECT_FALSE(StandardMove(token).has_value());
  }
}

// What is skipped hides all that it holds: a marker in a comment or variation does not end the
// game, and a ")" in a comment does not close the variation around it. A brace comment ends at the
// first "}", so "{a {b}" is closed and e5 after it is a move. An escape needs the "%" to begin the
// line.
TEST(StandardNotationTest, SkipsCommentsVariationsAndEscapes) {
  ExpectOutcomes({
      {"brace comment", "e4 {a (b) [c] ; d \"e} e5 *", {" | e4 e5 | *"}},
      {"brace comment across lines", "e4 {one\n[Event \"x\"]\ntwo} e5 *", {" | e4 e5 | *"}},
      {"brace comment without space", "e4{c}e5{d}*", {" | e4 e5 | *"}},
      {"braces do not nest", "e4 {a {b} e5 *", {" | e4 e5 | *"}},
      {"line comment", "e4 ; a } ( {\ne5 *", {" | e4 e5 | *"}},
      {"escape line", "e4\n%e5 { (\ne5 *", {" | e4 e5 | *"}},
      {"variation", "e4 (d4 d5) e5 *", {" | e4 e5 | *"}},
      {"nested variations", "e4 (d4 (c4 (Nf3)) d5) (c4) e5 *", {" | e4 e5 | *"}},
      {"variation with comments", "e4 (d4 {)} ; )\nd5) e5 *", {" | e4 e5 | *"}},
      {"variation with a marker", "e4 (d4 1-0) e5 0-1", {" | e4 e5 | 0-1"}},
      {"variation with a tag pair within a line", "e4 (d4 [Event \"x\"]) e5 *", {" | e4 e5 | *"}},
      {"comment with a marker", "e4 {1-0} e5 1/2-1/2", {" | e4 e5 | 1/2-1/2"}},
  });
}

// A game without a marker is kept, with an empty termination, and its diagnostic points at where
// the game begins, not at where the marker was missed. A tag section alone makes a game, but
// comments alone do not. The byte-order mark is skipped only at the start of the text; after "e4 "
// it is an unknown token at column 4.
TEST(StandardNotationTest, EndsTheMovetextWithItsMarker) {
  ExpectOutcomes({
      {"marker of the movetext, not of the tag",
       "[Result \"1-0\"]\n[Site \"Open*\"]\n1. e4 e5 0-1",
       {"Result=1-0;Site=Open* | e4 e5 | 0-1"}},
      {"each marker",
       "e4 1-0 e4 0-1 e4 1/2-1/2 e4 *",
       {" | e4 | 1-0", " | e4 | 0-1", " | e4 | 1/2-1/2", " | e4 | *"}},
      {"tags and a marker", "[Event \"A\"]\n\n*\n", {"Event=A | | *"}},
      {"movetext without tags",
       "1. e4 e5 1-0\n\n[Event \"B\"]\n1. d4 0-1",
       {" | e4 e5 | 1-0", "Event=B | d4 | 0-1"}},
      {"text around games", "\n\n{intro}\n[Event \"A\"] e4 *\n\n; end\n", {"Event=A | e4 | *"}},
      {"byte-order mark", "\xEF\xBB\xBF[Event \"A\"]\n% line\ne4 *", {"Event=A | e4 | *"}},
      {"byte-order mark within", "e4 \xEF\xBB\xBF *", {}, {"1:4 unknown token: \xEF\xBB\xBF"}},
      {"no game", " \n{only a comment}\n; and a line\n", {}},
      {"empty", "", {}},
      {"no marker at the end",
       "[Event \"A\"]\n1. e4 e5",
       {"Event=A | e4 e5 | "},
       {"1:1 no termination marker: [Event \"A\"]"}},
      {"no marker before the next tag section",
       "[Event \"A\"]\n1. e4\n[Event \"B\"]\n1. d4 *",
       {"Event=A | e4 | ", "Event=B | d4 | *"},
       {"1:1 no termination marker: [Event \"A\"]"}},
      {"no marker, the next tag section on its line",
       "1. e4 e5[Event \"B\"] d4 *",
       {" | e4 e5 | ", "Event=B | d4 | *"},
       {"1:1 no termination marker: 1. e4 e5"}},
      {"tags only at the end",
       "e4 *\n[Event \"A\"]\n",
       {" | e4 | *", "Event=A | | "},
       {"2:1 no termination marker: [Event \"A\"]"}},
  });
}

// A game with a token that is none of the above is skipped; the diagnostic
// points at the token.
TEST(StandardNotationTest, SkipsGamesWithUnknownTokens) {
  // Begins with a line feed so that its tag section begins a line, whatever the movetext before it
  // ends with. That this game is read each time shows that only the broken one is lost.
  const std::string next = "\n[Event \"B\"]\n1. d4 *";
  const std::vector<std::string> nextGame{"Event=B | d4 | *"};
  const struct {
    std::string movetext;
    std::string diagnostic;
  } cases[] = {
      {"1. e4 -- 2. d4 *", "2:7 unknown token: --"},
      {"1. e4 Z0 2. d4 *", "2:7 unknown token: Z0"},
      {"1.. e4 *", "2:1 unknown token: 1.."},
      {"1. e4 e5++ *", "2:7 unknown token: e5++"},
      {"1. e4 ) *", "2:7 unknown token: )"},
      {"1. e4 } *", "2:7 unknown token: }"},
      {"1. e4 ] *", "2:7 unknown token: ]"},
      {"1. e4 $ *", "2:7 unknown token: $"},
      {"1. e4 e5% *", "2:7 unknown token: e5%"},
      {"1. e4 e5 %x *", "2:10 unknown token: %x"},
      {"rnbqkbnr/pppppppp/8 w *", "2:1 unknown token: rnbqkbnr/pppppppp/8"},
      {"1. e4 ... e5 *", "2:7 unknown token: ..."},
      {"1. e4 [%clk 0:03:00] e5 *", "2:7 unknown token: [%clk 0:03:00] e5 *"},
      {"1. e4 e5\n2. Nf3 Nc6 3. Bxf7+ Kxf7 4. Ng5+ Kg8 5. Qf3 Qxg5 6. Qf7 fxe4?! 7. e5 e4ep *",
       "3:70 unknown token: e4ep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.movetext);
    const TStandardOutcome outcome = StandardOutcome("[Event \"A\"]\n" + c.movetext + next);
    EXPECT_EQ(outcome.games, nextGame);
    EXPECT_EQ(outcome.diagnostics, std::vector<std::string>{c.diagnostic});
  }
}

// One broken pair drops its whole game, with the good pairs before or after it: [Site "B"] in the
// first row begins a line and still starts no game. Line breaks may stand between the parts of a
// pair, but not within its value, so the third row is quoted only up to the end of its first line.
TEST(StandardNotationTest, ReportsBrokenTagPairs) {
  ExpectOutcomes({
      {"no closing bracket",
       "[Event \"A\"\n[Site \"B\"]\n1. e4 *\n[Event \"C\"]\n1. d4 *",
       {"Event=C | d4 | *"},
       {"1:1 malformed tag pair: [Event \"A\""}},
      {"no name",
       "[ \"A\"]\n1. e4 *\n[Event \"C\"] *",
       {"Event=C | | *"},
       {"1:1 malformed tag pair: [ \"A\"]"}},
      {"value across lines",
       "[Event \"A\nB\"]\n1. e4 *\n[Event \"C\"] *",
       {"Event=C | | *"},
       {"1:1 malformed tag pair: [Event \"A"}},
      {"second pair broken",
       "[Event \"A\"]\n[Site B]\n1. e4 *",
       {},
       {"2:1 malformed tag pair: [Site B]"}},
  });
}

// A comment or a variation that never closes skips its game; reading goes
// on at the first tag section that begins a line after it opened.
TEST(StandardNotationTest, ResumesAfterWhatNeverCloses) {
  const std::string next = "\n[Event \"B\"]\n1. d4 *";
  // A tag pair in the middle of a line, as after "see", does not resume the reading. A "}"
  // anywhere later does close the comment: in the row with {c} the comment swallows game B, and
  // game A ends with 1-0 and no diagnostic. A comment left open in a variation is reported itself,
  // at column 11, and not the variation at column 7; of nested variations the outermost open one
  // is reported.
  ExpectOutcomes({
      {"comment",
       "[Event \"A\"]\n1. e4 {never" + next,
       {"Event=B | d4 | *"},
       {"2:7 comment never closes: {never"}},
      {"comment, the tag pair within it",
       "[Event \"A\"]\n1. e4 {never\nsee [Site \"x\"]\n(" + next,
       {"Event=B | d4 | *"},
       {"2:7 comment never closes: {never"}},
      {"comment in a variation",
       "[Event \"A\"]\n1. e4 (d4 {never" + next,
       {"Event=B | d4 | *"},
       {"2:11 comment never closes: {never"}},
      {"comment between games",
       "e4 *\n{never" + next,
       {" | e4 | *", "Event=B | d4 | *"},
       {"2:1 comment never closes: {never"}},
      {"comment at the end",
       "e4 *\n[Event \"A\"] e4 {",
       {" | e4 | *"},
       {"2:16 comment never closes: {"}},
      {"a later comment closes it",
       "[Event \"A\"]\n1. e4 {open" + next + " {c} 1-0",
       {"Event=A | e4 | 1-0"}},
      {"variation",
       "[Event \"A\"]\n1. e4 (d4 (c4)" + next,
       {"Event=B | d4 | *"},
       {"2:7 variation never closes: (d4 (c4)"}},
      {"variation at the end",
       "[Event \"A\"]\n1. e4 ((((",
       {},
       {"2:7 variation never closes: (((("}},
      {"many games",
       "[Event \"A\"]\n{\n[Event \"A\"]\n(\n[Event \"A\"]\n{" + next,
       {"Event=B | d4 | *"},
       {"2:1 comment never closes: {", "4:1 variation never closes: (",
        "6:1 comment never closes: {"}},
  });
}

// The option leaves the patterns as they were: the same games, no
// diagnostics, and the empty text's error.
TEST(StandardNotationTest, LeavesThePatternsNotationAsItWas) {
  // The patterns read only game B, as the comment in A and the Z0 in C break their match. The
  // standard notation reads A and B and reports C, hence the sizes 1 and 2 below.
  const std::string text =
      "[Event \"A\"]\n1. e4 {c} e5 *\n[Event \"B\"]\n1. d4 d5 1-0\n[Event \"C\"]\n1. c4 Z0 *\n";
  std::size_t diagnostics = 0;
  TParseOptions options;
  options.diagnostics = [&diagnostics](const TDiagnostic&) { ++diagnostics; };
  EXPECT_EQ(DescribeGames(ParseGames(text, options)), DescribeGames(ParseGames(text)));
  EXPECT_EQ(ParseGames(text, options).size(), 1u);
  EXPECT_EQ(diagnostics, 0u);
  EXPECT_THROW(ParseGames("", options), ERegexError);
  // The same options, sink included, are used again, so the notation alone accounts for the
  // change. The count was still 0 above, so the 1 below comes from this reading.
  options.notation = TNotation::standard;
  EXPECT_EQ(ParseGames(text, options).size(), 2u);
  EXPECT_EQ(diagnostics, 1u);
  EXPECT_TRUE(ParseGames("", options).empty());
}

// A quoted text stops after 80 bytes, here of a token of 200, or at the end of its line, whichever
// comes first. The carriage return is not part of the quote.
TEST(StandardNotationTest, CutsDiagnosticTexts) {
  const std::string token(200, 'Z');
  const TStandardOutcome outcome = StandardOutcome("e4 " + token + " *\r\ne5 {\r\nnever");
  EXPECT_EQ(outcome.diagnostics,
            (std::vector<std::string>{"1:4 unknown token: " + token.substr(0, 80),
                                      "2:4 comment never closes: {"}));
}

}  // namespace

}  // namespace quorvel
