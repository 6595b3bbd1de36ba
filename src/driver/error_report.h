#pragma once

#include "quorvel/common/exceptions.h"

namespace quorvel {

// Writes the report of an error that ends the run to standard error:
//
//   An unhandled exception occurred at $<address>:
//   <class name>: <message>
//     $<address of the raising operation>
//     $<address of a caller>   (at most 16 of these)
//   <empty line>
//
// Addresses are 16 upper-case hexadecimal digits, each the offset into the
// program or shared library that holds it, so that `addr2line -e quorvel`
// names the program's own functions. Allocates nothing, since it may report
// running out of memory; a failure to write is ignored.
void WriteErrorReport(const Exception& error) noexcept;

}  // namespace quorvel
