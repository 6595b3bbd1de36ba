#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// The corpora the benchmarks run on. Each is handed out in pieces to a sink,
// so that one of gigabytes need not be held in memory to be written.
using TCorpusSink = std::function<void(std::string_view)>;

// Made-up games (TGameGenerator, fixed seed) up to `size` bytes: as many
// whole games as fit.
void GenerateCorpus(std::size_t size, const TCorpusSink& sink);

// The game texts that the game search finds in the files *.pgn of `folder`,
// in the order of their names, one after another with a blank line between
// them, repeated up to `size` bytes: as many whole games as fit. Raises
// std::runtime_error when the folder holds no game.
void RealCorpus(const std::string& folder, std::size_t size, const TCorpusSink& sink);

// The files *.pgn of `folder` and of the folders in it, whole, in the order
// of their paths, each followed by a blank line, repeated up to `size`
// bytes: as many whole files as fit. Their comments, variations, CR-LF line
// ends and Latin-1 bytes included: the standard notation's corpus. Raises
// std::runtime_error when the folder holds no such file.
void MixedCorpus(const std::string& folder, std::size_t size, const TCorpusSink& sink);

// The whole corpus in one string.
std::string CorpusText(const std::function<void(const TCorpusSink&)>& build);

// A byte count written as a number with an optional suffix K, M or G for
// 2^10, 2^20 or 2^30, such as 100M or 2.5G. Raises std::invalid_argument.
std::size_t ParseSize(std::string_view text);

}  // namespace quorvel
