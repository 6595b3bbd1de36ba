#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "object.h"

namespace quorvel {

// Root of all errors. Every error carries a message and remembers where it was
// raised: the code address of the raising operation and the callers above it,
// so that the program's outermost handler can report them. The raising
// operation is the function that called the raise helper, or that raised the
// error itself: the constructors of the error classes and the helpers that
// raise them are left out.
class QUORVEL_API Exception : public TObject, public std::exception {
 public:
  // The raising operation and at most this many callers are remembered.
  static constexpr std::size_t kMaxCallerFrames = 16;

  explicit Exception(std::string message);
  // An error whose raising operation was found before it was made, such as
  // the caller of a failed allocation: `frames` holds it first, then its
  // callers; those past kMaxCallerFrames + 1 are left out.
  Exception(std::string message, std::span<void* const> frames);

  std::string_view ClassName() const override { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

  // The raising operation first, then its callers, innermost first.
  std::span<void* const> Frames() const { return {frames_.data(), frameCount_}; }

 private:
  std::string message_;
  std::array<void*, kMaxCallerFrames + 1> frames_{};
  std::size_t frameCount_ = 0;
};

// Declares an error class that adds nothing to its base but its own name.
// Its constructors are defined in the library, never inline, so that the
// raise site's own code holds the call to them.
#define QUORVEL_DECLARE_ERROR(Name, Base)                         \
  class QUORVEL_API Name : public Base {                          \
   public:                                                        \
    explicit Name(std::string message);                           \
    Name(std::string message, std::span<void* const> frames);     \
    std::string_view ClassName() const override { return #Name; } \
  }
#define QUORVEL_DECLARE_STREAM_ERROR(Name, Base)                  \
  class QUORVEL_API Name : public Base {                          \
   public:                                                        \
    Name(std::string message, int errorCode);                     \
    std::string_view ClassName() const override { return #Name; } \
  }

QUORVEL_DECLARE_ERROR(EAssertionFailed, Exception);
QUORVEL_DECLARE_ERROR(EStringListError, Exception);
QUORVEL_DECLARE_ERROR(EListError, Exception);
QUORVEL_DECLARE_ERROR(EHeapMemoryError, Exception);
QUORVEL_DECLARE_ERROR(EOutOfMemory, EHeapMemoryError);

// A file operation failed; carries the system error number behind it, or 0
// when the system reported none (a file that ended before its size).
class QUORVEL_API EStreamError : public Exception {
 public:
  EStreamError(std::string message, int errorCode);

  std::string_view ClassName() const override { return "EStreamError"; }
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

QUORVEL_DECLARE_STREAM_ERROR(EFOpenError, EStreamError);
QUORVEL_DECLARE_STREAM_ERROR(EFCreateError, EStreamError);
QUORVEL_DECLARE_STREAM_ERROR(EFilerError, EStreamError);
QUORVEL_DECLARE_STREAM_ERROR(EReadError, EFilerError);
QUORVEL_DECLARE_STREAM_ERROR(EWriteError, EFilerError);
// Raised by the regular-expression matchers, for example on an empty subject.
QUORVEL_DECLARE_ERROR(ERegexError, Exception);

#undef QUORVEL_DECLARE_ERROR
#undef QUORVEL_DECLARE_STREAM_ERROR

// An input or output operation failed; carries the I/O error code.
class QUORVEL_API EInOutError : public Exception {
 public:
  EInOutError(std::string message, int errorCode);

  std::string_view ClassName() const override { return "EInOutError"; }
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

}  // namespace quorvel
