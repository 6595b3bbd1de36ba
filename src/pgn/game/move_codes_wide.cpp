/*
 * Codes a game's move records into two bytes each and finds the records that have no such code,
 * eight at a time with SSE2 where the fast paths are on. CodeMoves ends in CodeFrom and
 * NextUncommon in NextUncommonOneByOne, which take whatever the vector loops leave over, or
 * everything when those are compiled out. Uncommon records get a number too, one without meaning;
 * the true result tells TMovePacker::Pack to walk NextUncommon and put escapes in their places.
 */
#include "pgn/game/move_codes_wide.h"

#include <cstddef>

#include "common/fast_paths.h"
#include "pgn/game/move_codes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

using C = TMoveCodes;

static_assert(sizeof(TGroups) == sizeof(std::uint32_t));
// Each part fits a signed 16-bit lane, which the packing needs: the CHECK
// bits, the top ones, shifted down leave at most 11 bits of a record.
static_assert(C::kHighFields < 1u << 15 && C::kCaptureAndSquare >> C::kCaptureShift < 1u << 15 &&
              32 - C::kCheckShift < 15);

bool CodeFrom(std::span<const TGroups> records, std::size_t first, std::uint16_t* codes) {
  // Gathered by OR with no early exit: the loop has to write every code anyway, and stays free of
  // branches. An empty rest gives false.
  std::uint32_t uncommon = 0;
  for (std::size_t i = first; i < records.size(); ++i) {
    codes[i] = C::Code(records[i]);
    uncommon |= C::Uncommon(records[i]);
  }
  return uncommon != 0;
}

}  // namespace

bool CodeMovesOneByOne(std::span<const TGroups> records, std::uint16_t* codes) {
  return CodeFrom(records, 0, codes);
}

bool CodeMoves(std::span<const TGroups> records, std::uint16_t* codes) {
  std::size_t i = 0;
  bool uncommon = false;
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    // PROMOTION cut with the high fields: where it is set, the part is at
    // least 2^18 and packs to 2^15 - 1, above every common one.
    const __m128i highFields =
        _mm_set1_epi32(static_cast<int>(C::kHighFields | TMoveRecord::FieldMask(groupPromotion)));
    const __m128i captureAndSquare =
        _mm_set1_epi32(static_cast<int>(C::kCaptureAndSquare >> C::kCaptureShift));
    const __m128i lowCount = _mm_set1_epi16(static_cast<short>(C::kLowCount));
    const __m128i checkCodes = _mm_set1_epi16(static_cast<short>(C::kCheckCodes));
    const __m128i lastHigh = _mm_set1_epi16(static_cast<short>(C::kHighCount - 1));
    __m128i highest = _mm_setzero_si128();
    const auto codeEight = [&](std::size_t first) {
      const auto* in = reinterpret_cast<const __m128i*>(records.data() + first);
      const __m128i a = _mm_loadu_si128(in);
      const __m128i b = _mm_loadu_si128(in + 1);
      // The signed pack leaves values below 2^15 alone and caps larger ones at 32767, so a
      // promotion cannot wrap round to a small, common-looking part.
      const __m128i high =
          _mm_packs_epi32(_mm_and_si128(a, highFields), _mm_and_si128(b, highFields));
      const __m128i low =
          _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, C::kCaptureShift), captureAndSquare),
                          _mm_and_si128(_mm_srli_epi32(b, C::kCaptureShift), captureAndSquare));
      const __m128i check =
          _mm_packs_epi32(_mm_srli_epi32(a, C::kCheckShift), _mm_srli_epi32(b, C::kCheckShift));
      // Nxf3+ has high part 2, low part 1 + 2 * 43 = 87 and check 1: 2 * 402 + 87 * 3 + 1 = 1066.
      // The largest common code, 54671, is negative as a signed lane, but its 16 bits are right.
      const __m128i code = _mm_add_epi16(_mm_mullo_epi16(high, lowCount),
                                         _mm_add_epi16(_mm_mullo_epi16(low, checkCodes), check));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + first), code);
      highest = _mm_max_epi16(highest, high);
    };
    for (; i + 8 <= records.size(); i += 8) codeEight(i);
    // The last eight once more, over some done already, in place of the
    // records one by one.
    if (i != records.size() && records.size() >= 8) {
      // With 21 records the loop codes 0 to 15 and this call 13 to 20; 13 to 15 are written twice
      // with the same values. Below eight records it would start before the data, hence the size
      // test.
      codeEight(records.size() - 8);
      i = records.size();
    }
    uncommon = _mm_movemask_epi8(_mm_cmpgt_epi16(highest, lastHigh)) != 0;
  }
#endif
  // CodeFrom stands on the left because it writes codes, which must happen whatever `uncommon`
  // holds.
  return CodeFrom(records, i, codes) || uncommon;
}

std::size_t NextUncommonOneByOne(std::span<const TGroups> records, std::size_t from) {
  for (std::size_t i = from; i < records.size(); ++i) {
    if (C::Uncommon(records[i]) != 0) return i;
  }
  return records.size();
}

std::size_t NextUncommon(std::span<const TGroups> records, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    const __m128i promotion =
        _mm_set1_epi32(static_cast<int>(TMoveRecord::FieldMask(groupPromotion)));
    const __m128i highFields = _mm_set1_epi32(static_cast<int>(C::kHighFields));
    const __m128i lastHigh = _mm_set1_epi32(static_cast<int>(C::kHighCount - 1));
    const auto common = [&](__m128i four) {
      const __m128i noPromotion =
          _mm_cmpeq_epi32(_mm_and_si128(four, promotion), _mm_setzero_si128());
      const __m128i highTooLarge = _mm_cmpgt_epi32(_mm_and_si128(four, highFields), lastHigh);
      return _mm_andnot_si128(highTooLarge, noPromotion);
    };
    for (; i + 8 <= records.size(); i += 8) {
      const auto* in = reinterpret_cast<const __m128i*>(records.data() + i);
      const __m128i both =
          _mm_and_si128(common(_mm_loadu_si128(in)), common(_mm_loadu_si128(in + 1)));
      // One failing lane ends the loop with i still at the start of its eight; the plain search
      // then finds the exact position. From 3 with the first uncommon record at 14, 3 to 10 pass,
      // 11 to 18 stop, and the search runs from 11.
      if (_mm_movemask_epi8(both) != 0xFFFF) break;
    }
  }
#endif
  return NextUncommonOneByOne(records, i);
}

}  // namespace quorvel
