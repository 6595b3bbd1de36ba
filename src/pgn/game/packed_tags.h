#pragma once

// Sorted tag lines packed into one run of bytes, as a game's block and a
// TTagList hold them: a four-byte header with the line count, the end of
// each line in the text, then the text, the lines one after another in list
// order.
//
// Buys: two bytes of a game's block for each tag line beside its text, where a start and
// a length would take sixteen. Applies to tag texts under 64 KiB, as nearly every game's is.
//
// The ends take two bytes each when the text is shorter than 64 KiB, and
// four otherwise, which the top bit of the header tells: a game's tag lines
// are mostly short, and a start and a length of eight bytes for each would
// take half as much again as the lines.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/game/tag_order.h"
#include "pgn/game/tag_pair.h"

namespace quorvel {

// The size of the packed form of `lines`. Raises std::bad_alloc when there
// are 2^31 lines or more, or their text reaches 4 GiB.
std::size_t PackedTagsSize(std::span<const std::string_view> lines);

// The size of the packed form of the lines that `known` tells of, raising
// as the one above.
std::size_t PackedTagsSize(const TTagOrder::TKnown& known);

// The size of the packed form that starts at `packed`.
std::size_t PackedTagsSize(const std::byte* packed);

// Writes the packed form of `lines`, sorted and free of duplicates, to `at`,
// which has room for PackedTagsSize(lines) bytes.
void WritePackedTags(std::byte* at, std::span<const std::string_view> lines);

// Writes the packed form of the lines "name=value" of `pairs`, as `known`
// tells of them (tag_order.h), to `at`, which has room for
// PackedTagsSize(known) bytes, and `room` bytes more that may be written
// over: each byte copied once.
void WritePackedTags(std::byte* at, std::size_t room, std::span<const TTagPair> pairs,
                     const TTagOrder::TKnown& known);

// As the one above, where the names of `pairs` may not be those that `known`
// tells of (TTagOrder::Guess), which has heads, and the room is at least
// TTagOrder::kHeadRoom bytes: writes the lines while each name is that of
// its head, and gives whether all are. Where one is not, what is written
// has no meaning.
bool WriteGuessedTags(std::byte* at, std::span<const TTagPair> pairs,
                      const TTagOrder::TKnown& known);

// The line count and the line at `position` (below the count) of the packed
// form at `packed`.
std::size_t TagLineCount(const std::byte* packed);
std::string_view TagLineAt(const std::byte* packed, std::size_t position);

// Sorts `lines` into list order, keeping of the lines that compare equal the
// first only: the outcome of adding them to a tag list one by one, in time
// n log n.
void OrderTagLines(std::vector<std::string_view>& lines);

}  // namespace quorvel
