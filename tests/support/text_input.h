#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "fileio/input.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

// An input of a text held in memory, given at most `piece` bytes a read (0:
// as many as asked for), and failing as a source does, with `errorNumber`,
// once `failAt` bytes have been given.
class TTextInput final : public TInput {
 public:
  explicit TTextInput(std::string text, std::size_t piece = 0,
                      std::size_t failAt = std::string::npos, int errorNumber = 0)
      : text_(std::move(text)), piece_(piece), failAt_(failAt), errorNumber_(errorNumber) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (given_ >= failAt_) throw EReadError("Stream read error", errorNumber_);
    std::size_t count = std::min({size, text_.size() - given_, failAt_ - given_});
    if (piece_ != 0) count = std::min(count, piece_);
    std::memcpy(buffer, text_.data() + given_, count);
    given_ += count;
    return count;
  }
  void Interrupt() noexcept override {}

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t failAt_;
  int errorNumber_;
  std::size_t given_ = 0;
};

}  // namespace quorvel
