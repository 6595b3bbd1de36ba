/*
 * Translates the six components of a move between their texts and the small codes that a packed
 * record holds. Texts come in through CheckedCode and Encode, which refuse what is not a
 * component; reading goes through kTexts, a table that Decode fills at compile time. Encode and
 * Decode must stay inverse to each other and agree with TMoveRecord::kCodeCounts, so a changed
 * letter order or offset has to be changed in both. The views handed out point into constants, not
 * into the record, and outlive it.
 */
#include "quorvel/pgn/move_groups.h"

#include <optional>
#include <string>

#include "common/list_index.h"
#include "pgn/game/move_record.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

constexpr unsigned FieldCode(std::uint32_t packed, TGroupIndex index) {
  return TMoveRecord::FieldCode(packed, index);
}

// A letter's position gives its code, from P = 1 to K = 6. The limit in move_codes.h counts on
// this: K with the rank 8 packs to 6 + 16 * 8 = 134, below 136.
constexpr std::string_view kPieces = "PNBRQK";
constexpr std::string_view kFiles = "abcdefgh";
constexpr std::string_view kRanks = "12345678";
constexpr std::string_view kCaptureMark = "x";
constexpr std::string_view kShortCastling = "O-O";
constexpr std::string_view kLongCastling = "O-O-O";
// Two bytes for each code, in the order of the letters that kPromotionCodes is made from: R is
// code 3 there, and the two bytes at 4 here are "=R".
constexpr std::string_view kPromotions = "=N=B=R=Q";
constexpr std::string_view kChecks = "+#";

constexpr unsigned kSquareCount = 64;
// Destination codes 1 to 64 are squares, so the castlings take 65 and 66, the last of the 67
// codes.
constexpr unsigned kShortCastlingCode = kSquareCount + 1;
constexpr unsigned kLongCastlingCode = kSquareCount + 2;

// The names of the 64 squares one after another, "a1a2...h8": square s is
// the two bytes at 2 * s.
constexpr auto kSquareNames = [] {
  std::array<char, 2 * kSquareCount> names{};
  for (unsigned square = 0; square < kSquareCount; ++square) {
    // Squares run file by file, as ParseSquare numbers them: e4 is 4 * 8 + 3 = 35, its name at
    // bytes 70 and 71.
    names[2 * square] = kFiles[square / 8];
    names[2 * square + 1] = kRanks[square % 8];
  }
  return names;
}();

constexpr std::string_view SquareName(unsigned square) {
  return {kSquareNames.data() + 2 * square, 2};
}

// For every byte, 1 + its position in `letters`, or 0 when it is none of
// them: the code of a one-letter component.
constexpr std::array<std::uint8_t, 256> LetterCodes(std::string_view letters) {
  std::array<std::uint8_t, 256> codes{};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Through unsigned char, since a plain char may be negative and would index before the table.
    codes[static_cast<unsigned char>(letters[i])] = static_cast<std::uint8_t>(i + 1);
  }
  return codes;
}

constexpr auto kPieceCodes = LetterCodes(kPieces);
constexpr auto kFileCodes = LetterCodes(kFiles);
constexpr auto kRankCodes = LetterCodes(kRanks);
constexpr auto kPromotionCodes = LetterCodes("NBRQ");
constexpr auto kCheckCodes = LetterCodes(kChecks);

unsigned Code(const std::array<std::uint8_t, 256>& codes, char byte) {
  return codes[static_cast<unsigned char>(byte)];
}

std::optional<unsigned> ParseSquare(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  const unsigned file = Code(kFileCodes, text[0]);
  const unsigned rank = Code(kRankCodes, text[1]);
  if (file == 0 || rank == 0) return std::nullopt;
  return (file - 1) * 8 + (rank - 1);
}

// The code of a one-byte text that is one of the letters of `codes`.
std::optional<unsigned> ParseLetter(std::string_view text,
                                    const std::array<std::uint8_t, 256>& codes) {
  if (text.size() != 1 || Code(codes, text[0]) == 0) return std::nullopt;
  return Code(codes, text[0]);
}

// An empty optional means the text is no such component; 0 is a valid result, the empty component,
// which is accepted for all six, the destination included.
std::optional<unsigned> Encode(TGroupIndex index, std::string_view text) {
  if (text.empty()) return 0;
  switch (index) {
    case groupPiece:
      return ParseLetter(text, kPieceCodes);
    case groupDisambiguation:
      // The three forms share one field in ranges that do not meet: "e" gives 5, "4" gives 12 and
      // "e4" gives 17 + 35 = 52. The last, "h8", gives 80, so there are 81 codes with the empty
      // one.
      if (auto file = ParseLetter(text, kFileCodes)) return *file;
      if (auto rank = ParseLetter(text, kRankCodes)) return 8 + *rank;
      if (auto square = ParseSquare(text)) return 17 + *square;
      return std::nullopt;
    case groupCapture:
      if (text == kCaptureMark) return 1;
      return std::nullopt;
    case groupSquare:
      if (auto square = ParseSquare(text)) return 1 + *square;
      if (text == kShortCastling) return kShortCastlingCode;
      if (text == kLongCastling) return kLongCastlingCode;
      return std::nullopt;
    case groupPromotion:
      if (text.size() == 2 && text[0] == '=') return ParseLetter(text.substr(1), kPromotionCodes);
      return std::nullopt;
    case groupCheck:
      return ParseLetter(text, kCheckCodes);
  }
  return std::nullopt;
}

// `code` must be below the component's count; the offsets taken off here are those that Encode
// adds.
constexpr std::string_view Decode(TGroupIndex index, unsigned code) {
  if (code == 0) return {};
  switch (index) {
    case groupPiece:
      return kPieces.substr(code - 1, 1);
    case groupDisambiguation:
      if (code <= 8) return kFiles.substr(code - 1, 1);
      if (code <= 16) return kRanks.substr(code - 9, 1);
      return SquareName(code - 17);
    case groupCapture:
      return kCaptureMark;
    case groupSquare:
      if (code == kShortCastlingCode) return kShortCastling;
      if (code == kLongCastlingCode) return kLongCastling;
      return SquareName(code - 1);
    case groupPromotion:
      return kPromotions.substr(2 * (code - 1), 2);
    case groupCheck:
      return kChecks.substr(code - 1, 1);
  }
  return {};
}

// The widest fields have 7 bits, so whatever a field holds is a valid index into its row of
// kTexts.
constexpr unsigned kMaxCodes = 1u << 7;

// The text of every code of every component, so that reading one is a
// lookup.
constexpr auto kTexts = [] {
  std::array<std::array<std::string_view, kMaxCodes>, kGroupCount> texts{};
  for (TGroupIndex index = kFirstGroup; index <= kLastGroup; ++index) {
    // Stops at the component's own count, past which Decode would cut outside its strings; the
    // remaining entries stay empty views.
    for (unsigned code = 0; code < TMoveRecord::kCodeCounts[index - kFirstGroup]; ++code) {
      texts[index - kFirstGroup][code] = Decode(index, code);
    }
  }
  return texts;
}();

void CheckIndex(TGroupIndex index) {
  if (index < kFirstGroup || index > kLastGroup) {
    throw EListError(ListIndexMessage(index));
  }
}

// `index` must be in range already, as it picks the name for the message: Set checks it first, and
// FromComponents loops over valid ones.
std::uint32_t CheckedCode(TGroupIndex index, std::string_view text) {
  const auto code = Encode(index, text);
  if (!code) {
    throw EAssertionFailed("Assertion failed: \"" + std::string(text) + "\" is not a " +
                           std::string(GroupNames[index]) + " component");
  }
  return *code;
}

}  // namespace

std::string_view TGroups::operator[](TGroupIndex index) const {
  CheckIndex(index);
  return kTexts[index - kFirstGroup][FieldCode(packed_, index)];
}

std::array<std::string_view, kGroupCount> TGroups::Components() const {
  std::array<std::string_view, kGroupCount> components;
  for (TGroupIndex index = kFirstGroup; index <= kLastGroup; ++index) {
    components[index - kFirstGroup] = kTexts[index - kFirstGroup][FieldCode(packed_, index)];
  }
  return components;
}

void TMoveRecord::Set(TGroups& record, TGroupIndex index, std::string_view text) {
  CheckIndex(index);
  // The old field is cleared first, since OR alone would mix codes: f4 (44) over f3 (43) would
  // give 47, which reads as f7. A refused text throws before the assignment and leaves the record
  // as it was.
  record =
      FromPacked((Packed(record) & ~FieldMask(index)) | InField(index, CheckedCode(index, text)));
}

TGroups TMoveRecord::FromComponents(std::span<const std::string_view, kGroupCount> components) {
  std::uint32_t packed = 0;
  for (TGroupIndex index = kFirstGroup; index <= kLastGroup; ++index) {
    // Each field has bits of its own and starts at zero, so OR is enough. Nxf3+ becomes 2 + (1 <<
    // 10) + (43 << 11) + (1 << 21) = 2186242.
    packed |= InField(index, CheckedCode(index, components[index - kFirstGroup]));
  }
  return FromPacked(packed);
}

}  // namespace quorvel
