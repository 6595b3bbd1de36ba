/*
 * Defines the constructors of the error classes, which all end in one of Exception's two. Given a
 * message alone, Exception records the stack from the raise site on; given frames as well, it
 * keeps those instead. The stream and in-out errors carry an error code besides.
 */
#include "quorvel/common/exceptions.h"

#include <algorithm>
#include <utility>

#include "common/raise_site.h"

namespace quorvel {

QUORVEL_RAISER Exception::Exception(std::string message) : message_(std::move(message)) {
  // TakeFrames skips the leading frames that lie in the raisers' section. A derived constructor
  // without QUORVEL_RAISER would itself be recorded as the raise site.
  frameCount_ = TakeFrames(frames_, TRaiseSite::caller);
}

QUORVEL_RAISER Exception::Exception(std::string message, std::span<void* const> frames)
    : message_(std::move(message)) {
  // Frames beyond the array's capacity are dropped from the end, so the leading ones stay.
  frameCount_ = std::min(frames.size(), frames_.size());
  std::copy_n(frames.begin(), frameCount_, frames_.begin());
}

QUORVEL_RAISER EStreamError::EStreamError(std::string message, int errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

QUORVEL_RAISER EInOutError::EInOutError(std::string message, int errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

#define QUORVEL_DEFINE_ERROR(Name, Base)                                        \
  QUORVEL_RAISER Name::Name(std::string message) : Base(std::move(message)) {}  \
  QUORVEL_RAISER Name::Name(std::string message, std::span<void* const> frames) \
      : Base(std::move(message), frames) {}
#define QUORVEL_DEFINE_STREAM_ERROR(Name, Base)                 \
  QUORVEL_RAISER Name::Name(std::string message, int errorCode) \
      : Base(std::move(message), errorCode) {}

QUORVEL_DEFINE_ERROR(EAssertionFailed, Exception)
QUORVEL_DEFINE_ERROR(EStringListError, Exception)
QUORVEL_DEFINE_ERROR(EListError, Exception)
QUORVEL_DEFINE_ERROR(EHeapMemoryError, Exception)
QUORVEL_DEFINE_ERROR(EOutOfMemory, EHeapMemoryError)
QUORVEL_DEFINE_ERROR(ERegexError, Exception)
QUORVEL_DEFINE_STREAM_ERROR(EFOpenError, EStreamError)
QUORVEL_DEFINE_STREAM_ERROR(EFCreateError, EStreamError)
QUORVEL_DEFINE_STREAM_ERROR(EFilerError, EStreamError)
QUORVEL_DEFINE_STREAM_ERROR(EReadError, EFilerError)
QUORVEL_DEFINE_STREAM_ERROR(EWriteError, EFilerError)

#undef QUORVEL_DEFINE_ERROR
#undef QUORVEL_DEFINE_STREAM_ERROR

}  // namespace quorvel
