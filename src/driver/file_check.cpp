/*
 * Asks stat about a copy of the path, since a string_view may lack the terminator.
 */
#include "driver/file_check.h"

#include <sys/stat.h>

#include <string>

namespace quorvel {

bool IsExistingFile(std::string_view path) {
  const std::string terminated(path);
  struct stat status;
  return stat(terminated.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace quorvel
