#include "driver/error_report.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

namespace {

// `address` as an offset into the program or library that holds it, the
// form that `addr2line -e MODULE` takes: the absolute address of a program
// built position-independent changes from run to run. The load bias (l_addr)
// is 0 for a module linked at a fixed address, which then keeps its own.
std::uintptr_t ModuleOffset(const void* address) {
  const auto absolute = reinterpret_cast<std::uintptr_t>(address);
  Dl_info info;
  link_map* module = nullptr;
  if (address == nullptr ||
      dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
      module == nullptr) {
    return absolute;
  }
  return absolute - module->l_addr;
}

// Collects the report in a buffer on the stack, so that a report of usual
// length reaches standard error in one write call and stays together.
class TErrorStream {
 public:
  TErrorStream() = default;
  TErrorStream(const TErrorStream&) = delete;
  TErrorStream& operator=(const TErrorStream&) = delete;
  ~TErrorStream() { Flush(); }

  void Write(std::string_view text) {
    while (!text.empty()) {
      if (used_ == bytes_.size()) Flush();
      const std::size_t count = std::min(text.size(), bytes_.size() - used_);
      std::memcpy(bytes_.data() + used_, text.data(), count);
      used_ += count;
      text.remove_prefix(count);
    }
  }

  void WriteAddress(const void* address) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::array<char, 16> hex;
    auto value = ModuleOffset(address);
    for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit, value >>= 4) {
      *digit = kDigits[value & 0xF];
    }
    Write("$");
    Write(std::string_view(hex.data(), hex.size()));
  }

  void Flush() {
    const char* next = bytes_.data();
    while (used_ > 0) {
      const ssize_t written = write(STDERR_FILENO, next, used_);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      next += written;
      used_ -= static_cast<std::size_t>(written);
    }
    used_ = 0;
  }

 private:
  std::array<char, 512> bytes_;
  std::size_t used_ = 0;
};

}  // namespace

void WriteErrorReport(const Exception& error) noexcept {
  const auto frames = error.Frames();
  TErrorStream report;
  report.Write("An unhandled exception occurred at ");
  report.WriteAddress(frames.empty() ? nullptr : frames.front());
  report.Write(":\n");
  report.Write(error.ClassName());
  report.Write(": ");
  report.Write(error.Message());
  report.Write("\n");
  for (const void* frame : frames) {
    report.Write("  ");
    report.WriteAddress(frame);
    report.Write("\n");
  }
  report.Write("\n");
}

}  // namespace quorvel
