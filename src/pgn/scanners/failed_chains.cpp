/*
 * Moves each remembered chain forward only as far as the bracket asked about, so later brackets
 * need not walk the same pairs again.
 */
#include "pgn/scanners/failed_chains.h"

#include <algorithm>

#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/tag_pair_scanner.h"

namespace quorvel {

void TFailedChains::BeginSearch(std::string_view subject, std::size_t start) {
  // Address and size alone tell the subject; its bytes are not compared.
  if (start == 0 || start < start_ || subject.data() != subject_.data() ||
      subject.size() != subject_.size()) {
    chains_.clear();
    subject_ = subject;
  }
  start_ = start;
}

bool TFailedChains::HoldsOnChains(std::size_t bracket) {
  bool held = false;
  for (TChain& chain : chains_) {
    // Every pair of the chain but its last is followed by whitespace.
    while (chain.next < bracket && chain.next < chain.last) {
      chain.next = SpaceEnd(subject_, TagPairAt(subject_, chain.next)->EndIn(subject_));
    }
    // No early exit: a chain not advanced here would be erased below though it may still reach
    // ahead.
    held = held || chain.next == bracket;
  }
  std::erase_if(chains_, [bracket](const TChain& chain) { return chain.next < bracket; });
  return held;
}

}  // namespace quorvel
