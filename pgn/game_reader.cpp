#include "pgn/game_reader.h"

#include <array>
#include <memory>

#include "pgn/matcher.h"
#include "pgn/search_patterns.h"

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
    TMatchEngine::backtracking,  // searchFullMove
    TMatchEngine::backtracking,  // searchTermination
    TMatchEngine::backtracking,  // searchMove
};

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

  void ReadGame(std::string_view gameText, TChessGame& game) {
    TMatcher& tagSearch = Matcher(TSearch::searchTagPair);
    for (bool found = tagSearch.Search(gameText); found; found = tagSearch.SearchAgain()) {
      game.TagPairs.AddPair(tagSearch.MatchText(1), tagSearch.MatchText(2));
    }
    TMatcher& fullMoveSearch = Matcher(TSearch::searchFullMove);
    for (bool found = fullMoveSearch.Search(gameText); found;
         found = fullMoveSearch.SearchAgain()) {
      SplitMoves(fullMoveSearch.MatchText(0), game);
    }
    TMatcher& terminationSearch = Matcher(TSearch::searchTermination);
    if (terminationSearch.Search(gameText)) game.Termination = terminationSearch.MatchText(0);
    game.TagPairs.ShrinkToFit();
    game.Moves.ShrinkToFit();
  }

  // Appends a record for every move in `fullMove`. Its move number never
  // yields one: no square follows its digits.
  void SplitMoves(std::string_view fullMove, TChessGame& game) {
    TMatcher& moveSearch = Matcher(TSearch::searchMove);
    for (bool found = moveSearch.Search(fullMove); found; found = moveSearch.SearchAgain()) {
      const PGroups record = game.Moves.Add();
      const int groupCount = moveSearch.GroupCount();
      for (int group = kFirstGroup; group <= groupCount; ++group) {
        record->Set(static_cast<TGroupIndex>(group), moveSearch.MatchText(group));
      }
    }
  }

  std::array<std::unique_ptr<TMatcher>, kSearchCount> matchers_;
};

}  // namespace

TGameList ParseGames(std::string_view text) { return TGameReader().ParseGames(text); }
