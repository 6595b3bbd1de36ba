#pragma once

namespace quorvel {

// Makes std::terminate without an exception in flight end the run as
// running out of memory does: the error report of EOutOfMemory "Out of
// memory" on standard error and `exitStatus`. The runtime terminates that
// way when it cannot allocate the exception that it is to throw, which
// happens when memory was already so short at start that its emergency pool
// for exceptions could not be set aside. Any other terminate goes on to the
// handler installed before.
void ReportTerminateAsOutOfMemory(int exitStatus);

}  // namespace quorvel
