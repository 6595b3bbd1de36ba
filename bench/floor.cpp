// floor: the least that any program printing this report must do. Reads the
// input file whole, as the program does, then copies the report that the
// program made beforehand to standard output in write calls of 256 bytes, as
// its output buffer does.
//
//   floor INPUT REPORT

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "quorvel/fileio/file.h"

namespace quorvel {

namespace {

constexpr std::size_t kWriteSize = 256;

// The report, mapped rather than read, so that the floor pays no copy that
// the program does not pay either.
class TMappedFile {
 public:
  explicit TMappedFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
    struct stat status;
    if (fstat(descriptor, &status) == 0) size_ = static_cast<std::size_t>(status.st_size);
    if (size_ > 0)
      data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    close(descriptor);
    if (data_ == MAP_FAILED) throw std::runtime_error("cannot map " + path);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  ~TMappedFile() {
    if (size_ > 0) munmap(data_, size_);
  }

  const char* Data() const { return static_cast<const char*>(data_); }
  std::size_t Size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

void WriteAll(const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error("write failed");
    data += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace

}  // namespace quorvel

int main(int argc, char* argv[]) {
  try {
    if (argc != 3) {
      std::fprintf(stderr, "usage: %s INPUT REPORT\n", argv[0]);
      return 2;
    }
    const std::string input = quorvel::TFile::ReadText(argv[1]);
    const quorvel::TMappedFile report(argv[2]);
    for (std::size_t offset = 0; offset < report.Size(); offset += quorvel::kWriteSize) {
      quorvel::WriteAll(report.Data() + offset,
                        std::min(quorvel::kWriteSize, report.Size() - offset));
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "floor: %s\n", error.what());
    return 1;
  }
}
