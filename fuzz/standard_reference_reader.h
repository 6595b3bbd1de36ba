#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game_text.h"

namespace quorvel {

// A diagnostic as the reference reader makes it, in standard types.
struct TStandardReferenceDiagnostic {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text;
  std::string message;

  friend bool operator==(const TStandardReferenceDiagnostic&,
                         const TStandardReferenceDiagnostic&) = default;
};

// The games and the diagnostics of a text, in the order of the text.
struct TStandardReference {
  std::vector<TGameText> games;
  std::vector<TStandardReferenceDiagnostic> diagnostics;

  friend bool operator==(const TStandardReference&, const TStandardReference&) = default;
};

// A second reader of the standard notation, written straight from its rules
// with std::regex for tokens and tag pairs and no shortcut of any kind,
// against which the fuzzer checks ParseGames. Time quadratic in the text
// and recursion per byte matched: only fit for short texts.
TStandardReference ReadStandardReference(std::string_view text);

}  // namespace quorvel
