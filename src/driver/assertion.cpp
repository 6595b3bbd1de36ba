/*
 * Turns a condition that does not hold into an exception that names the place of the call.
 */
#include "driver/assertion.h"

#include <string>
#include <string_view>

#include "common/raise_site.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  // "src/driver/a.cpp" gives "a.cpp"; a path without a slash is kept whole.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

QUORVEL_RAISER void Assert(bool condition, const char* file, int line) {
  if (condition) return;
  throw EAssertionFailed("Assertion failed (" + std::string(BaseName(file)) + ", line " +
                         std::to_string(line) + ")");
}

}  // namespace quorvel
