#pragma once

#include <new>

#include "quorvel/common/exceptions.h"

namespace quorvel {

// Makes every failed allocation through operator new remember its caller
// and the callers above it (TAllocationFailure). The error is still
// std::bad_alloc, as the callers of operator new expect.
void RememberWhereAllocationsFail();

// The error that the report gives for `failure`: EOutOfMemory "Out of
// memory", raised where the allocation failed when that was remembered, else
// by the caller.
EOutOfMemory OutOfMemory(const std::bad_alloc& failure);

}  // namespace quorvel
