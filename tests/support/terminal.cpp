#include "support/terminal.h"

#include <fcntl.h>
#include <termios.h>

#include <cstdlib>
#include <stdexcept>

namespace quorvel {

TTerminal OpenTerminal() {
  TTerminal terminal;
  terminal.master = TDescriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  const int master = terminal.master.Get();
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  terminal.path = ptsname(master);
  terminal.slave = TDescriptor(open(terminal.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios mode;
  if (terminal.slave.Get() < 0 || tcgetattr(terminal.slave.Get(), &mode) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  cfmakeraw(&mode);
  tcsetattr(terminal.slave.Get(), TCSANOW, &mode);
  return terminal;
}

}  // namespace quorvel
