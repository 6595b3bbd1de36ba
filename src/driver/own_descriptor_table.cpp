#include "driver/own_descriptor_table.h"

#include <sched.h>

namespace quorvel {

void TakeOwnDescriptorTable() noexcept {
  // Nothing depends on it but the speed, so a failure (ENOMEM) is no error.
  static_cast<void>(unshare(CLONE_FILES));
}

}  // namespace quorvel
