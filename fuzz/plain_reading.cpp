// Compiled into the library's plain copy, where the macro `quorvel` renames
// the library's namespace to quorvel_plain (see CMakeLists.txt): the
// library's headers are read under that name, and this file's own interface,
// in standard types only, under the fuzzer's.
#include "pgn/reading/sequential_reader.h"
#include "pgn/reading/text_games.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/pgn.h"
#undef quorvel

#include "plain_reading.h"

#include <memory>
#include <string_view>

namespace quorvel {

struct TPlainReader::TCopy {
  quorvel_plain::TSequentialReader reader;
};

TPlainReader::TPlainReader() : copy_(std::make_unique<TCopy>()) {}

TPlainReader::~TPlainReader() = default;

TPlainOutcome TPlainReader::Read(std::string_view text) {
  TPlainOutcome outcome;
  try {
    // ParseGames(text), with this reader for the one it would make.
    outcome.games = TextsOf(quorvel_plain::ReadTextGames(text, {}, copy_->reader, nullptr));
  } catch (const quorvel_plain::Exception& error) {
    outcome.errorClass = error.ClassName();
    outcome.errorMessage = error.Message();
  }
  return outcome;
}

}  // namespace quorvel
