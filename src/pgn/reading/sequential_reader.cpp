#include "pgn/reading/sequential_reader.h"

#include "common/fast_paths.h"
#include "pgn/match/engines.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/reading/game_room.h"
#include "pgn/scanners/game_scanner.h"
#include "pgn/scanners/game_termination.h"
#include "pgn/scanners/tag_pair_scanner.h"
#include "pgn/scanners/tag_section_scan.h"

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
      splitter_(Matcher(TSearch::searchFullMove), Matcher(TSearch::searchMove)),
      gameSearch_(std::move(matchers_[static_cast<std::size_t>(TSearch::searchGame)]), splitter_) {}

TGameList TSequentialReader::ReadAll(std::string_view text, std::vector<TGameBounds>* bounds) {
  TGameList games = RoomForGames(text.size());
  for (auto match = FindGame(text, 0); match; match = FindNextGame()) {
    if (bounds != nullptr) {
      const auto start = static_cast<std::size_t>(match->text.data() - text.data());
      bounds->push_back({start, start + match->text.size()});
    }
    FillGame(*match, games.emplace_back());
  }
  return games;
}

std::optional<TGameMatch> TSequentialReader::FindGame(std::string_view text, std::size_t from) {
  return gameSearch_.FindGame(text, from);
}

std::optional<TGameMatch> TSequentialReader::FindNextGame() { return gameSearch_.FindNextGame(); }

TGameOutcome TSequentialReader::FindGameBefore(std::string_view text, std::size_t from,
                                               std::size_t limit, std::size_t horizon) {
  return gameSearch_.FindGameBefore(text, from, limit, horizon);
}

// Tag pairs and move records are collected first and handed to the game
// builder, so that the game is made in one allocation of the exact size.
//
// The tag search over a game match finds its tag pairs one after another,
// each right after the whitespace that ends the one before, and none in its
// moves, which hold no "[". So the pairs that the game scanner met on its
// scan of the match are those, and the scan of their tag section that it
// made from their values is that of the tag section (tag_section_scan.h).
void TSequentialReader::FillGame(const TGameMatch& match, TChessGame& game) {
  std::span<const TTagPair> tagPairs;
  if (match.scan && match.scan->tagPairs) {
    tagPairs = *match.scan->tagPairs;
  } else if (kFastPaths) {
    // One after another, as the tag search finds them, without its calls.
    tagPairs_.clear();
    for (auto pair = TagPairAt(match.text, 0); pair;
         pair = TagPairAt(match.text, SpaceEnd(match.text, pair->EndIn(match.text)))) {
      tagPairs_.push_back(*pair);
    }
    tagPairs = tagPairs_;
  } else {
    TMatcher& tagSearch = Matcher(TSearch::searchTagPair);
    tagPairs_.clear();
    std::array<std::string_view, 2> nameAndValue;
    for (bool found = tagSearch.Search(match.text); found; found = tagSearch.SearchAgain()) {
      tagSearch.MatchTexts(nameAndValue);
      tagPairs_.push_back({nameAndValue[0], nameAndValue[1]});
    }
    tagPairs = tagPairs_;
  }
  const std::size_t tagSectionEnd = tagPairs.empty() ? 0 : tagPairs.back().EndIn(match.text);
  const TTagSectionScan tagSection = match.scan && match.scan->tagSection
                                         ? *match.scan->tagSection
                                         : ScanTagSection(match.text.substr(0, tagSectionEnd));
  const std::span<const TGroups> moves =
      splitter_.Split(match.text, tagSectionEnd, tagSection.moveNumber,
                      match.scan ? match.scan->moveRecords : std::nullopt);
  builder_.Build(tagPairs, moves, Termination(match.text, tagSection.marker), game);
}

std::string_view TSequentialReader::Termination(std::string_view gameText,
                                                std::string_view tagSectionMarker) {
  if constexpr (kFastPaths) return GameTermination(gameText, tagSectionMarker);
  TMatcher& terminationSearch = Matcher(TSearch::searchTermination);
  return terminationSearch.Search(gameText) ? terminationSearch.MatchText(0) : std::string_view{};
}

}  // namespace quorvel
