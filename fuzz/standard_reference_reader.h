#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A second reader of the standard notation, written straight from its rules
// with std::regex for tokens and tag pairs and no shortcut of any kind,
// against which the fuzzer checks ParseGames. Time quadratic in the text
// and recursion per byte matched: only fit for short texts.
struct TStandardReferenceGame {
  std::vector<std::string> tagLines;              // in list order
  std::vector<std::array<std::string, 6>> moves;  // the six components of each
  std::string termination;

  friend bool operator==(const TStandardReferenceGame&, const TStandardReferenceGame&) = default;
};

struct TStandardReferenceDiagnostic {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text;
  std::string message;

  friend bool operator==(const TStandardReferenceDiagnostic&,
                         const TStandardReferenceDiagnostic&) = default;
};

struct TStandardReference {
  std::vector<TStandardReferenceGame> games;
  std::vector<TStandardReferenceDiagnostic> diagnostics;

  friend bool operator==(const TStandardReference&, const TStandardReference&) = default;
};

TStandardReference ReadStandardReference(std::string_view text);

}  // namespace quorvel
