#include "driver/out_of_memory.h"

#include "common/allocation_failure.h"

namespace quorvel {

// operator new calls the handler when it finds no memory; what it raises
// leaves operator new, or is caught by its nothrow form.
void RememberWhereAllocationsFail() { std::set_new_handler(RaiseAllocationFailure); }

EOutOfMemory OutOfMemory(const std::bad_alloc& failure) {
  if (const auto* remembered = dynamic_cast<const TAllocationFailure*>(&failure)) {
    return EOutOfMemory("Out of memory", remembered->Frames());
  }
  return EOutOfMemory("Out of memory");
}

}  // namespace quorvel
