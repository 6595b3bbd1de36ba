/*
 * Returns the marker found in the tag section when there is one, else tells the game's own by its
 * last byte.
 */
#include "pgn/scanners/game_termination.h"

#include "pgn/game/termination_markers.h"

namespace quorvel {

namespace {

// `gameText` must not be empty; a last byte '0', as in "1-0", takes index 0.
std::string_view FinalMarker(std::string_view gameText) {
  switch (gameText.back()) {
    case '0':
      return kTerminationMarkers[0];
    case '1':
      return kTerminationMarkers[1];
    case '2':
      return kTerminationMarkers[2];
    default:
      return kTerminationMarkers[3];
  }
}

}  // namespace

std::string_view GameTermination(std::string_view gameText, std::string_view tagSectionMarker) {
  return tagSectionMarker.empty() ? FinalMarker(gameText) : tagSectionMarker;
}

}  // namespace quorvel
