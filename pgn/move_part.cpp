/*
 * Packs one game's move records into a run of bytes and reads single records back from it. Pack
 * splits the records into two-byte codes and records kept whole, Size gives the room they take,
 * and Write copies them out, so Pack comes first. The readers need only the bytes: the header's
 * top bit tells them which of two layouts follows.
 */
#include "pgn/move_part.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pgn/move_codes.h"
#include "pgn/packed_bytes.h"

namespace quorvel {

namespace {

// The header: the record count, with the top bit set when every record is
// kept whole.
constexpr std::uint32_t kAllWhole = std::uint32_t{1} << 31;
constexpr std::size_t kMaxCount = kAllWhole - 1;
constexpr std::size_t kHeaderSize = sizeof(std::uint32_t);

constexpr std::size_t AlignUp(std::size_t size) {
  return (size + kMovePartAlignment - 1) / kMovePartAlignment * kMovePartAlignment;
}

// Where the records kept whole start, in a part with codes.
constexpr std::size_t WholeOffset(std::size_t count) {
  // Three codes end at byte 4 + 3 * 2 = 10, so the whole records start at 12, the next multiple of
  // 4.
  return AlignUp(kHeaderSize + count * sizeof(std::uint16_t));
}

const std::byte* Codes(const std::byte* part) { return part + kHeaderSize; }

std::uint16_t CodeAt(const std::byte* part, std::size_t position) {
  return LoadPacked<std::uint16_t>(Codes(part) + position * sizeof(std::uint16_t));
}

}  // namespace

std::size_t MovePartSize(const std::byte* part) {
  const auto header = LoadPacked<std::uint32_t>(part);
  const std::size_t count = header & ~kAllWhole;
  if ((header & kAllWhole) != 0) return kHeaderSize + count * sizeof(TGroups);
  // The header does not hold the number of whole records. Escapes count up from position 0, so the
  // highest one plus 1 is that number, at the cost of a walk over the codes.
  std::size_t whole = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const std::uint16_t code = CodeAt(part, position);
    if (TMoveCodes::IsEscape(code)) whole = std::max(whole, TMoveCodes::EscapePosition(code) + 1);
  }
  return WholeOffset(count) + whole * sizeof(TGroups);
}

std::size_t MoveCount(const std::byte* part) {
  return LoadPacked<std::uint32_t>(part) & ~kAllWhole;
}

TGroups MoveAt(const std::byte* part, std::size_t position) {
  const auto header = LoadPacked<std::uint32_t>(part);
  if ((header & kAllWhole) != 0) {
    return LoadPacked<TGroups>(part + kHeaderSize + position * sizeof(TGroups));
  }
  const std::uint16_t code = CodeAt(part, position);
  if (!TMoveCodes::IsEscape(code)) return TMoveCodes::Decode(code);
  // No top bit here: the header is the count.
  return LoadPacked<TGroups>(part + WholeOffset(header) +
                             TMoveCodes::EscapePosition(code) * sizeof(TGroups));
}

void TMovePacker::Pack(std::span<const TGroups> records) {
  // A larger count would spill into the header's top bit and be read as the flag.
  if (records.size() > kMaxCount) throw std::bad_alloc();
  records_ = records;
  // Sized first and written through a pointer: this runs for every move.
  codes_.resize(records.size());
  whole_.clear();
  std::uint16_t* code = codes_.data();
  for (const TGroups record : records) {
    if (const std::uint32_t common = TMoveCodes::Common(record); common != TMoveCodes::kNotCommon)
        [[likely]] {
      *code++ = static_cast<std::uint16_t>(common);
    } else if (whole_.size() < TMoveCodes::kMaxEscapes) {
      *code++ = TMoveCodes::Escape(whole_.size());
      // The escape took the size before this push, which is the index the record gets here.
      whole_.push_back(record);
    } else {
      // The 4609th uncommon record finds no escape left (65536 - 119 * 512 = 4608). The
      // half-filled buffers are then ignored, as Size and Write use records_ alone.
      allWhole_ = true;
      return;
    }
  }
  allWhole_ = false;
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
  // Padding between the codes and the whole records is left unwritten.
  if (!whole_.empty()) {
    std::memcpy(at + WholeOffset(count), whole_.data(), whole_.size() * sizeof(TGroups));
  }
}

}  // namespace quorvel
