#pragma once

#include <unistd.h>

#include <utility>

namespace quorvel {

// A file descriptor of a test's own, closed when it goes out of scope or
// by Close.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
  TDescriptor(TDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~TDescriptor() { Close(); }

  int Get() const { return descriptor_; }
  void Close() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

}  // namespace quorvel
