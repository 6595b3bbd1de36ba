/*
 * Reads a text in one forward pass as a hand-written scanner, with patterns applied to single
 * tokens and tag pairs. Read alternates between SkipBetweenGames and ReadGame, each of which takes
 * a position and returns the one where reading goes on. A game gathers its tags, moves and marker
 * in members that ReadGame resets, and reaches the result only if nothing in it failed. The first
 * failure of a game becomes a diagnostic through Fail, and scanning continues to where the next
 * game can begin.
 */
#include "standard_reference_reader.h"

#include <array>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "quorvel/pgn/tag_list.h"

namespace quorvel {

namespace {

// The same five bytes as in IsSpace, and the two must stay alike; the vertical tab, which \s would
// accept, is not among them.
const std::string kSpace = "[ \\t\\n\\r\\f]";

// The rules, one after another.
const std::regex kTagPair("\\[" + kSpace + "*(\\w+)" + kSpace +
                          "*\"((?:[^\"\\\\\\n]|\\\\[^\\n]|\"(?!" + kSpace + "*\\]))*)\"" + kSpace +
                          "*\\]");
const std::regex kMarker("1-0|0-1|1/2-1/2|\\*");
// Takes one dot or at least three after a number: "1." and "1..." fit, "1.." does not.
const std::regex kNumbers("(?:\\d+(?:\\.|\\.\\.\\.+))*");
const std::regex kDigits("\\d*");
const std::regex kMove(
    "([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=?[NBRQ])?([+#])?"
    "(?:!!|\\?\\?|!\\?|\\?!|!|\\?)?");
const std::regex kZeroCastling("(0-0-0|0-0)([+#])?(?:!!|\\?\\?|!\\?|\\?!|!|\\?)?");

bool IsSpace(char byte) {
  return std::string_view(" \t\n\r\f").find(byte) != std::string_view::npos;
}
bool IsDelimiter(char byte) {
  return IsSpace(byte) || std::string_view("{}()[];$").find(byte) != std::string_view::npos;
}

class TReader {
 public:
  explicit TReader(std::string_view text)
      : text_(text), begin_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

  TStandardReference Read() {
    std::size_t position = begin_;
    for (;;) {
      position = SkipBetweenGames(position);
      if (position >= text_.size()) break;
      position = ReadGame(position);
    }
    return std::move(result_);
  }

 private:
  bool AtLineStart(std::size_t position) const {
    return position == begin_ || (position > begin_ && text_[position - 1] == '\n');
  }
  bool ClosedComment(std::size_t open) const {
    return text_.find('}', open + 1) != std::string_view::npos;
  }
  std::size_t LineEnd(std::size_t from) const {
    const std::size_t feed = text_.find('\n', from);
    return feed == std::string_view::npos ? text_.size() : feed + 1;
  }
  // The match must begin at `position` itself. A quote inside the value counts as text unless a
  // ']' follows it, with or without spaces between, so [A "x "y" z"] has the value x "y" z. A
  // value can't run over a line end.
  std::optional<std::cmatch> TagPairAt(std::size_t position) const {
    std::cmatch match;
    if (std::regex_search(text_.data() + position, text_.data() + text_.size(), match, kTagPair,
                          std::regex_constants::match_continuous)) {
      return match;
    }
    return std::nullopt;
  }
  std::size_t Resume(std::size_t from) const {
    for (std::size_t position = from; position < text_.size(); ++position) {
      if (AtLineStart(position) && text_[position] == '[' && TagPairAt(position)) return position;
    }
    return text_.size();
  }

  // An unclosed '{' stops the skipping, so that ReadGame reports it. Comments after the last game
  // are taken here; otherwise they would open a game with no marker.
  std::size_t SkipBetweenGames(std::size_t position) const {
    while (position < text_.size()) {
      const char byte = text_[position];
      if (IsSpace(byte)) {
        ++position;
      } else if (byte == '{' && ClosedComment(position)) {
        position = text_.find('}', position + 1) + 1;
      } else if (byte == ';' || (byte == '%' && AtLineStart(position))) {
        position = LineEnd(position);
      } else {
        break;
      }
    }
    return position;
  }

  void Report(std::size_t position, std::size_t length, std::string message) {
    std::size_t line = 1;
    std::size_t lineStart = begin_;
    for (std::size_t i = begin_; i < position; ++i) {
      if (text_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    std::string shown(text_.substr(position, std::min<std::size_t>(length, 80)));
    shown = shown.substr(0, shown.find('\n'));
    if (!shown.empty() && shown.back() == '\r') shown.pop_back();
    result_.diagnostics.push_back({line, position - lineStart + 1, shown, std::move(message)});
  }

  void Fail(std::size_t position, std::size_t length, std::string message) {
    if (failed_) return;
    failed_ = true;
    Report(position, length, std::move(message));
  }

  static std::string Unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size() &&
          (value[i + 1] == '"' || value[i + 1] == '\\')) {
        ++i;
      }
      out.push_back(value[i]);
    }
    return out;
  }

  // Whether `token` is move numbers and at most one move; adds the move. The
  // numbers are the longest run of digits with their dots at its start.
  bool Moves(const std::string& token) {
    // Tries the longest prefix first: "12.e4" splits at 3 into "12." and "e4". A split just before
    // a dot is passed over, so that a run of dots stays whole, and a token that starts with a dot
    // ends as no move.
    for (std::size_t split = token.size() + 1; split-- > 0;) {
      const bool atUnitEnd = split == 0 || token[split - 1] == '.';
      const bool beforeDots = split < token.size() && token[split] == '.';
      if (!atUnitEnd || beforeDots || !std::regex_match(token.substr(0, split), kNumbers)) continue;
      const std::string rest = token.substr(split);
      if (std::regex_match(rest, kDigits)) return true;
      std::smatch match;
      if (std::regex_match(rest, match, kZeroCastling)) {
        moves_.push_back({"", "", "", match[1].length() == 3 ? "O-O" : "O-O-O", "", match[2]});
        return true;
      }
      if (!std::regex_match(rest, match, kMove)) return false;
      // The '=' may be left out after a square only: e8Q is recorded with "=Q", while O-OQ is no
      // move.
      std::string promotion = match[5];
      if (!promotion.empty() && promotion[0] != '=') {
        if (match[4].str().starts_with('O')) return false;
        promotion.insert(0, "=");
      }
      moves_.push_back({match[1], match[2], match[3], match[4], promotion, match[6]});
      return true;
    }
    return false;
  }

  // Reads the game at `start` and returns where reading goes on.
  std::size_t ReadGame(std::size_t start) {
    failed_ = false;
    marked_.clear();
    tags_ = {};
    moves_.clear();
    bool inMoves = false;
    std::size_t position = start;
    // A missing marker goes through Report, not Fail, so the game is still kept, with an empty
    // termination. A failed game adds nothing.
    auto end = [&](std::size_t at) {
      if (!failed_) {
        if (marked_.empty()) Report(start, at - start, "no termination marker");
        TGameText game;
        for (std::size_t i = 0; i < tags_.Count(); ++i) game.tagLines.emplace_back(tags_.Line(i));
        game.moves = moves_;
        game.termination = marked_;
        result_.games.push_back(std::move(game));
      }
      return at;
    };
    while (position < text_.size()) {
      const char byte = text_[position];
      if (IsSpace(byte)) {
        ++position;
      } else if (byte == '{') {
        if (!ClosedComment(position)) {
          Fail(position, 80, "comment never closes");
          failed_ = true;
          return Resume(position + 1);
        }
        position = text_.find('}', position + 1) + 1;
      } else if (byte == ';' || (byte == '%' && AtLineStart(position))) {
        position = LineEnd(position);
      } else if (byte == '(') {
        inMoves = true;
        const std::size_t open = position;
        // Starts at 0 because the loop meets the opening '(' first, so the depth is at least 1 at
        // any ')'. Moves in a variation are not read.
        std::size_t depth = 0;
        for (;;) {
          if (position == text_.size()) {
            Fail(open, 80, "variation never closes");
            return position;
          }
          const char inner = text_[position];
          if (inner == '(') {
            ++depth;
          } else if (inner == ')') {
            if (--depth == 0) break;
          } else if (inner == '{') {
            if (!ClosedComment(position)) {
              Fail(position, 80, "comment never closes");
              return Resume(position + 1);
            }
            position = text_.find('}', position + 1);
          } else if (inner == ';' || (inner == '%' && AtLineStart(position))) {
            // Stops one byte short, since the step below the branches then lands on the first byte
            // of the next line.
            position = LineEnd(position) - 1;
          } else if (inner == '[' && AtLineStart(position) && TagPairAt(position)) {
            // A tag pair at a line start is taken as the next game, so reading goes on there and
            // one open variation doesn't swallow the games after it.
            Fail(open, 80, "variation never closes");
            return position;
          }
          ++position;
        }
        ++position;
      } else if (byte == '[') {
        const auto pair = TagPairAt(position);
        // The pair is left unread, so that the next call of ReadGame starts with it.
        if (pair && inMoves) return end(position);
        if (pair) {
          if (!failed_) tags_.Add((*pair)[1].str() + "=" + Unescape((*pair)[2].str()));
          position += static_cast<std::size_t>(pair->length(0));
        } else {
          Fail(position, 80, inMoves ? "unknown token" : "malformed tag pair");
          position = LineEnd(position);
        }
      } else {
        inMoves = true;
        std::size_t tokenEnd = position + 1;
        if (byte == '$') {
          while (tokenEnd < text_.size() &&
                 std::isdigit(static_cast<unsigned char>(text_[tokenEnd]))) {
            ++tokenEnd;
          }
          if (tokenEnd == position + 1) Fail(position, 1, "unknown token");
          position = tokenEnd;
          continue;
        }
        if (!IsDelimiter(byte)) {
          while (tokenEnd < text_.size() && !IsDelimiter(text_[tokenEnd])) ++tokenEnd;
        }
        const std::string token(text_.substr(position, tokenEnd - position));
        if (std::regex_match(token, kMarker)) {
          if (!failed_) marked_ = token;
          return end(tokenEnd);
        }
        // A failed game is still scanned for its end, but its tokens are no longer checked. The
        // delimiters that get here, such as a lone ')', are tokens of one byte and never moves.
        if (!failed_ && (IsDelimiter(byte) || !Moves(token))) {
          Fail(position, token.size(), "unknown token");
        }
        position = tokenEnd;
      }
    }
    return end(text_.size());
  }

  std::string_view text_;
  std::size_t begin_;
  TStandardReference result_;
  bool failed_ = false;
  std::string marked_;
  // The library's own list, so the order of tags and the treatment of duplicates are the library's
  // here too; tag_list_fuzzer.cpp holds that list against a separate model.
  TTagList tags_;
  std::vector<std::array<std::string, 6>> moves_;
};

}  // namespace

TStandardReference ReadStandardReference(std::string_view text) { return TReader(text).Read(); }

}  // namespace quorvel
