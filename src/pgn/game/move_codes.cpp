#include "pgn/game/move_codes.h"

#include <array>

namespace quorvel {

namespace {

using C = TMoveCodes;

// What the argument of the header takes of the field layout.
static_assert(C::kHighFields == (1u << 10) - 1 && C::kCaptureShift == 10 &&
              C::kCaptureAndSquare >> C::kCaptureShift == 0xFF);
static_assert((C::kHighFields | C::kCaptureAndSquare | TMoveRecord::FieldMask(groupPromotion)) <
              1u << C::kCheckShift);
// The largest PIECE and DISAMBIGUATION bits of the common form: K and "8"
// (code 16) stand below the count.
static_assert((TMoveRecord::InField(groupPiece, 6) |
               TMoveRecord::InField(groupDisambiguation, 16)) < C::kHighCount);
static_assert(TMoveRecord::InField(groupDisambiguation, 17) >= C::kHighCount);
// The largest CAPTURE and SQUARE bits, a capture on the last code of the
// square, with the largest check.
constexpr std::uint32_t kLargestCaptureAndSquare =
    (TMoveRecord::InField(groupCapture, 1) | TMoveRecord::InField(groupSquare, 66)) >>
    C::kCaptureShift;
static_assert(kLargestCaptureAndSquare * C::kCheckCodes + C::kCheckCodes - 1 < C::kLowCount);

// The CAPTURE, SQUARE and CHECK bits of each low part.
constexpr auto kLowParts = [] {
  std::array<std::uint32_t, C::kLowCount> parts{};
  for (std::uint32_t low = 0; low < C::kLowCount; ++low) {
    parts[low] = (low / C::kCheckCodes) << C::kCaptureShift | (low % C::kCheckCodes)
                                                                  << C::kCheckShift;
  }
  return parts;
}();

}  // namespace

TGroups TMoveCodes::Decode(std::uint16_t code) {
  return TMoveRecord::FromPacked(code / kLowCount | kLowParts[code % kLowCount]);
}

}  // namespace quorvel
