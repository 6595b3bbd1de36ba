/*
 * Opens both sides of a pseudo-terminal and sets it to raw mode.
 */
#include "support/terminal.h"

#include <fcntl.h>
#include <termios.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace quorvel {

TTerminal OpenTerminal() {
  TFileDescriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  // The slave side has to be granted and unlocked before it can be opened.
  if (!master.IsOpen() || grantpt(master.Get()) != 0 || unlockpt(master.Get()) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  std::string path = ptsname(master.Get());
  TFileDescriptor slave(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode;
  if (!slave.IsOpen() || tcgetattr(slave.Get(), &mode) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // Without raw mode, output processing could turn "\n" into "\r\n".
  cfmakeraw(&mode);
  tcsetattr(slave.Get(), TCSANOW, &mode);
  return {std::move(master), std::move(slave), std::move(path)};
}

}  // namespace quorvel
