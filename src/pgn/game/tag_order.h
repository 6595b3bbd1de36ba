#pragma once

// Buys: a game's tag lines in list order without a sort, where the games of a text repeat a few
// lists of names, each in its own order. Applies to sections of at most kMaxPairs pairs whose
// names fit in kMaxNameBytes and whose keys (each name folded, then "=") are no prefix of
// each other, from the second time that their names come.
//
// Contract: Find gives the positions in `pairs` of the lines "name=value" in
// the order that adding them to a tag list one by one gives, which keeps
// them all, with the size of their text and, where they fit kHeadRoom, the
// head of each, its name and "="; or nothing, where the section is too
// large, its names are new, or two keys do not decide the order, and the
// lines must be ordered as they are (OrderTagLines).
//
// The argument: a line is its key and then its value, folded the same but
// for the key's "=". When no key is a prefix of another, two keys first
// differ at a position within both, where the two lines first differ too,
// in the same bytes: the lines compare as their keys do, and none equals
// another, so adding them keeps each, in the order of the keys, whatever
// the values. The keys are no names' order alone: "A1=" sorts before "A=",
// as "1" does before "=". Sorted by CompareFolded, a key that is a prefix
// of a later one is a prefix of every key between them, the next one too
// (a key between that differed from it within its length would sort after
// the later one), so it is enough to check neighbours. The order depends
// on the names alone, so that of a section is kept with its names, byte for
// byte, in one of kSlots slots chosen by a hash of them, and is that of a
// later section with the same names; and so is a section that the keys did
// not decide. The slot of the last section with as many pairs is compared
// first, and that of the hash where it differs; either is taken only where
// it holds the names. Guess takes the first without a comparison, where
// Find found the last section of as many pairs in it too, and its writer
// compares each name with its head, the name kept and "=", before it
// writes the line, so that the lines are written only where the names are
// those kept, as Find would have found; where Guess gives nothing, Find
// decides alone. The text of the lines is the names,
// an "=" for each, and the values. Names are sorted when they come a second
// time, so that a text whose sections never repeat pays for their copies
// alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pgn/game/tag_pair.h"

namespace quorvel {

class TTagOrder {
 public:
  static constexpr std::size_t kMaxPairs = 64;
  static constexpr std::size_t kMaxNameBytes = 1024;
  static constexpr std::size_t kSlots = 32;
  // The room of each head that Find gives, in which it may be read whole.
  static constexpr std::size_t kHeadRoom = 16;

  // The head of a line, its name and "=", in its room, which may be read
  // whole; and the position in `pairs` of the line.
  struct THead {
    std::array<char, kHeadRoom> bytes;
    std::uint8_t size;
    std::uint8_t position;
  };

  // What Find knows of a section whose names came before.
  struct TKnown {
    // The positions in `pairs` of the lines in list order.
    std::span<const std::uint8_t> order;
    // The size of the text of the lines, names, "=" and values.
    std::size_t textSize;
    // The heads of the lines in list order; none where one does not fit its
    // room.
    std::span<const THead> heads;
  };

  // What is known of the lines of `pairs`, valid until the next call;
  // `guessed` where Guess gave the last section's, whose names turned out
  // to differ.
  std::optional<TKnown> Find(std::span<const TTagPair> pairs, bool guessed = false);

  // What Find would give if the names of `pairs` were those of the last
  // section found with as many pairs, which are not compared: where their
  // heads are kept, and that section's names were those of the one found
  // before it with as many. Valid until the next call of Find.
  std::optional<TKnown> Guess(std::span<const TTagPair> pairs) const;

 private:
  // What a slot knows of the order of its names.
  enum class TState : std::uint8_t { seen, ordered, undecided };

  // The names of a section, one after another, and the size of each; its
  // order and its heads, when `state` is ordered.
  struct TSlot {
    std::string names;
    std::vector<std::uint16_t> sizes;
    std::vector<std::uint8_t> order;
    std::vector<THead> heads;
    TState state = TState::seen;

    // Whether the names kept are those of `pairs`; if so, adds the sizes of
    // their values to `valuesSize`.
    bool Holds(std::span<const TTagPair> pairs, std::size_t& valuesSize) const;
    // Keeps the names of `pairs`, seen once; or the empty section when
    // they take more than kMaxNameBytes.
    void Keep(std::span<const TTagPair> pairs);
    // Finds the order of the names kept, which are those of `pairs`, and
    // their heads.
    void Order(std::span<const TTagPair> pairs);
    TKnown Known(std::size_t valuesSize) const;
  };

  // At first each holds the empty section, seen.
  std::array<TSlot, kSlots> slots_;
  // The slot of the last section found of each size, tried first: a text's
  // games mostly repeat the names of the last one that had as many.
  std::array<std::uint8_t, kMaxPairs + 1> lastOfSize_{};
  // Whether the last section found of each size was not in the slot tried
  // first: its names change, and a guess would mostly fail.
  std::array<bool, kMaxPairs + 1> changed_{};
};

}  // namespace quorvel
