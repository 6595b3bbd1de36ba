/*
 * Builds benchmark text from whole pieces (made-up games, games found in files, or files as they
 * are) and stops at the first piece that would pass the byte limit, without trying a shorter one.
 * The builders append each piece to a shared buffer, which goes to the caller's sink once it
 * reaches the batch size and once more, for the rest, when the builder returns. Text read from a
 * folder is loaded whole before anything is written, so only the output is streamed. A fixed seed
 * and sorted paths keep the result repeatable.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench/game_generator.h"
#include "pgn/match/engines.h"
#include "quorvel/pgn/search_patterns.h"

namespace quorvel {

namespace {

// Another seed gives other games, so timings taken before and after a change of it are not on the
// same text.
constexpr std::uint64_t kSeed = 20240601;
// Batches of text handed to the sink are about this long.
constexpr std::size_t kBatchSize = std::size_t{1} << 20;
constexpr std::string_view kGameSeparator = "\n\n";

// Binary mode keeps CR-LF line ends as they are. An empty file and one that cannot be opened both
// give an empty string, which the callers skip.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Gathers text and hands it to the sink in batches of about kBatchSize.
class TBatchWriter {
 public:
  explicit TBatchWriter(const TCorpusSink& sink) : sink_(sink) {}
  TBatchWriter(const TBatchWriter&) = delete;
  TBatchWriter& operator=(const TBatchWriter&) = delete;
  ~TBatchWriter() {
    if (!buffer_.empty()) sink_(buffer_);
  }

  std::string& Buffer() { return buffer_; }
  // To be called after each append. The size is tested only between pieces, so a piece is never
  // split and a batch may run past kBatchSize by part of the last one.
  void PassOnWhenFull() {
    if (buffer_.size() < kBatchSize) return;
    // The sink gets a view of buffer_, which is reused right after, so it must copy or write the
    // bytes before it returns.
    sink_(buffer_);
    buffer_.clear();
  }

 private:
  // Only a reference: the sink must outlive the writer, whose destructor still calls it.
  const TCorpusSink& sink_;
  std::string buffer_;
};

}  // namespace

void GenerateCorpus(std::size_t size, const TCorpusSink& sink) {
  TGameGenerator generator(kSeed);
  TBatchWriter writer(sink);
  std::string game;
  for (std::size_t written = 0;;) {
    game.clear();
    generator.AppendGame(game);
    // Counts the bytes appended, whether or not they have reached the sink yet.
    if (written + game.size() > size) break;
    writer.Buffer().append(game);
    written += game.size();
    writer.PassOnWhenFull();
  }
}

void RealCorpus(const std::string& folder, std::size_t size, const TCorpusSink& sink) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".pgn") files.push_back(entry);
  }
  // Directory iteration has no specified order; without the sort the corpus could differ between
  // machines.
  std::sort(files.begin(), files.end());
  const auto gameSearch = CompilePattern(SearchPatterns[TSearch::searchGame], TMatchEngine::linear);
  std::vector<std::string> games;
  for (const auto& file : files) {
    const std::string text = ReadFile(file);
    if (text.empty()) continue;
    for (bool found = gameSearch->Search(text); found; found = gameSearch->SearchAgain()) {
      // The match is copied into a string of its own, since the file's text is gone after this
      // round.
      games.emplace_back(gameSearch->MatchText(0)).append(kGameSeparator);
    }
  }
  if (games.empty()) throw std::runtime_error("no games in " + folder);
  TBatchWriter writer(sink);
  // Goes round the list until the next game does not fit. With games of 300 and 500 bytes and a
  // size of 1000 it writes 300, 500 and stops at 800, as 1100 would be too much. The separator
  // makes every entry non-empty, so the loop ends.
  for (std::size_t written = 0, next = 0;; next = (next + 1) % games.size()) {
    if (written + games[next].size() > size) break;
    writer.Buffer().append(games[next]);
    written += games[next].size();
    writer.PassOnWhenFull();
  }
}

void MixedCorpus(const std::string& folder, std::size_t size, const TCorpusSink& sink) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".pgn") paths.push_back(entry);
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> files;
  for (const auto& path : paths) {
    std::string text = ReadFile(path);
    // The blank line keeps the last game of one file apart from the first of the next, even when
    // the file has no final line end.
    if (!text.empty()) files.push_back(std::move(text.append(kGameSeparator)));
  }
  if (files.empty()) throw std::runtime_error("no PGN files in " + folder);
  TBatchWriter writer(sink);
  for (std::size_t written = 0, next = 0;; next = (next + 1) % files.size()) {
    if (written + files[next].size() > size) break;
    writer.Buffer().append(files[next]);
    written += files[next].size();
    writer.PassOnWhenFull();
  }
}

std::string CorpusText(const std::function<void(const TCorpusSink&)>& build) {
  std::string text;
  build([&text](std::string_view batch) { text.append(batch); });
  return text;
}

std::size_t ParseSize(std::string_view text) {
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // What the number left over. For 2.5G that is G, at index 2 of kSuffixes, so the scale is 1
  // shifted by 30 and the result 2684354560. When no number is found, it is the whole text.
  const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
  constexpr std::string_view kSuffixes = "KMG";
  double scale = 1;
  if (suffix.size() == 1 && kSuffixes.find(suffix[0]) != std::string_view::npos) {
    scale = static_cast<double>(std::size_t{1} << (10 * (kSuffixes.find(suffix[0]) + 1)));
  } else if (!suffix.empty()) {
    throw std::invalid_argument("not a size: " + std::string(text));
  }
  // Still needed after the suffix test: a lone K passes that as a suffix without a number, and
  // from_chars accepts a minus sign.
  if (error != std::errc() || number < 0)
    throw std::invalid_argument("not a size: " + std::string(text));
  return static_cast<std::size_t>(number * scale);
}

}  // namespace quorvel
