#include "pgn/move_codes.h"

#include <array>

#include "pgn/move_record.h"

namespace quorvel {

namespace {

// Disambiguation codes up to 16 are the empty one, the files and the ranks.
constexpr unsigned kShortDisambiguations = 17;
constexpr unsigned kPieceCodes = TMoveRecord::kCodeCounts[groupPiece - kFirstGroup];
constexpr unsigned kCaptureCodes = TMoveRecord::kCodeCounts[groupCapture - kFirstGroup];
constexpr unsigned kSquareCodes = TMoveRecord::kCodeCounts[groupSquare - kFirstGroup];
constexpr unsigned kCheckCodes = TMoveRecord::kCodeCounts[groupCheck - kFirstGroup];
static_assert(kPieceCodes * kShortDisambiguations == TMoveCodes::kHighCount);
static_assert(kCaptureCodes * kSquareCodes * kCheckCodes <= 1u << TMoveCodes::kLowBits);

// The packed PIECE and DISAMBIGUATION of each high part, and the packed
// CAPTURE, SQUARE and CHECK of each low part.
constexpr auto kHighParts = [] {
  std::array<std::uint32_t, TMoveCodes::kHighCount> parts{};
  for (unsigned piece = 0; piece < kPieceCodes; ++piece) {
    for (unsigned disambiguation = 0; disambiguation < kShortDisambiguations; ++disambiguation) {
      parts[piece * kShortDisambiguations + disambiguation] =
          TMoveRecord::InField(groupPiece, piece) |
          TMoveRecord::InField(groupDisambiguation, disambiguation);
    }
  }
  return parts;
}();

constexpr auto kLowParts = [] {
  std::array<std::uint32_t, 1u << TMoveCodes::kLowBits> parts{};
  for (unsigned capture = 0; capture < kCaptureCodes; ++capture) {
    for (unsigned square = 0; square < kSquareCodes; ++square) {
      for (unsigned check = 0; check < kCheckCodes; ++check) {
        parts[(capture * kSquareCodes + square) * kCheckCodes + check] =
            TMoveRecord::InField(groupCapture, capture) |
            TMoveRecord::InField(groupSquare, square) | TMoveRecord::InField(groupCheck, check);
      }
    }
  }
  return parts;
}();

}  // namespace

std::optional<std::uint16_t> TMoveCodes::Common(TGroups record) {
  const std::uint32_t packed = TMoveRecord::Packed(record);
  const unsigned disambiguation = TMoveRecord::FieldCode(packed, groupDisambiguation);
  if (disambiguation >= kShortDisambiguations ||
      TMoveRecord::FieldCode(packed, groupPromotion) != 0) {
    return std::nullopt;
  }
  const unsigned high =
      TMoveRecord::FieldCode(packed, groupPiece) * kShortDisambiguations + disambiguation;
  const unsigned low = (TMoveRecord::FieldCode(packed, groupCapture) * kSquareCodes +
                        TMoveRecord::FieldCode(packed, groupSquare)) *
                           kCheckCodes +
                       TMoveRecord::FieldCode(packed, groupCheck);
  return static_cast<std::uint16_t>(high << kLowBits | low);
}

TGroups TMoveCodes::Decode(std::uint16_t code) {
  return TMoveRecord::FromPacked(kHighParts[code >> kLowBits] |
                                 kLowParts[code & ((1u << kLowBits) - 1)]);
}

}  // namespace quorvel
