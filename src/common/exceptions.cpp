#include "quorvel/common/exceptions.h"

#include <unwind.h>

#include <cstdint>
#include <utility>

namespace quorvel {

Exception::Exception(std::string message) : message_(std::move(message)) {
  // Walked by the unwinder that exceptions use anyway. glibc's backtrace
  // would load it with dlopen on its first call, which needs memory that may
  // just have run out.
  struct TWalk {
    Exception& error;
    bool ownFrameSeen;  // the first frame is this constructor itself
  } walk{*this, false};
  _Unwind_Backtrace(
      [](_Unwind_Context* context, void* data) {
        TWalk& walk = *static_cast<TWalk*>(data);
        const auto address = reinterpret_cast<void*>(_Unwind_GetIP(context));
        // The walk ends with a frame of address 0 above the program's entry.
        if (address == nullptr || walk.error.frameCount_ == walk.error.frames_.size()) {
          return _URC_END_OF_STACK;
        }
        if (std::exchange(walk.ownFrameSeen, true)) {
          walk.error.frames_[walk.error.frameCount_++] = address;
        }
        return _URC_NO_REASON;
      },
      &walk);
}

}  // namespace quorvel
