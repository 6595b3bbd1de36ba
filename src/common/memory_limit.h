#pragma once

namespace quorvel {

// Whether the process runs under a limit on its address space or its data
// segment (`ulimit -v`, `ulimit -d`), where every byte that it reserves
// counts, used or not.
bool MemoryLimited() noexcept;

}  // namespace quorvel
