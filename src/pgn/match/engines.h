#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "pgn/match/matcher.h"
#include "quorvel/pgn/search_patterns.h"

namespace quorvel {

// The two engines behind a matcher.
enum class TMatchEngine : std::uint8_t {
  // Linear in the subject's length whatever the pattern; finding group 0 is
  // fastest, other groups are worked out when first asked for.
  linear,
  // Backtracking, compiled to machine code; fast on short matches and
  // quick to hand out every group, but a pattern with unbounded repetitions
  // can cost time quadratic in the subject.
  backtracking,
};

// A matcher of `pattern` on `engine`, with its classes written out first
// (WithExplicitClasses). A pattern the engine cannot compile raises
// ERegexError.
std::unique_ptr<TMatcher> CompilePattern(std::string_view pattern, TMatchEngine engine);

// The engines themselves; `pattern` has its classes written out already.
std::unique_ptr<TMatcher> CompileLinear(std::string_view pattern);
std::unique_ptr<TMatcher> CompileBacktracking(std::string_view pattern);

// The scanners that take a whole search without an engine, each written for
// its pattern; they live with their arguments in src/pgn/scanners/
// (tag_pair_scanner.h, termination_scanner.h).
std::unique_ptr<TMatcher> CreateTagPairScanner();
std::unique_ptr<TMatcher> CreateTerminationScanner();

// What makes each search's matcher: its pattern on an engine, or a scanner.
// The reader puts the game search's matcher behind a scanner of its own
// (game_scanner.h).
using TScannerFactory = std::unique_ptr<TMatcher> (*)();
using TSearchMatcher = std::variant<TMatchEngine, TScannerFactory>;

// Indexed by TSearch. The game search runs over the whole text, and the
// full-move search over a game's tag section, whose values may hold long
// runs of digits; both patterns repeat without bound, where a backtracking
// engine can take time quadratic in the subject; the game scanner leaves its
// engine the searches whose first attempt fails, which are where that time
// would go. The move search is bounded and wants its groups, which the
// backtracking engine hands out at once.
inline constexpr std::array<TSearchMatcher, kSearchCount> kSearchMatchers{
    TMatchEngine::linear,                        // searchGame
    TScannerFactory{&CreateTagPairScanner},      // searchTagPair
    TMatchEngine::linear,                        // searchFullMove
    TScannerFactory{&CreateTerminationScanner},  // searchTermination
    TMatchEngine::backtracking,                  // searchMove
};

// The engine of `search`; none where a scanner takes it.
constexpr std::optional<TMatchEngine> SearchEngine(TSearch search) {
  const TSearchMatcher& matcher = kSearchMatchers[static_cast<std::size_t>(search)];
  if (const auto* engine = std::get_if<TMatchEngine>(&matcher)) return *engine;
  return std::nullopt;
}

// The matcher of `search`, as kSearchMatchers makes it.
inline std::unique_ptr<TMatcher> CreateMatcher(TSearch search) {
  const TSearchMatcher& matcher = kSearchMatchers[static_cast<std::size_t>(search)];
  if (const auto* scanner = std::get_if<TScannerFactory>(&matcher)) return (*scanner)();
  return CompilePattern(SearchPatterns[search], std::get<TMatchEngine>(matcher));
}

}  // namespace quorvel
