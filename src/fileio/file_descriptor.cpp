#include "fileio/file_descriptor.h"

#include <unistd.h>

#include <utility>

namespace quorvel {

TFileDescriptor::TFileDescriptor(TFileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

// A destructor cannot report a failed close; the descriptor is released
// either way.
TFileDescriptor::~TFileDescriptor() {
  if (IsOpen()) close(descriptor_);
}

}  // namespace quorvel
