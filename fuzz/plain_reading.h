#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game_text.h"

namespace quorvel {

// What ParseGames(text) gives in the library's second copy, built with the
// fast paths off and linked beside the first in a namespace of its own: the
// games, or the error it raised.
struct TPlainOutcome {
  std::vector<TGameText> games;
  std::string errorClass;  // the error's ClassName(), empty when none was raised
  std::string errorMessage;
};

// The copy's reader on one thread, with its matchers compiled once for
// every text it reads, as ParseGames reads a text of up to a quarter of a
// megabyte. Errors of the C++ library (std::bad_alloc) escape.
class TPlainReader {
 public:
  TPlainReader();
  ~TPlainReader();
  TPlainReader(const TPlainReader&) = delete;
  TPlainReader& operator=(const TPlainReader&) = delete;

  TPlainOutcome Read(std::string_view text);

 private:
  struct TCopy;
  std::unique_ptr<TCopy> copy_;
};

}  // namespace quorvel
