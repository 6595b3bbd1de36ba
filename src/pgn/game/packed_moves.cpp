#include "pgn/game/packed_moves.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pgn/game/move_codes.h"
#include "pgn/game/move_codes_wide.h"
#include "pgn/game/packed_bytes.h"

namespace quorvel {

namespace {

// The header: the record count, with the top bit set when every record is
// kept whole.
constexpr std::uint32_t kAllWhole = std::uint32_t{1} << 31;
constexpr std::size_t kMaxCount = kAllWhole - 1;
constexpr std::size_t kHeaderSize = sizeof(std::uint32_t);

// Where the records kept whole start, in a packed form with codes.
constexpr std::size_t WholeOffset(std::size_t count) {
  return AlignUp(kHeaderSize + count * sizeof(std::uint16_t), kPackedMovesAlignment);
}

const std::byte* Codes(const std::byte* packed) { return packed + kHeaderSize; }

std::uint16_t CodeAt(const std::byte* packed, std::size_t position) {
  return LoadPacked<std::uint16_t>(Codes(packed) + position * sizeof(std::uint16_t));
}

}  // namespace

std::size_t PackedMovesSize(const std::byte* packed) {
  const auto header = LoadPacked<std::uint32_t>(packed);
  const std::size_t count = header & ~kAllWhole;
  if ((header & kAllWhole) != 0) return kHeaderSize + count * sizeof(TGroups);
  std::size_t whole = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const std::uint16_t code = CodeAt(packed, position);
    if (TMoveCodes::IsEscape(code)) whole = std::max(whole, TMoveCodes::EscapePosition(code) + 1);
  }
  return WholeOffset(count) + whole * sizeof(TGroups);
}

std::size_t MoveCount(const std::byte* packed) {
  return LoadPacked<std::uint32_t>(packed) & ~kAllWhole;
}

TGroups MoveAt(const std::byte* packed, std::size_t position) {
  const auto header = LoadPacked<std::uint32_t>(packed);
  if ((header & kAllWhole) != 0) {
    return LoadPacked<TGroups>(packed + kHeaderSize + position * sizeof(TGroups));
  }
  const std::uint16_t code = CodeAt(packed, position);
  if (!TMoveCodes::IsEscape(code)) return TMoveCodes::Decode(code);
  // No top bit here: the header is the count.
  return LoadPacked<TGroups>(packed + WholeOffset(header) +
                             TMoveCodes::EscapePosition(code) * sizeof(TGroups));
}

std::size_t CommonMovesSize(std::size_t count) {
  if (count > kMaxCount) throw std::bad_alloc();
  return WholeOffset(count);
}

bool WriteCommonMoves(std::span<const TGroups> records, std::byte* at) {
  std::byte* const codes = StorePacked(at, static_cast<std::uint32_t>(records.size()));
  return !CodeMoves(records, reinterpret_cast<std::uint16_t*>(codes));
}

void TMovePacker::Pack(std::span<const TGroups> records) {
  if (records.size() > kMaxCount) throw std::bad_alloc();
  records_ = records;
  whole_.clear();
  allWhole_ = false;
  // This runs for every move, so mostly in one pass over all the records,
  // and only in a game with records outside the common form in a second one
  // that puts in their escapes.
  codes_.resize(records.size());
  std::uint16_t* codes = codes_.data();
  if (!CodeMoves(records, codes)) return;
  for (std::size_t i = NextUncommon(records, 0); i < records.size();
       i = NextUncommon(records, i + 1)) {
    if (whole_.size() == TMoveCodes::kMaxEscapes) {
      allWhole_ = true;
      return;
    }
    codes[i] = TMoveCodes::Escape(whole_.size());
    whole_.push_back(records[i]);
  }
}

std::size_t TMovePacker::Size() const {
  if (allWhole_) return kHeaderSize + records_.size_bytes();
  return WholeOffset(records_.size()) + whole_.size() * sizeof(TGroups);
}

void TMovePacker::Write(std::byte* at) const {
  const auto count = static_cast<std::uint32_t>(records_.size());
  // memcpy must not be handed the null data of an empty vector.
  if (allWhole_) {
    std::byte* records = StorePacked(at, count | kAllWhole);
    if (!records_.empty()) std::memcpy(records, records_.data(), records_.size_bytes());
    return;
  }
  std::byte* codes = StorePacked(at, count);
  if (!codes_.empty()) std::memcpy(codes, codes_.data(), codes_.size() * sizeof(std::uint16_t));
  if (!whole_.empty()) {
    std::memcpy(at + WholeOffset(count), whole_.data(), whole_.size() * sizeof(TGroups));
  }
}

}  // namespace quorvel
