#include "driver/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "test_support.h"

namespace {

// What became of a run of pieces: whether the buffer raised, and the bytes
// that reached the file, those handed over before a failure included.
struct TOutcome {
  bool raised = false;
  std::string handedOver;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

// Writes `filler` and then `pieces` (one by one, or at once) to standard
// output made of /dev/full (every hand-over fails) or of a file, then points
// the descriptor at the file and hands over what is left.
TOutcome WriteAndCollect(bool full, const std::string& filler,
                         const std::vector<std::string>& pieces, bool atOnce) {
  TTempDir folder;
  const std::string path = folder.Path("out");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int descriptor = open(full ? "/dev/full" : path.c_str(), O_WRONLY);
  TOutcome outcome;
  {
    TOutputBuffer output(descriptor);
    try {
      output.Write(filler);
      if (atOnce) {
        std::string bytes;
        std::vector<std::uint16_t> ends;
        for (const std::string& piece : pieces) {
          bytes += piece;
          ends.push_back(static_cast<std::uint16_t>(bytes.size()));
        }
        output.WritePieces(bytes, ends);
      } else {
        for (const std::string& piece : pieces) output.Write(piece);
      }
    } catch (const EInOutError&) {
      outcome.raised = true;
    }
    dup2(file, descriptor);
    output.FlushQuietly();
  }
  close(descriptor);
  close(file);
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  outcome.handedOver = contents.str();
  return outcome;
}

TEST(OutputBufferTest, PiecesAtOnceFareAsPiecesOneByOne) {
  const std::vector<std::vector<std::string>> lines{
      {"7", ". ", "PIECE", "=[", "", "] ", "SQUARE", "=[", "e4", "] ", "\n"},
      {std::string(100, 'a'), "", std::string(60, 'b'), std::string(200, 'c'), "d"},
      {std::string(300, 'x')},
      {"", "", ""},
  };
  for (const bool full : {false, true}) {
    for (const auto& pieces : lines) {
      for (std::size_t used = 0; used <= TOutputBuffer::kCapacity; used += 7) {
        SCOPED_TRACE(std::string(full ? "failing" : "file") + ", " + std::to_string(used) +
                     " bytes buffered, first piece " + pieces.front().substr(0, 8));
        const std::string filler(used, '-');
        EXPECT_EQ(WriteAndCollect(full, filler, pieces, true),
                  WriteAndCollect(full, filler, pieces, false));
      }
    }
  }
}

}  // namespace
