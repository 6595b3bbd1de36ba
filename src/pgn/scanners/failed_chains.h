#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel {

// Buys: the game search scans each chain of tag pairs at most twice in all,
// where it would scan the rest of a chain that failed again from each of its
// pairs. Applies to the searches of one subject from positions that only
// grow; it holds the chains whose scans found no game.
//
// The argument.
// 1. What a failed scan learns. A scan from a "[" follows its chain: the tag
//    pair there, the whitespace after it, the tag pair right after that, and
//    so on, each fixed by where it begins; then the moves from where the
//    chain ends. So the scan from any later pair of a chain is the rest of
//    that scan: where the scan failed, the attempt at any of its pairs fails
//    too, without a scan.
// 2. How chains lie. A tag pair's opening quote is the first quote after its
//    "[" (its name and whitespace hold none), and its value ends at the next
//    quote; so there is at most one pair per opening quote, the pairs stand
//    in the order of their opening quotes, and the pair after the one that
//    opens at quote i opens at quote i + 2. A chain is a run of pairs on
//    every second quote, and two chains on the same quotes that share a pair
//    are one from there on.
// 3. Each pair is scanned at most twice. The attempts come at growing
//    positions, and a scan begins only at a "[" that is on no known chain. A
//    chain known from an earlier attempt on the same quotes (odd or even)
//    that reaches past it would hold it, so the scan goes over no pair of a
//    known chain that still reaches ahead: none that an earlier scan went
//    over. Whether a "[" is on a known chain is found by following the chain
//    a second time from its second pair, as far as the attempts have come;
//    at most two known chains (odd and even quotes) reach ahead of an
//    attempt, the rest are dropped.
// 4. The moves after a chain are scanned once, by the scan that found that
//    chain: no other chain ends in them, as a chain ends with a "]" and
//    whitespace, and the move scan stops at a token that holds a "]".
class TFailedChains {
 public:
  // Begins a search of `subject` from `start`: the chains are kept for a
  // search of the same subject (the same bytes at the same place) from where
  // the last one began or later, and forgotten for a search from a subject's
  // beginning or of another subject.
  void BeginSearch(std::string_view subject, std::size_t start);

  // Whether the attempt at `bracket`, a "[" of the subject searched, is
  // known to fail: it is a tag pair on a chain added before. Calls come with
  // growing `bracket`; one before an earlier call's is told false (the scan
  // then decides) unless it is a pair of a chain too.
  bool Holds(std::size_t bracket) { return !chains_.empty() && HoldsOnChains(bracket); }

  // Adds the chain of a failed scan in the subject searched, by its second
  // tag pair and its last one.
  void Add(std::size_t second, std::size_t last) { chains_.push_back({second, last}); }

 private:
  struct TChain {
    std::size_t next;  // its first pair that no attempt has come to yet
    std::size_t last;
  };

  bool HoldsOnChains(std::size_t bracket);

  std::string_view subject_;
  std::size_t start_ = 0;  // the last search's
  std::vector<TChain> chains_;
};

}  // namespace quorvel
