#pragma once

#include <string_view>

#include "support/run_program.h"

namespace quorvel {

// Expects the run to have ended with the program's error status and an
// error report on standard error with `errorLine` (the class name, ": " and
// the message), laid out as the program writes it: the address, the error,
// the same address again and at most 16 callers, an empty line.
void ExpectErrorReport(const TRunResult& result, std::string_view errorLine);

}  // namespace quorvel
