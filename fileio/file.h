#pragma once

#include <string>
#include <string_view>

#include "common/object.h"

namespace quorvel {

// Module IOUtils: moves a whole file to or from a byte string in one call.
// Contents are copied byte for byte, with no conversion of any kind. While a
// file is open it is held under an exclusive advisory lock (flock); a file
// that another process holds locked cannot be opened.
class TFile : public TObject {
 public:
  TFile() = delete;

  // The whole contents of the file at `path`; a pipe or a device is read
  // until it ends. Raises EFOpenError when the
  // file cannot be opened (missing, a directory, no permission, locked) and
  // EReadError when fewer bytes than its size can be read.
  static std::string ReadText(std::string_view path);

  // Makes the file at `path` hold exactly `contents`, creating it with the
  // permission bits 0666 (before the umask) when missing. Raises
  // EFCreateError when it cannot be created or is locked, leaving a locked
  // file as it was, and EWriteError when not all bytes can be written.
  static void WriteText(std::string_view path, std::string_view contents);

  // Adds `contents` at the end of the file at `path`, or creates it as
  // WriteText does when there is none. Raises EFOpenError when an existing
  // file cannot be opened, and EWriteError as WriteText does.
  static void AppendText(std::string_view path, std::string_view contents);
};

}  // namespace quorvel
