#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/game/tag_pair.h"
#include "pgn/match/matcher.h"
#include "pgn/scanners/failed_chains.h"
#include "pgn/scanners/move_splitter.h"
#include "pgn/scanners/tag_section_scan.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// What the game scanner kept of a game that it decided itself: the tag
// pairs, and the move records of the full moves after them (the rest of the
// match, move_splitter.h). Views of the scanner's own buffers, valid until
// its next search. Each is none for a game of thousands of them, which
// every reading thread that scans it would keep. With the fast paths, also
// the scan of its tag section, made from the values of its tag pairs
// (AddTagValue, tag_section_scan.h).
struct TGameScan {
  std::optional<std::span<const TTagPair>> tagPairs;
  std::optional<std::span<const TGroups>> moveRecords;
  std::optional<TTagSectionScan> tagSection;
};

// A match of the game search: its whole text, with the scan.
struct TGameMatch {
  std::string_view text;
  std::optional<TGameScan> scan;
};

// What a search whose scans stop at a horizon found (FindGameBefore): the
// match, or none; not `decided` when a scan came to the horizon before the
// search could tell.
struct TGameOutcome {
  std::optional<TGameMatch> match;
  bool decided = true;
};

// Buys: the game search without the engine's automaton, and the game's tag
// pairs and move records on the way. Applies to every attempt: a scan, or a
// chain of tag pairs that failed before, decides each "[".
//
// Contract: a matcher of searchGame that finds the same matches, with the
// same groups, as `engine`, a matcher of searchGame, does alone. A search
// tries each "[" from its start on with a scan, until one finds a game; the
// engine finds only the groups other than 0, which the reader never asks
// for. `splitter` tells the kinds of the tokens and finds their records; it
// must outlive the scanner. The attempts at the tag pairs of chains that
// failed before are decided without a scan (failed_chains.h), so that the
// searches of one text from growing positions take time linear in the text
// together; a subject searched from later positions must therefore be the
// same bytes at the same place, until a search begins at its start.
//
// The argument: every match begins with "[", and at a "[" the game pattern
// has one path that can succeed, taken without going back, so one forward
// scan decides the attempt, and the first "[" whose scan succeeds holds the
// leftmost match.
// 1. Tag pairs: as for the tag-pair search (tag_pair_scanner.h), one path
//    per pair. The pairs repeat as long as they can; giving one back would
//    leave the full moves to begin at its "[", which none can.
// 2. Full moves: moves and move numbers are whole tokens (move_token_kind.h).
// 3. The choices: after a move the pattern may go on with a second move, a
//    move number or the marker, and these exclude each other at a token: a
//    move holds no dot and begins with none of "0", "*", "1-" and "1/", and
//    a move number begins with no marker. So the path taken is the only one
//    that could succeed; giving back whitespace leaves whitespace where
//    none of them can begin.
// 4. The match ends with the marker, whatever follows it.
// The tag pairs met on the way are those that the tag search finds in the
// match (sequential_reader.cpp), and the records of the move tokens those of
// the rest of the match (move_splitter.h, point 3).
class TGameScanner final : public TMatcher {
 public:
  TGameScanner(std::unique_ptr<TMatcher> engine, TMoveSplitter& splitter)
      : engine_(std::move(engine)), splitter_(splitter) {}

  // The match that Search(text, from) finds, and SearchAgain(); none when
  // there is none.
  std::optional<TGameMatch> FindGame(std::string_view text, std::size_t from);
  std::optional<TGameMatch> FindNextGame();

  // The match that FindGame(text, from) finds, where it begins before
  // `limit`, found with scans that stop at `horizon`: so a search that
  // cannot tell without scanning past it is not decided.
  TGameOutcome FindGameBefore(std::string_view text, std::size_t from, std::size_t limit,
                              std::size_t horizon);

 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override;
  std::string_view Capture(int group) const override;
  int CaptureCount() const override;

 private:
  // What the scan from a "[" found.
  static constexpr std::size_t kNone = std::string_view::npos;
  static constexpr std::size_t kUndecided = kNone - 1;

  // The end of the game match at `start`, a "[", keeping the scan; kNone
  // when there is none there, kUndecided when the scan comes to horizon_
  // first.
  std::size_t GameEnd(std::string_view text, std::size_t start);
  // The end of the full moves and the marker from `movesStart`, keeping the
  // records of the moves in the scan; kNone when the pattern fails there,
  // kUndecided as for GameEnd. The move text run (move_text_run.h) takes
  // the tokens that it decides, and the loop over tokens the rest.
  std::size_t MovesEnd(std::string_view text, std::size_t movesStart);
  std::optional<TGameMatch> Found(bool found) const;

  std::unique_ptr<TMatcher> engine_;
  TMoveSplitter& splitter_;
  // Room for the tag pairs of a scan, which holds them from its start.
  std::vector<TTagPair> tagPairs_;
  // Room for the move records of a scan, which holds them from its start:
  // its size is room made ahead, kept from scan to scan.
  std::vector<TGroups> moveRecords_;
  // The records of the token that the loop over full moves takes.
  std::vector<TGroups> tokenRecords_;
  // Of the last match, when the scan decided it.
  std::optional<TGameScan> scan_;
  TFailedChains failedChains_;
  // Those of the search under way: where its matches must begin, where its
  // scans stop, and whether one did.
  std::size_t limit_ = kNone;
  std::size_t horizon_ = kNone;
  bool undecided_ = false;
  std::string_view subject_;
  std::size_t matchStart_ = 0;
  mutable bool engineHasMatch_ = false;
};

}  // namespace quorvel
