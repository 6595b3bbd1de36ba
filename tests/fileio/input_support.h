#pragma once

// What the tests of inputs share: pipes to read, and reading to the end.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "compressed_text.h"
#include "fileio/file_descriptor.h"
#include "fileio/input.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

// Everything `input` gives, read `chunk` bytes at a time.
inline std::string ReadToEnd(TInput& input, std::size_t chunk = 4096) {
  std::string text;
  std::string buffer(chunk, '\0');
  while (const std::size_t done = input.Read(buffer.data(), buffer.size())) {
    text.append(buffer.data(), done);
  }
  return text;
}

// Reads `input` on a thread of its own until it ends or fails: the future
// holds the error's number, or 0 when the input ended.
inline std::future<int> ReadUntilFailure(TInput& input) {
  return std::async(std::launch::async, [&input] {
    char buffer[16];
    try {
      while (input.Read(buffer, sizeof buffer) > 0) {
      }
    } catch (const EReadError& error) {
      return error.ErrorCode();
    }
    return 0;
  });
}

// Reads until `size` bytes are there or the input ends; returns how many.
inline std::size_t ReadFull(TInput& input, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t read = input.Read(buffer + done, size - done);
    if (read == 0) break;
    done += read;
  }
  return done;
}

// Writes all of `bytes` to `descriptor`; false when the reader went away.
inline bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(descriptor, bytes.data(), bytes.size());
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// A pipe whose writing end a thread can fill and close.
class TPipe {
 public:
  TPipe() : TPipe(MakePipe()) {}

  int Reading() const { return reading_->Get(); }
  int Writing() const { return writing_.Get(); }

  void CloseReading() { reading_.reset(); }

  // A thread that writes `bytes` and closes the writing end; join it. When
  // the reading end closes first, it stops without the signal that would end
  // the process.
  std::thread WriteInThread(std::string bytes) {
    return std::thread([writing = std::move(writing_), bytes = std::move(bytes)] {
      sigset_t brokenPipe;
      sigemptyset(&brokenPipe);
      sigaddset(&brokenPipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
      WriteAll(writing.Get(), bytes);
    });
  }

 private:
  struct TEnds {
    int reading;
    int writing;
  };
  static TEnds MakePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    return {ends[0], ends[1]};
  }
  explicit TPipe(TEnds ends) : reading_(std::in_place, ends.reading), writing_(ends.writing) {}

  std::optional<TFileDescriptor> reading_;
  TFileDescriptor writing_;
};

}  // namespace quorvel
