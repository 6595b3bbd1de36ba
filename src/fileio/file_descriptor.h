#pragma once

namespace quorvel {

// Owns an open file descriptor and closes it when it goes out of scope.
// Closing also releases a flock lock taken through it, so a locked file stays
// locked exactly as long as its descriptor lives.
class TFileDescriptor {
 public:
  // Takes over `descriptor`, which may be -1 after a failed open.
  explicit TFileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  ~TFileDescriptor();

  TFileDescriptor(TFileDescriptor&& other) noexcept;
  TFileDescriptor& operator=(TFileDescriptor&&) = delete;
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace quorvel
