#include "pgn/move_part.h"

#include <cstring>
#include <new>

#include "pgn/move_codes.h"
#include "pgn/packed_bytes.h"

namespace quorvel {

std::size_t MovePartSize(std::size_t count, std::uint32_t whole) {
  if (whole == kAllWhole) return sizeof(TMovePartHeader) + count * sizeof(TGroups);
  return sizeof(TMovePartHeader) + whole * sizeof(TGroups) + count * sizeof(std::uint16_t);
}

std::size_t MovePartSize(const std::byte* part) {
  const auto header = LoadPacked<TMovePartHeader>(part);
  return MovePartSize(header.count, header.whole);
}

std::size_t MoveCount(const std::byte* part) { return LoadPacked<TMovePartHeader>(part).count; }

TGroups MoveAt(const std::byte* part, std::size_t position) {
  const auto header = LoadPacked<TMovePartHeader>(part);
  const std::byte* whole = part + sizeof header;
  if (header.whole == kAllWhole) return LoadPacked<TGroups>(whole + position * sizeof(TGroups));
  const auto code = LoadPacked<std::uint16_t>(whole + header.whole * sizeof(TGroups) +
                                              position * sizeof(std::uint16_t));
  if (!TMoveCodes::IsEscape(code)) return TMoveCodes::Decode(code);
  return LoadPacked<TGroups>(whole + TMoveCodes::EscapePosition(code) * sizeof(TGroups));
}

void TMovePacker::Pack(std::span<const TGroups> records) {
  if (records.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  records_ = records;
  codes_.clear();
  whole_.clear();
  for (const TGroups record : records) {
    if (const auto code = TMoveCodes::Common(record)) {
      codes_.push_back(*code);
    } else if (whole_.size() < TMoveCodes::kMaxEscapes) {
      codes_.push_back(TMoveCodes::Escape(whole_.size()));
      whole_.push_back(record);
    } else {
      allWhole_ = true;
      return;
    }
  }
  allWhole_ = false;
}

std::size_t TMovePacker::Size() const { return MovePartSize(records_.size(), Whole()); }

void TMovePacker::Write(std::byte* at) const {
  at = StorePacked(at, TMovePartHeader{static_cast<std::uint32_t>(records_.size()), Whole()});
  const std::span<const TGroups> whole = allWhole_ ? records_ : std::span<const TGroups>(whole_);
  // memcpy must not be handed the null data of an empty vector.
  if (!whole.empty()) std::memcpy(at, whole.data(), whole.size_bytes());
  if (!allWhole_ && !codes_.empty()) {
    std::memcpy(at + whole.size_bytes(), codes_.data(), codes_.size() * sizeof(std::uint16_t));
  }
}

std::uint32_t TMovePacker::Whole() const {
  return allWhole_ ? kAllWhole : static_cast<std::uint32_t>(whole_.size());
}

}  // namespace quorvel
