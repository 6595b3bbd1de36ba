/*
 * Reads games from a text in three steps: NextGame finds a start, ReadGame collects the tag pairs,
 * moves and marker into members and returns the game's bounds, and Build turns those members into
 * a TChessGame. ReadGame clears the members first, so Build must come before the next ReadGame. A
 * game with a fault is still read to its end, but only so that the next one can be found. Where
 * the limit or the end of an incomplete text leaves something undecided, the steps return kPassed
 * or nothing instead of guessing.
 */
#include "pgn/standard/standard_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pgn/game/termination_markers.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/standard/standard_move.h"

namespace quorvel {

namespace {

constexpr std::string_view kUnknownToken = "unknown token";
constexpr std::string_view kCommentNeverCloses = "comment never closes";
constexpr std::string_view kVariationNeverCloses = "variation never closes";
constexpr std::string_view kMalformedTagPair = "malformed tag pair";
constexpr std::string_view kNoMarker = "no termination marker";

// A finding shows the rest of its line, as much of it as a diagnostic holds.
constexpr std::size_t kLineLength = 80;

// `token` must not be empty, since its first byte is read unchecked.
bool IsMarker(std::string_view token) {
  // Every marker begins with one of these; most tokens do not.
  if (token.front() != '1' && token.front() != '0' && token.front() != '*') return false;
  return std::find(kTerminationMarkers.begin(), kTerminationMarkers.end(), token) !=
         kTerminationMarkers.end();
}

// The bytes that end a token besides whitespace: they begin elements of
// their own.
constexpr auto kDelimiters = [] {
  std::array<bool, 256> delimiters{};
  for (const char byte : std::string_view("{}()[];$ \t\n\f\r")) {
    delimiters[static_cast<unsigned char>(byte)] = true;
  }
  return delimiters;
}();

// The bytes that a variation's skipping must look at.
constexpr auto kVariationBytes = [] {
  std::array<bool, 256> bytes{};
  for (const char byte : std::string_view("(){;%[")) bytes[static_cast<unsigned char>(byte)] = true;
  return bytes;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
constexpr bool In(const std::array<bool, 256>& set, char byte) {
  return set[static_cast<unsigned char>(byte)];
}

constexpr bool IsDigit(char byte) { return IsPatternDigit(byte); }

// The key of a token of up to six bytes, as the record cache takes it (its
// bytes and its length, so that it is never 0); 0 for a longer one.
std::uint64_t CacheKey(std::string_view token) {
  if (token.size() > 6) return 0;
  // The length sits above the 48 bits that six bytes can fill. "e4" gives 2 << 48 | 0x34 << 8 |
  // 0x65.
  std::uint64_t key = std::uint64_t{token.size()} << 48;
  for (std::size_t i = 0; i < token.size(); ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(token[i])} << (8 * i);
  }
  return key;
}

}  // namespace

// The last "}" is searched for once, so that CommentCloses is a single comparison. Searching anew
// at each "{" that never closes could read the rest of the text every time.
TStandardReader::TStandardReader(std::string_view text, std::size_t begin, bool complete)
    : text_(text), begin_(begin), complete_(complete), lastBrace_(text.rfind('}')) {}

// `termination_` still views the old text after this, so a game read from it must be built before
// the reset.
void TStandardReader::Reset(std::string_view text, std::size_t begin, bool complete) {
  text_ = text;
  begin_ = begin;
  complete_ = complete;
  lastBrace_ = text.rfind('}');
}

std::size_t TStandardReader::LineEnd(std::size_t from, std::size_t limit) const {
  // `from` may already lie past the limit; the maximum then makes the search empty instead of
  // letting the size wrap around.
  const std::size_t stop = std::max(from, limit);
  const void* found = std::memchr(text_.data() + from, '\n', stop - from);
  if (found != nullptr)
    return static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1;
  // Without a line feed, only a limit at the text's end shows that the line is the last one. With
  // a smaller limit the line may go on beyond it.
  return limit == text_.size() ? TextEnd() : kPassed;
}

std::size_t TStandardReader::CommentEnd(std::size_t open, std::size_t limit) const {
  const std::size_t from = open + 1;
  const std::size_t stop = std::max(from, limit);
  const void* found = std::memchr(text_.data() + from, '}', stop - from);
  // Callers have checked CommentCloses, so a "}" not found here lies at or beyond the limit.
  if (found == nullptr) return kPassed;
  return static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1;
}

std::optional<TStandardTagPair> TStandardReader::TagPairAt(std::size_t at, std::size_t limit,
                                                           bool& passed) const {
  const std::size_t stop = std::min(text_.size(), limit + 1);
  bool cut = false;
  auto pair = ReadTagPair(text_.substr(0, stop), at, &cut);
  // Running out of bytes matters only if more exist, either in the text past `stop` or in input
  // still to come. At the end of a complete input it just means that there is no pair.
  passed = !pair && cut && (stop < text_.size() || !complete_);
  return pair;
}

std::size_t TStandardReader::Resumption(std::size_t from, std::size_t limit) const {
  std::size_t position = from;
  while (position < text_.size()) {
    if (AtLineStart(position) && text_[position] == '[') {
      bool passed = false;
      if (TagPairAt(position, limit, passed)) return position;
      if (passed) return kPassed;
    }
    // Only line starts can hold the tag pair looked for, so the search goes from line to line.
    position = LineEnd(position, limit);
    if (position == kPassed) return kPassed;
  }
  return TextEnd();
}

TStandardReader::TVariation TStandardReader::SkipVariation(std::size_t open,
                                                           std::size_t limit) const {
  // `open` is at a "(", which raises the depth to 1 before any ")" is met, so the decrement below
  // cannot wrap. "(a (b) c)" goes through 1, 2, 1 and 0.
  std::size_t depth = 0;
  std::size_t position = open;
  while (position < text_.size()) {
    if (position > limit) return {TVariationEnd::passed, position};
    const char byte = text_[position];
    if (!In(kVariationBytes, byte)) {
      ++position;
      continue;
    }
    switch (byte) {
      case '(':
        ++depth;
        ++position;
        continue;
      case ')':
        ++position;
        if (--depth == 0) return {TVariationEnd::closed, position};
        continue;
      case '{':
        // Comments are stepped over whole, so a parenthesis within one does not change the depth.
        if (CommentUndecided(position)) return {TVariationEnd::passed, position};
        if (!CommentCloses(position)) return {TVariationEnd::unclosedComment, position};
        position = CommentEnd(position, limit);
        break;
      case ';':
        position = LineEnd(position, limit);
        break;
      case '%':
        position = AtLineStart(position) ? LineEnd(position, limit) : position + 1;
        break;
      default: {  // '['
        bool passed = false;
        // A tag pair at a line start is taken as the next game's, so the variation ends unclosed
        // just before it.
        if (AtLineStart(position) && TagPairAt(position, limit, passed)) {
          return {TVariationEnd::unclosed, position};
        }
        position = passed ? kPassed : position + 1;
        break;
      }
    }
    // kPassed is larger than any position, so without this check the loop would end and a complete
    // text would report an unclosed variation.
    if (position == kPassed) return {TVariationEnd::passed, position};
  }
  if (!complete_) return {TVariationEnd::passed, position};
  return {TVariationEnd::unclosed, text_.size()};
}

std::size_t TStandardReader::NextGame(std::size_t from, std::size_t limit) const {
  std::size_t position = from;
  for (;;) {
    // The text's end is tested before the limit: when both are equal, a complete input must give
    // its size, not kPassed.
    if (position >= text_.size()) return TextEnd();
    if (position >= limit) return kPassed;
    const char byte = text_[position];
    if (IsPatternSpace(byte)) {
      ++position;
    } else if (byte == '{' && CommentUndecided(position)) {
      return kPassed;
    } else if (byte == '{' && CommentCloses(position)) {
      position = CommentEnd(position, limit);
    } else if (byte == ';' || (byte == '%' && AtLineStart(position))) {
      position = LineEnd(position, limit);
    } else {
      // A "{" that never closes also comes here and begins a game, so that ReadGame can report it.
      return position;
    }
    if (position == kPassed) return kPassed;
  }
}

bool TStandardReader::ReadMoves(std::string_view token) {
  while (!token.empty()) {
    if (IsDigit(token.front())) {
      std::size_t digits = 1;
      while (digits < token.size() && IsDigit(token[digits])) ++digits;
      // A bare number such as "12" is a move number without its dot.
      if (digits == token.size()) return true;
      if (token[digits] == '.') {
        std::size_t dots = 1;
        while (digits + dots < token.size() && token[digits + dots] == '.') ++dots;
        // "1.e4" and "1...e5" go on to the move after the dots, while "1..e5" is refused.
        if (dots == 2) return false;
        token.remove_prefix(digits + dots);
        continue;
      }
    }
    // The rest must be one move as a whole. "0-0" also comes here, because its leading digit is
    // not followed by a dot.
    return ReadMove(token);
  }
  return true;
}

bool TStandardReader::ReadMove(std::string_view token) {
  const std::uint64_t key = CacheKey(token);
  if (key != 0) {
    if (const auto known = knownMoves_.Find(key)) {
      moves_.insert(moves_.end(), known->records.begin(), known->records.end());
      return known->kind == TTokenKind::move;
    }
  }
  const auto record = StandardMove(token);
  // Refused tokens are added as well, with no records, so that a later hit appends nothing and
  // returns false.
  if (key != 0) {
    knownMoves_.Add(key, record ? TTokenKind::move : TTokenKind::other,
                    record ? std::span<const TGroups>(&*record, 1) : std::span<const TGroups>());
  }
  if (!record) return false;
  moves_.push_back(*record);
  return true;
}

std::optional<TStandardGame> TStandardReader::ReadGame(std::size_t start, std::size_t limit) {
  tagPairs_.clear();
  moves_.clear();
  termination_ = {};
  TStandardGame game{start, start, true, std::nullopt};
  // The first fault skips the game; what follows is read only to find its end.
  auto fail = [&game](std::size_t position, std::size_t length, std::string_view message) {
    if (!game.kept) return;
    game.kept = false;
    game.finding = TFinding{position, length, message};
  };
  // Used where a game ends without a marker. That gives a finding, but the game stays kept.
  auto endsHere = [&](std::size_t end) {
    // The game's first line, as far as the game goes: what follows it is not
    // known to a stream when it decides the game.
    if (game.kept && termination_.empty()) {
      game.finding = TFinding{start, end - start, kNoMarker};
    }
    game.end = end;
    return game;
  };
  bool inMoves = false;
  std::size_t position = start;
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  for (;;) {
    // Steps below may set `position` to kPassed and continue; this check turns it into an empty
    // result.
    if (position == kPassed || position > limit) return std::nullopt;
    // Every scan stops past the limit, so that a reader from a cut in a run
    // of 100 MB does not read it to its end.
    const std::size_t stop = std::min(size, limit + 1);
    while (position < stop && IsPatternSpace(data[position])) ++position;
    if (position > limit) return std::nullopt;
    if (position == size) {
      if (!complete_) return std::nullopt;
      return endsHere(size);
    }
    const char byte = data[position];
    // Most elements are move numbers and moves.
    if (!In(kDelimiters, byte) && byte != '$' && byte != '%') {
      inMoves = true;
      std::size_t end = position + 1;
      while (end < stop && !In(kDelimiters, data[end])) ++end;
      // A token that touches the end of an incomplete text may be cut: "1-" could still become
      // "1-0".
      if (end > limit || (end == size && !complete_)) return std::nullopt;
      const std::string_view token(data + position, end - position);
      // Markers are tested before moves, since ReadMoves would refuse "1-0" as an unknown token. A
      // marker ends a skipped game too.
      if (IsMarker(token)) {
        if (game.kept) termination_ = token;
        game.end = end;
        return game;
      }
      if (game.kept && !ReadMoves(token)) fail(position, token.size(), kUnknownToken);
      position = end;
      continue;
    }
    switch (byte) {
      case '{':
        if (CommentUndecided(position)) return std::nullopt;
        if (!CommentCloses(position)) {
          fail(position, kLineLength, kCommentNeverCloses);
          // An open comment swallows what follows, so the game ends at the next line that begins
          // with a tag pair, or at the input's end.
          game.end = Resumption(position + 1, limit);
          if (game.end == kPassed) return std::nullopt;
          return game;
        }
        position = CommentEnd(position, limit);
        continue;
      case ';':
        position = LineEnd(position, limit);
        continue;
      case '(': {
        inMoves = true;
        // The variation is only skipped: none of its moves reach `moves_`.
        const TVariation variation = SkipVariation(position, limit);
        switch (variation.kind) {
          case TVariationEnd::closed:
            position = variation.position;
            continue;
          case TVariationEnd::passed:
            return std::nullopt;
          case TVariationEnd::unclosed:
            fail(position, kLineLength, kVariationNeverCloses);
            // This position is already a tag pair or the end of the text, so no search for a
            // resumption is needed.
            game.end = variation.position;
            return game;
          case TVariationEnd::unclosedComment:
            fail(variation.position, kLineLength, kCommentNeverCloses);
            game.end = Resumption(variation.position + 1, limit);
            if (game.end == kPassed) return std::nullopt;
            return game;
        }
        continue;
      }
      case '[': {
        bool passed = false;
        const auto pair = TagPairAt(position, limit, passed);
        if (passed) return std::nullopt;
        // A pair after movetext belongs to the next game. It is left unread, and the game ends
        // where it begins.
        if (pair && inMoves) return endsHere(position);
        if (pair) {
          tagPairs_.push_back(*pair);
          position = pair->end;
          continue;
        }
        fail(position, kLineLength, inMoves ? kUnknownToken : kMalformedTagPair);
        // The rest of the line is dropped, so that the pieces of a broken tag pair are not read as
        // movetext.
        position = LineEnd(position, limit);
        continue;
      }
      case '%':
        if (AtLineStart(position)) {
          position = LineEnd(position, limit);
          continue;
        }
        break;
      case '$': {
        inMoves = true;
        std::size_t end = position + 1;
        while (end < stop && IsDigit(data[end])) ++end;
        if (end > limit || (end == size && !complete_)) return std::nullopt;
        // A "$" needs at least one digit. The number itself is checked for nothing else and not
        // recorded.
        if (end == position + 1) fail(position, 1, kUnknownToken);
        position = end;
        continue;
      }
      default:  // ')', '}' or ']'
        inMoves = true;
        fail(position, 1, kUnknownToken);
        ++position;
        continue;
    }
    // A "%" within a line begins a token.
    inMoves = true;
    std::size_t end = position + 1;
    while (end < stop && !In(kDelimiters, data[end])) ++end;
    if (end > limit || (end == size && !complete_)) return std::nullopt;
    fail(position, end - position, kUnknownToken);
    position = end;
  }
}

void TStandardReader::Build(TChessGame& game) {
  std::size_t escaped = 0;
  for (const TStandardTagPair& pair : tagPairs_) {
    if (pair.escaped) escaped += pair.value.size();
  }
  // Reserved first, so that the views of the values stay where they are.
  values_.clear();
  // The escaped lengths suffice as long as unescaping never lengthens a value. If the string had
  // to grow, the views taken earlier would dangle.
  values_.reserve(escaped);
  builtPairs_.clear();
  for (const TStandardTagPair& pair : tagPairs_) {
    std::string_view value = pair.value;
    if (pair.escaped) {
      const std::size_t from = values_.size();
      AppendUnescaped(pair.value, values_);
      // All escaped values share one string; this view covers just the one appended last.
      value = std::string_view(values_).substr(from);
    }
    builtPairs_.push_back({pair.name, value});
  }
  builder_.Build(builtPairs_, moves_, termination_, game);
}

}  // namespace quorvel
