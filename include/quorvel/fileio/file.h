#pragma once

#include <string>
#include <string_view>

#include "../common/object.h"

namespace quorvel {

// Module IOUtils: moves a whole file to or from a byte string in one call.
// Contents are copied byte for byte, with no conversion of any kind. While a
// file is open it is held under an exclusive advisory lock (flock); a file
// that another process holds locked cannot be opened. The errors raised
// carry the system error number as ErrorCode(), 0 for a file that ends
// before its size.
class QUORVEL_API TFile : public TObject {
 public:
  TFile() = delete;

  // The whole contents of the file at `path`: as many bytes as its size, or,
  // for a pipe, a FIFO or a socket, every byte until it ends. A device is
  // read by its size too, so /dev/zero gives the empty string. Raises
  // EFOpenError when the file cannot be opened (missing, a directory, no
  // permission, locked) and EReadError when fewer bytes than its size can be
  // read.
  static std::string ReadText(std::string_view path);

  // Makes the file at `path` hold exactly `contents`, creating it with the
  // permission bits 0666 (before the umask) when missing. The file is
  // written in place, through symbolic links, not replaced: other processes'
  // locks on it keep their meaning. A file that is not regular (a device, a
  // pipe, a terminal) takes the bytes and is never cut; a FIFO, once a
  // reader has opened it. Raises EFCreateError when the file cannot be
  // created or is locked, and EWriteError when not all bytes can be written;
  // contents that would pass the file-size limit, and, where the file system
  // can set the room aside beforehand, contents that do not fit, are refused
  // with the old contents untouched.
  static void WriteText(std::string_view path, std::string_view contents);

  // Adds `contents` at the end of the file at `path`, or creates it as
  // WriteText does when there is none; bytes that other processes append at
  // the same time are kept, and a failed append never removes any. Raises
  // EFOpenError when an existing file cannot be opened, EFCreateError when a
  // missing one cannot be created, and EWriteError when not all bytes can be
  // written. Where that is known beforehand, the append is refused with
  // nothing written: when the end plus `contents` would pass the process's
  // file-size limit (RLIMIT_FSIZE; error number EFBIG, and no SIGXFSZ), or
  // when the file system refuses to set the room aside (fallocate; ENOSPC).
  // Where it cannot set room aside (ext2, for one), or where another
  // process appends between that decision and the write, a write that fails
  // part way leaves the bytes it wrote at the end, a torn append: cutting
  // them off again would cut off what others appended after them.
  static void AppendText(std::string_view path, std::string_view contents);
};

}  // namespace quorvel
