#include "pgn/reading/sequential_reader.h"

#include "pgn/match/engines.h"
#include "pgn/scanners/game_scanner.h"

namespace quorvel {

namespace {

std::array<std::unique_ptr<TMatcher>, kSearchCount> CreateMatchers() {
  std::array<std::unique_ptr<TMatcher>, kSearchCount> matchers;
  for (std::size_t search = 0; search < kSearchCount; ++search) {
    matchers[search] = CreateMatcher(static_cast<TSearch>(search));
  }
  return matchers;
}

}  // namespace

TSequentialReader::TSequentialReader()
    : matchers_(CreateMatchers()),
      splitter_(Matcher(TSearch::searchFullMove), Matcher(TSearch::searchMove)) {
  std::unique_ptr<TMatcher>& gameSearch = matchers_[static_cast<std::size_t>(TSearch::searchGame)];
  gameSearch = CreateGameScanner(std::move(gameSearch), splitter_, tagPairs_);
}

TGameList TSequentialReader::ReadAll(std::string_view text) {
  TGameList games;
  for (bool found = FindGame(text, 0); found; found = FindNextGame()) {
    FillGame(GameText(), games.emplace_back());
  }
  return games;
}

bool TSequentialReader::FindGame(std::string_view text, std::size_t from) {
  return Matcher(TSearch::searchGame).Search(text, from);
}

bool TSequentialReader::FindNextGame() { return Matcher(TSearch::searchGame).SearchAgain(); }

std::string_view TSequentialReader::GameText() const {
  return Matcher(TSearch::searchGame).MatchText(0);
}

// Tag pairs and move records are collected first and handed to the game
// builder, so that the game is made in one allocation of the exact size.
//
// The tag search over a game match finds its tag pairs one after another,
// each right after the whitespace that ends the one before, and none in its
// moves, which hold no "[". So where the game scanner walked this very
// match and kept its pairs, they are those.
void TSequentialReader::FillGame(std::string_view gameText, TChessGame& game) {
  if (!splitter_.Walked(gameText) || tagPairs_.empty()) {
    TMatcher& tagSearch = Matcher(TSearch::searchTagPair);
    tagPairs_.clear();
    std::array<std::string_view, 2> nameAndValue;
    for (bool found = tagSearch.Search(gameText); found; found = tagSearch.SearchAgain()) {
      tagSearch.MatchTexts(nameAndValue);
      tagPairs_.push_back({nameAndValue[0], nameAndValue[1]});
    }
  }
  const std::size_t tagSectionEnd = tagPairs_.empty() ? 0 : tagPairs_.back().EndIn(gameText);
  const std::vector<TGroups>& moves = splitter_.Split(gameText, tagSectionEnd);
  TMatcher& terminationSearch = Matcher(TSearch::searchTermination);
  const std::string_view termination =
      terminationSearch.Search(gameText) ? terminationSearch.MatchText(0) : std::string_view{};
  builder_.Build(tagPairs_, moves, termination, game);
}

}  // namespace quorvel
