#pragma once

#include <re2/re2.h>

#include <cstdint>

namespace quorvel {

// RE2's options for the patterns of this system: every byte one character,
// so that "[^"]" takes any byte but the quote; no logging; and a budget large
// enough that RE2 does not fall back to its much slower NFA on large
// subjects once its state cache has been refilled too often.
inline RE2::Options ByteOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  options.set_max_mem(std::int64_t{256} << 20);
  return options;
}

}  // namespace quorvel
