// ParseGames on arbitrary bytes, read in pieces: every text gives the games
// of reading it whole on one thread, streamed in windows of a few bytes on
// one thread, read in small chunks on four threads, and streamed in windows
// each read in chunks on four. Each of these readings makes readers of its
// own (one for every thread, and for a stream a pattern of open attempts as
// well), which takes milliseconds under the sanitizers: so they have this
// target, and parse_games_fuzzer, which compares the fast and the plain
// library, stays many times quicker. Where the threads meet differs from run
// to run, so a finding of theirs may take a few runs of its input to show
// again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorvel/pgn/pgn.h"
#include "require.h"
#include "same_games.h"
#include "streamed_games.h"

namespace quorvel {

namespace {

// At most this many chunks, and windows, a text, so that the work of an
// input grows with its length and not with the number of pieces it is cut
// into; and fewer windows where each is read on four threads.
constexpr std::size_t kMostChunks = 256;
constexpr std::size_t kMostWindows = 64;
constexpr std::size_t kMostThreadedWindows = 2;

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  // The empty text's error is parse_games_fuzzer's.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TGameList games = ParseGames(text, {.threads = 1});
  // Windows of tens of bytes at most in a short text, a size that the last
  // byte sets, so that every game spans windows, read a few bytes at a time.
  const std::size_t window = std::max<std::size_t>(1 + data[size - 1] % 48, size / kMostWindows);
  Require(SameGames(StreamedGames(text, {.threads = 1, .windowSize = window}, 5), games));
  // Chunks of a size that the first byte sets, small against the text.
  const std::size_t chunkSize = std::max(1 + data[0] * size / 4096, size / kMostChunks);
  Require(SameGames(ParseGames(text, {.threads = 4, .chunkSize = chunkSize}), games));
  // Windows read in chunks of a few bytes on four threads, a reader made for
  // each thread of each window: two windows of a long text.
  const TParseOptions threaded{
      .threads = 4, .chunkSize = 9, .windowSize = std::max(window, size / kMostThreadedWindows)};
  Require(SameGames(StreamedGames(text, threaded), games));
  return 0;
}
