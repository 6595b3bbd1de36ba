#pragma once

#include <string>

namespace quorvel {

// The text that error messages give for the system error number
// `errorNumber`: the kernel's own description for 0 to 124, and
// "Unknown Error (N)" for any other number and for the two numbers in that
// range that only alias another one (41 and 58).
std::string ErrorText(int errorNumber);

}  // namespace quorvel
