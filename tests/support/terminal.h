#pragma once

#include <string>

#include "fileio/file_descriptor.h"

namespace quorvel {

// A pseudo-terminal in raw mode, so that bytes pass it unchanged. Its slave
// side, at `path`, is the terminal that a program writes to; the test reads
// the master side. Reading the master ends (with EIO) once every descriptor
// of the slave side is closed, `slave` included.
struct TTerminal {
  TFileDescriptor master;
  TFileDescriptor slave;
  std::string path;
};

// Raises std::runtime_error when no pseudo-terminal can be had.
TTerminal OpenTerminal();

}  // namespace quorvel
