#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

// A fresh folder, removed with everything in it when the test ends.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // The path of `name` in the folder; of the folder itself, with a slash
  // after it, for an empty name.
  std::string Path(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace quorvel
