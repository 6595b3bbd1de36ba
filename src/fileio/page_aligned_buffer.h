#pragma once

// Page-aligned buffers for read(2): the kernel copies from the page cache into
// a destination that is not 64-byte aligned at about a quarter of its speed
// (0.04 s against 0.01 s of system time for 100 MB, in windows of 4 MiB), so
// that everything read from a file lands at an aligned start.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "common/allocation_failure.h"

namespace quorvel {

class TPageAlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  // Raises TAllocationFailure, a std::bad_alloc, when the memory cannot be
  // had.
  explicit TPageAlignedBuffer(std::size_t size)
      : data_(static_cast<char*>(std::aligned_alloc(kAlignment, Rounded(size)))), size_(size) {
    if (data_ == nullptr) RaiseAllocationFailure();
  }

  char* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }

 private:
  struct TFree {
    void operator()(char* data) const { std::free(data); }
  };

  // aligned_alloc takes only multiples of the alignment.
  static std::size_t Rounded(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment * kAlignment;
  }

  std::unique_ptr<char, TFree> data_;
  std::size_t size_;
};

}  // namespace quorvel
