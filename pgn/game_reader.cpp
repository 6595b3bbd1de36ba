#include "pgn/game_reader.h"

#include <array>
#include <memory>
#include <vector>

#include "pgn/matcher.h"
#include "pgn/move_tokens.h"
#include "pgn/search_patterns.h"
#include "pgn/token_moves.h"

namespace quorvel {

namespace {

// The game search runs over the whole text, and the full-move search over a
// game's tag section, whose values may hold long runs of digits; both patterns
// repeat without bound, where a backtracking engine can take time quadratic
// in the subject. The other three are bounded, or searched only at "[" or on
// one full move, and want their groups, which the backtracking engine hands
// out at once.
constexpr std::array<TMatchEngine, kSearchCount> kEngines{
    TMatchEngine::linear,        // searchGame
    TMatchEngine::backtracking,  // searchTagPair
    TMatchEngine::linear,        // searchFullMove
    TMatchEngine::backtracking,  // searchTermination
    TMatchEngine::backtracking,  // searchMove
};

// Whether `byte` is one that the patterns' \s stands for: tab, line feed,
// form feed, carriage return or space.
constexpr bool IsWhitespace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r' && byte != '\v');
}

class TGameReader {
 public:
  TGameReader() {
    for (std::size_t search = 0; search < kSearchCount; ++search) {
      matchers_[search] =
          CreateMatcher(SearchPatterns[static_cast<TSearch>(search)], kEngines[search]);
    }
  }

  TGameList ParseGames(std::string_view text) {
    TGameList games;
    TMatcher& gameSearch = Matcher(TSearch::searchGame);
    for (bool found = gameSearch.Search(text); found; found = gameSearch.SearchAgain()) {
      ReadGame(gameSearch.MatchText(0), games.emplace_back());
    }
    return games;
  }

 private:
  TMatcher& Matcher(TSearch search) { return *matchers_[static_cast<std::size_t>(search)]; }

  // Tag pairs and move records are collected first and handed to the game in
  // one piece each, so that its lists are sized once and exactly.
  void ReadGame(std::string_view gameText, TChessGame& game) {
    TMatcher& tagSearch = Matcher(TSearch::searchTagPair);
    tagPairs_.clear();
    std::size_t tagsEnd = 0;
    for (bool found = tagSearch.Search(gameText); found; found = tagSearch.SearchAgain()) {
      tagPairs_.push_back({tagSearch.MatchText(1), tagSearch.MatchText(2)});
      const std::string_view tagPair = tagSearch.MatchText(0);
      tagsEnd = static_cast<std::size_t>(tagPair.data() + tagPair.size() - gameText.data());
    }
    game.TagPairs.AddPairs(tagPairs_);
    moves_.clear();
    // The tag search finds the game's tag pairs one by one, so the last one
    // ends with the "]" where the tag section ends. No full move holds a
    // "]", so none spans that end, and the full moves of the game text are
    // those of the tag section followed by those of the rest.
    //
    // A full move holds a dot followed by whitespace, which tag sections
    // seldom do.
    const std::string_view tagSection = gameText.substr(0, tagsEnd);
    if (HoldsDotBeforeWhitespace(tagSection)) SearchFullMoves(tagSection);
    // The rest holds, as the game search has checked, whitespace, full moves
    // one after another and the termination marker; so its tokens (runs of
    // non-whitespace bytes) are move numbers with their dots, moves, and the
    // marker last. The full-move search there finds just those full moves: a
    // move of the pattern takes a whole token, as whitespace must follow it
    // and none is in it, and it never takes a number (which ends in a dot)
    // nor the marker, so each full move found is a number with the one or
    // two move tokens after it. The search need not run, then: the records
    // of those full moves are those of the whole rest, as the marker holds
    // no move.
    SplitMoves(gameText.substr(tagsEnd));
    game.Moves.Append(moves_);
    TMatcher& terminationSearch = Matcher(TSearch::searchTermination);
    if (terminationSearch.Search(gameText)) game.Termination = terminationSearch.MatchText(0);
  }

  static bool HoldsDotBeforeWhitespace(std::string_view text) {
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
         dot = text.find('.', dot + 1)) {
      if (dot + 1 < text.size() && IsWhitespace(text[dot + 1])) return true;
    }
    return false;
  }

  void SearchFullMoves(std::string_view text) {
    TMatcher& fullMoveSearch = Matcher(TSearch::searchFullMove);
    for (bool found = fullMoveSearch.Search(text); found; found = fullMoveSearch.SearchAgain()) {
      SplitMoves(fullMoveSearch.MatchText(0));
    }
  }

  // Collects a record for every move in `fullMoves`, full moves one after
  // another, with the outcome of the move search over each, but searching
  // each distinct move text once per call:
  // - A match depends only on the text from where it starts on, and the move
  //   pattern takes no whitespace, so no match spans whitespace, and the
  //   matches in a run of non-whitespace bytes (a token) are those that the
  //   search finds in the token alone.
  // - No match starts in whitespace, nor in a move number and its dot (a
  //   move needs a square after its digits).
  // So the records of the full moves are those of their tokens other than the
  // numbers, one after another, and the records of a token are fixed by its
  // bytes.
  void SplitMoves(std::string_view fullMoves) {
    for (TMoveTokens tokens(fullMoves); tokens.Next();) {
      const std::string_view token = tokens.Token();
      // A move number with its dot; a move never ends in a dot.
      if (token.back() == '.') continue;
      const std::uint64_t key = tokens.Key();
      if (key == 0) {
        SearchToken(token);
      } else if (const auto known = tokenMoves_.Find(key)) {
        // One at a time: mostly there is one, where a range insert costs more.
        for (const TGroups& record : *known) moves_.push_back(record);
      } else {
        const std::size_t first = moves_.size();
        SearchToken(token);
        const auto records = std::span<const TGroups>(moves_).subspan(first);
        if (records.size() <= TTokenMoves::kMaxRecords) tokenMoves_.Add(key, records);
      }
    }
  }

  // Collects a record for every move that the move search finds in `token`.
  void SearchToken(std::string_view token) {
    TMatcher& moveSearch = Matcher(TSearch::searchMove);
    std::array<std::string_view, kGroupCount> components;
    for (bool found = moveSearch.Search(token); found; found = moveSearch.SearchAgain()) {
      moveSearch.MatchTexts(components);
      moves_.emplace_back().Assign(components);
    }
  }

  std::array<std::unique_ptr<TMatcher>, kSearchCount> matchers_;
  std::vector<TTagPair> tagPairs_;
  std::vector<TGroups> moves_;
  TTokenMoves tokenMoves_;
};

}  // namespace

TGameList ParseGames(std::string_view text) { return TGameReader().ParseGames(text); }

}  // namespace quorvel
