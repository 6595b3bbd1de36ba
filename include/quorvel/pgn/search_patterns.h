#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// The five kinds of search the reader performs, in the order in which it
// creates their matchers.
enum class TSearch : std::uint8_t {
  searchGame,
  searchTagPair,
  searchFullMove,
  searchTermination,
  searchMove,
};

inline constexpr std::size_t kSearchCount = 5;

// The patterns that define the accepted notation, indexed by TSearch. They
// are written with \s, \w and \d; the matchers replace these by the exact
// byte sets when they compile (see matcher.h).
struct TSearchPatterns {
  std::array<std::string_view, kSearchCount> patterns;

  constexpr std::string_view operator[](TSearch search) const {
    return patterns[static_cast<std::size_t>(search)];
  }
};

inline constexpr TSearchPatterns SearchPatterns{{
    R"re((\[(\w+)\s+"([^"]+)"\]\s+)+((\d+)\.\s+(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?\s+){1,2})+(1-0|0-1|1/2-1/2|\*))re",
    R"re(\[(\w+)\s+"([^"]+)"\])re",
    R"re((\d+)\.\s+(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?\s+){1,2})re",
    R"re((1-0|0-1|1/2-1/2|\*))re",
    R"re(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?)re",
}};

}  // namespace quorvel
