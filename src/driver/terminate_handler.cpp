#include "driver/terminate_handler.h"

#include <cstdlib>
#include <exception>

#include "driver/error_report.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

std::terminate_handler previousHandler = nullptr;
int outOfMemoryStatus = 0;

// Standard output needs no hand-over here: the report allocates nothing, so
// memory can only run out before its first byte is buffered. EOutOfMemory
// allocates nothing either; its message fits in the string's own storage.
[[noreturn]] void Terminate() {
  if (std::current_exception() == nullptr) {
    WriteErrorReport(EOutOfMemory("Out of memory"));
    std::_Exit(outOfMemoryStatus);
  }
  if (previousHandler != nullptr) previousHandler();
  std::abort();
}

}  // namespace

void ReportTerminateAsOutOfMemory(int exitStatus) {
  outOfMemoryStatus = exitStatus;
  previousHandler = std::set_terminate(Terminate);
}

}  // namespace quorvel
