#include "pgn/game_reader.h"

#include <array>
#include <memory>
#include <vector>

#include "pgn/matcher.h"
#include "pgn/search_patterns.h"
#include "pgn/token_moves.h"

namespace {

// The game search runs over the whole text, and the full-move search over a
// whole game, whose tag values may hold long runs of digits; both patterns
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
    for (bool found = tagSearch.Search(gameText); found; found = tagSearch.SearchAgain()) {
      tagPairs_.push_back({tagSearch.MatchText(1), tagSearch.MatchText(2)});
    }
    game.TagPairs.AddPairs(tagPairs_);
    TMatcher& fullMoveSearch = Matcher(TSearch::searchFullMove);
    moves_.clear();
    for (bool found = fullMoveSearch.Search(gameText); found;
         found = fullMoveSearch.SearchAgain()) {
      SplitMoves(fullMoveSearch.MatchText(0));
    }
    game.Moves.Append(moves_);
    TMatcher& terminationSearch = Matcher(TSearch::searchTermination);
    if (terminationSearch.Search(gameText)) game.Termination = terminationSearch.MatchText(0);
  }

  // Collects a record for every move in `fullMove`, with the outcome of
  // the move search over the whole of it, but searching each distinct move
  // text once per call:
  // - A match depends only on the text from where it starts on, and the move
  //   pattern takes no whitespace, so no match spans whitespace, and the
  //   matches in a run of non-whitespace bytes (a token) are those that the
  //   search finds in the token alone.
  // - No match starts in whitespace, nor in the move number and its dot (a
  //   move needs a square after its digits).
  // So the records of the full move are those of its tokens after the
  // number, one after another, and the records of a token are fixed by its
  // bytes.
  void SplitMoves(std::string_view fullMove) {
    for (std::size_t start = fullMove.find('.') + 1;;) {
      while (start < fullMove.size() && IsWhitespace(fullMove[start])) ++start;
      if (start == fullMove.size()) return;
      std::size_t end = start;
      while (end < fullMove.size() && !IsWhitespace(fullMove[end])) ++end;
      const std::string_view token = fullMove.substr(start, end - start);
      if (token.size() > TTokenMoves::kMaxLength) {
        SearchToken(token);
      } else if (const auto known = tokenMoves_.Find(token)) {
        // One at a time: mostly there is one, where a range insert costs more.
        for (const TGroups& record : *known) moves_.push_back(record);
      } else {
        const std::size_t first = moves_.size();
        SearchToken(token);
        tokenMoves_.Add(token, std::span<const TGroups>(moves_).subspan(first));
      }
      start = end;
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
