// OpenInput on arbitrary bytes, most of them zstd or gzip streams made from
// the seeds and mutated: it never crashes or hangs, raises nothing but
// EReadError, raises it again once raised, and gives the same bytes and the
// same end whatever the sizes of the reads. The first byte chooses the size
// of the reads of the second pass; the rest is the stream. Only the first
// 4 MiB of text are read, so that a small stream of much text stays quick.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fileio/file_descriptor.h"
#include "fileio/input.h"
#include "quorvel/common/exceptions.h"
#include "require.h"

namespace quorvel {

namespace {

constexpr std::size_t kMaxText = std::size_t{4} << 20;

struct TOutcome {
  std::string text;
  bool failed = false;
};

// What the input of `stream` gives, `chunk` bytes asked at a time.
TOutcome ReadThrough(const std::uint8_t* stream, std::size_t size, std::size_t chunk) {
  TFileDescriptor file(memfd_create("stream", MFD_CLOEXEC));
  Require(file.IsOpen());
  Require(write(file.Get(), stream, size) == static_cast<ssize_t>(size));
  Require(lseek(file.Get(), 0, SEEK_SET) == 0);
  TOutcome outcome;
  std::string buffer(chunk, '\0');
  try {
    const std::unique_ptr<TInput> input = OpenInput(file.Get());
    try {
      while (outcome.text.size() < kMaxText) {
        const std::size_t done = input->Read(buffer.data(), buffer.size());
        if (done == 0) break;
        outcome.text.append(buffer.data(), done);
      }
    } catch (const EReadError&) {
      outcome.failed = true;
      try {
        input->Read(buffer.data(), buffer.size());
        Require(false);
      } catch (const EReadError&) {
      }
    }
  } catch (const EReadError&) {
    outcome.failed = true;
  }
  return outcome;
}

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const quorvel::TOutcome whole = quorvel::ReadThrough(data + 1, size - 1, 1 << 20);
  const quorvel::TOutcome pieces = quorvel::ReadThrough(data + 1, size - 1, chunk);
  // Every byte before a failure is given, so the texts agree up to the
  // shorter one, cut at the limit.
  const std::size_t common = std::min(whole.text.size(), pieces.text.size());
  quorvel::Require(whole.text.compare(0, common, pieces.text, 0, common) == 0);
  if (common < quorvel::kMaxText) {
    quorvel::Require(whole.failed == pieces.failed);
    quorvel::Require(whole.text.size() == pieces.text.size());
  }
  return 0;
}
