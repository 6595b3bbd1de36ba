// corpus_builder: writes a benchmark corpus to a file.
//
//   corpus_builder SIZE PATH                made-up games, SIZE bytes at most
//   corpus_builder --real FOLDER SIZE PATH  the games of FOLDER/*.pgn, repeated
//   corpus_builder --mixed FOLDER SIZE PATH the files *.pgn under FOLDER, whole,
//                                           repeated
//
// SIZE takes the suffixes K, M and G (powers of 1024), as in 100M or 2.5G.

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/corpus.h"

namespace quorvel {

namespace {

class TCorpusFile {
 public:
  explicit TCorpusFile(const std::string& path) : path_(path), file_(path, std::ios::binary) {
    Check();
  }

  void Write(std::string_view piece) {
    file_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    Check();
  }

  void Close() {
    file_.close();
    Check();
  }

 private:
  void Check() const {
    if (!file_) throw std::runtime_error("cannot write " + path_);
  }

  std::string path_;
  std::ofstream file_;
};

}  // namespace

}  // namespace quorvel

int main(int argc, char* argv[]) {
  try {
    const bool real = argc == 5 && std::string_view(argv[1]) == "--real";
    const bool mixed = argc == 5 && std::string_view(argv[1]) == "--mixed";
    if (!real && !mixed && argc != 3) {
      std::fprintf(stderr, "usage: %s SIZE PATH | %s --real|--mixed FOLDER SIZE PATH\n", argv[0],
                   argv[0]);
      return 2;
    }
    quorvel::TCorpusFile file(argv[argc - 1]);
    const quorvel::TCorpusSink sink = [&file](std::string_view piece) { file.Write(piece); };
    const std::size_t size = quorvel::ParseSize(argv[argc - 2]);
    if (real) {
      quorvel::RealCorpus(argv[2], size, sink);
    } else if (mixed) {
      quorvel::MixedCorpus(argv[2], size, sink);
    } else {
      quorvel::GenerateCorpus(size, sink);
    }
    file.Close();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corpus_builder: %s\n", error.what());
    return 1;
  }
}
