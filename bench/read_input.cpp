// read_input: reads a file to its end through the input that the reading
// uses (OpenInput: files, pipes, zstd and gzip streams), a window of 4 MiB at
// a time, and drops the bytes. Prints how many the input gave.
//
//   read_input FILE

#include <cstdio>
#include <exception>
#include <memory>

#include "fileio/input.h"
#include "fileio/page_aligned_buffer.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("usage: read_input FILE\n", stderr);
    return 2;
  }
  try {
    const std::unique_ptr<quorvel::TInput> input = quorvel::OpenInput(argv[1]);
    const quorvel::TPageAlignedBuffer window(std::size_t{4} << 20);
    unsigned long long total = 0;
    while (const std::size_t done = input->Read(window.Data(), window.Size())) total += done;
    std::printf("%llu\n", total);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "read_input: %s\n", error.what());
    return 1;
  }
}
