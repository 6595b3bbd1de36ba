#include "common/raise_site.h"

#include <dlfcn.h>
#include <unwind.h>

#include <cstdint>

// Set by the linker around the section of the raisers of this module; hidden,
// so that a program and a shared library each see their own.
extern "C" __attribute__((visibility("hidden"))) const char __start_quorvel_raisers[];
extern "C" __attribute__((visibility("hidden"))) const char __stop_quorvel_raisers[];

namespace quorvel {

namespace {

bool IsRaiser(std::uintptr_t address) {
  return address >= reinterpret_cast<std::uintptr_t>(__start_quorvel_raisers) &&
         address < reinterpret_cast<std::uintptr_t>(__stop_quorvel_raisers);
}

// The module that holds `address`; null where none is known.
const void* ModuleOf(std::uintptr_t address) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0) return nullptr;
  return info.dli_fbase;
}

struct TWalk {
  std::span<void*> frames;
  TRaiseSite site;
  const void* ownModule = nullptr;
  std::size_t count = 0;
  bool begun = false;
};

_Unwind_Reason_Code Visit(_Unwind_Context* context, void* data) {
  TWalk& walk = *static_cast<TWalk*>(data);
  int beforeInstruction = 0;
  std::uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
  // The walk ends with a frame of address 0 above the program's entry.
  if (address == 0 || walk.count == walk.frames.size()) return _URC_END_OF_STACK;
  // A return address lies after the call, which may be the last
  // instruction of its function when the callee never returns: then it
  // names the next function. One byte back lies inside the call.
  if (beforeInstruction == 0) --address;
  if (!walk.begun) {
    if (IsRaiser(address)) return _URC_NO_REASON;
    if (walk.site == TRaiseSite::ownCaller && ModuleOf(address) != walk.ownModule) {
      return _URC_NO_REASON;
    }
    walk.begun = true;
  }
  walk.frames[walk.count++] = reinterpret_cast<void*>(address);
  return _URC_NO_REASON;
}

}  // namespace

// Walked by the unwinder that exceptions use anyway. glibc's backtrace would
// load it with dlopen on its first call, which needs memory that may just
// have run out.
std::size_t TakeFrames(std::span<void*> frames, TRaiseSite site) noexcept {
  TWalk walk{frames, site};
  if (site == TRaiseSite::ownCaller) {
    walk.ownModule = ModuleOf(reinterpret_cast<std::uintptr_t>(&TakeFrames));
  }
  _Unwind_Backtrace(Visit, &walk);
  return walk.count;
}

}  // namespace quorvel
