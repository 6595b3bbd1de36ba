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

// Encoding reads the fields of a packed record by table: PIECE and
// DISAMBIGUATION are its low 10 bits, CAPTURE and SQUARE the next 8, and
// CHECK its top bits.
constexpr std::uint32_t kHighFields =
    TMoveRecord::FieldMask(groupPiece) | TMoveRecord::FieldMask(groupDisambiguation);
constexpr std::uint32_t kCaptureAndSquare =
    TMoveRecord::FieldMask(groupCapture) | TMoveRecord::FieldMask(groupSquare);
constexpr unsigned kCaptureShift = TMoveRecord::kFields[groupCapture - kFirstGroup].shift;
constexpr unsigned kCheckShift = TMoveRecord::kFields[groupCheck - kFirstGroup].shift;
static_assert(kHighFields == (1u << 10) - 1 && kCaptureAndSquare >> kCaptureShift == 0xFF);
static_assert((kHighFields | kCaptureAndSquare | TMoveRecord::FieldMask(groupPromotion)) <
              1u << kCheckShift);

constexpr std::uint8_t kNoCode = 0xFF;

// The high part of the code by the PIECE and DISAMBIGUATION bits, kNoCode
// for a disambiguation by square; the low part, without the check, by the
// CAPTURE and SQUARE bits.
constexpr auto kHighCodes = [] {
  std::array<std::uint8_t, kHighFields + 1> codes{};
  codes.fill(kNoCode);
  for (unsigned piece = 0; piece < kPieceCodes; ++piece) {
    for (unsigned disambiguation = 0; disambiguation < kShortDisambiguations; ++disambiguation) {
      codes[TMoveRecord::InField(groupPiece, piece) |
            TMoveRecord::InField(groupDisambiguation, disambiguation)] =
          static_cast<std::uint8_t>(piece * kShortDisambiguations + disambiguation);
    }
  }
  return codes;
}();

constexpr auto kLowCodes = [] {
  std::array<std::uint16_t, (kCaptureAndSquare >> kCaptureShift) + 1> codes{};
  for (unsigned capture = 0; capture < kCaptureCodes; ++capture) {
    for (unsigned square = 0; square < kSquareCodes; ++square) {
      codes[(TMoveRecord::InField(groupCapture, capture) |
             TMoveRecord::InField(groupSquare, square)) >>
            kCaptureShift] =
          static_cast<std::uint16_t>((capture * kSquareCodes + square) * kCheckCodes);
    }
  }
  return codes;
}();

}  // namespace

std::optional<std::uint16_t> TMoveCodes::Common(TGroups record) {
  const std::uint32_t packed = TMoveRecord::Packed(record);
  const unsigned high = kHighCodes[packed & kHighFields];
  if (high == kNoCode || (packed & TMoveRecord::FieldMask(groupPromotion)) != 0) {
    return std::nullopt;
  }
  const unsigned low =
      kLowCodes[(packed & kCaptureAndSquare) >> kCaptureShift] + (packed >> kCheckShift);
  return static_cast<std::uint16_t>(high << kLowBits | low);
}

TGroups TMoveCodes::Decode(std::uint16_t code) {
  return TMoveRecord::FromPacked(kHighParts[code >> kLowBits] |
                                 kLowParts[code & ((1u << kLowBits) - 1)]);
}

}  // namespace quorvel
