// TTagList under random sequences of operations, against a plain model: a
// vector of lines kept in order by linear search, with its own folding. The
// tag pairs added along the way make a game at the end, whose lines must be
// what the model makes of those pairs alone.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "pgn/game/game_builder.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/tag_list.h"
#include "require.h"

namespace quorvel {

namespace {

// The model's own copy of the folding rule: 'A' (65) becomes 97 and 192 becomes 224, while 215 and
// 223, next to the capital ranges, stay.
unsigned char ModelFold(unsigned char byte) {
  const bool capital =
      (byte >= 'A' && byte <= 'Z') || (byte >= 192 && byte <= 214) || (byte >= 216 && byte <= 222);
  return capital ? static_cast<unsigned char>(byte + 32) : byte;
}

// CompareFolded is held only to the sign of its result, while ModelCompare gives exactly -1, 0 or
// 1.
int Sign(int value) { return (value > 0) - (value < 0); }

// The first bytes that differ after folding decide, as unsigned values. If none do, the shorter
// line comes first: "ab" goes before "AB=", since two bytes fold alike and then 2 < 3.
int ModelCompare(std::string_view left, std::string_view right) {
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    const unsigned char a = ModelFold(static_cast<unsigned char>(left[i]));
    const unsigned char b = ModelFold(static_cast<unsigned char>(right[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

// Keeps lines_ strictly ascending by ModelCompare, so no two lines fold alike. The views that
// Find, Name and Value return point into lines_ and hold only until the next Add.
class TModel {
 public:
  // Returns where the line is, or where one that folds alike already was. With "a=1" and "c=1"
  // held, "B=1" is inserted at 1 and returns 1, while "A=1" returns 0 and leaves "a=1" as it was
  // spelled.
  std::size_t Add(const std::string& line) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const int order = ModelCompare(lines_[i], line);
      if (order == 0) return i;
      if (order > 0) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i), line);
        return i;
      }
    }
    lines_.push_back(line);
    return lines_.size() - 1;
  }

  // The name ends at the first '=', and lines without one are passed over. Of several values the
  // first in list order is given: "b=1" before "b=2". An empty result means either no such name or
  // an empty value.
  std::string_view Find(std::string_view name) const {
    for (const std::string& line : lines_) {
      const auto equals = line.find('=');
      if (equals != std::string::npos &&
          ModelCompare(std::string_view(line).substr(0, equals), name) == 0) {
        return std::string_view(line).substr(equals + 1);
      }
    }
    return {};
  }

  // A line without '=' has an empty name, and Value gives the whole of it. The index is not
  // checked, so callers must pass one inside the list.
  std::string_view Name(std::size_t i) const {
    const auto equals = lines_[i].find('=');
    return equals == std::string::npos ? std::string_view{}
                                       : std::string_view(lines_[i]).substr(0, equals);
  }

  std::string_view Value(std::size_t i) const {
    const auto equals = lines_[i].find('=');
    return equals == std::string::npos ? std::string_view(lines_[i])
                                       : std::string_view(lines_[i]).substr(equals + 1);
  }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A line that folds to the same bytes as `line`, with the letters whose bit
// in `mask` is set changed in case.
std::string CaseVariant(std::string line, std::uint32_t mask) {
  // Bits repeat after 32 bytes: in the longest line that kAddPair makes, 16 + 1 + 16 = 33 bytes,
  // the last byte shares bit 0 with the first.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if ((mask >> (i % 32) & 1) == 0) continue;
    if (ModelFold(byte) != byte) {
      line[i] = static_cast<char>(byte + 32);
    } else if ((byte >= 'a' && byte <= 'z') || (byte >= 224 && byte <= 246) ||
               (byte >= 248 && byte <= 254)) {
      line[i] = static_cast<char>(byte - 32);
    }
  }
  return line;
}

// `expected` counts only inside the list. Beyond it, access must throw EStringListError itself,
// not a class derived from it, with the index in the message. Require(false) traps instead of
// throwing, so the catch can't hide an access that returned.
template <typename Access>
void CheckPosition(const TTagList& list, std::size_t position, Access access,
                   std::string_view expected) {
  if (position < list.Count()) {
    Require(access(position) == expected);
    return;
  }
  try {
    access(position);
    Require(false);
  } catch (const EStringListError& error) {
    Require(typeid(error) == typeid(EStringListError));
    Require(error.Message() == "List index (" + std::to_string(position) + ") out of bounds");
  }
}

void CheckWhole(const TTagLines& list, const TModel& model) {
  const std::vector<std::string>& lines = model.Lines();
  Require(list.Count() == lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) Require(list.Line(i) == lines[i]);
}

// kLastOperation bounds the draw in the loop, so it must name the highest value, or the operations
// above it never run.
enum TOperation : std::uint8_t {
  kAdd,
  kAddPair,
  kAddVariant,
  kFind,
  kCount,
  kLine,
  kName,
  kValue,
  kCompare,
  kLastOperation = kCompare,
};

constexpr std::size_t kMaxText = 16;

}  // namespace

}  // namespace quorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  FuzzedDataProvider input(data, size);
  TTagList list;
  TModel model;
  std::vector<std::pair<std::string, std::string>> pairs;
  TModel pairModel;
  // Each pass draws its operation first and so uses up at least a byte, which ends the loop. An
  // empty input skips it and still checks an empty list and game.
  while (input.remaining_bytes() > 0) {
    const auto operation =
        static_cast<TOperation>(input.ConsumeIntegralInRange<std::uint8_t>(0, kLastOperation));
    switch (operation) {
      case kAdd: {
        const std::string line = input.ConsumeRandomLengthString(kMaxText);
        // The additions happen inside the check, which works because Require is a plain function:
        // its argument is evaluated in every build.
        Require(list.Add(line) == model.Add(line));
        break;
      }
      case kAddPair: {
        const std::string name = input.ConsumeRandomLengthString(kMaxText);
        const std::string value = input.ConsumeRandomLengthString(kMaxText);
        // The name may hold a '=' itself: "a=b" with "c" makes "a=b=c", whose name in the list is
        // then "a". The pair is therefore modelled by its joined line.
        const std::string line = name + "=" + value;
        Require(list.Add(line) == model.Add(line));
        pairs.push_back({name, value});
        pairModel.Add(line);
        break;
      }
      case kAddVariant: {
        // With no line there is nothing to vary, and size() - 1 below would wrap.
        if (model.Lines().empty()) break;
        const auto i = input.ConsumeIntegralInRange<std::size_t>(0, model.Lines().size() - 1);
        const std::string line =
            CaseVariant(model.Lines()[i], input.ConsumeIntegral<std::uint32_t>());
        // The variant folds to line i, so both must return i and add nothing; CheckWhole after the
        // switch then shows that the old spelling was kept.
        Require(list.Add(line) == i && model.Add(line) == i);
        break;
      }
      case kFind: {
        const std::string name = input.ConsumeRandomLengthString(kMaxText);
        Require(list.Find(name) == model.Find(name));
        break;
      }
      case kCount:
        Require(list.Count() == model.Lines().size());
        break;
      case kLine:
      case kName:
      case kValue: {
        // Mostly near the end of the list, now and then anywhere at all.
        const std::size_t position =
            input.ConsumeBool()
                ? input.ConsumeIntegral<std::size_t>()
                : input.ConsumeIntegralInRange<std::size_t>(0, model.Lines().size() + 2);
        // Decided by the model, which also keeps the lookups below from indexing past its end.
        // With three lines the bounded draw gives 0 to 5, and 3, 4 and 5 must raise the error.
        const bool inside = position < model.Lines().size();
        if (operation == kLine) {
          CheckPosition(
              list, position, [&](std::size_t i) { return list.Line(i); },
              inside ? std::string_view(model.Lines()[position]) : std::string_view{});
        } else if (operation == kName) {
          CheckPosition(
              list, position, [&](std::size_t i) { return list.Name(i); },
              inside ? model.Name(position) : std::string_view{});
        } else {
          CheckPosition(
              list, position, [&](std::size_t i) { return list.Value(i); },
              inside ? model.Value(position) : std::string_view{});
        }
        break;
      }
      case kCompare: {
        const std::string left = input.ConsumeRandomLengthString(kMaxText);
        const std::string right = input.ConsumeRandomLengthString(kMaxText);
        Require(Sign(CompareFolded(left, right)) == ModelCompare(left, right));
        break;
      }
    }
    // Runs after the reading operations too, so a lookup that changed the list would show.
    CheckWhole(list, model);
  }
  const TTagList copy = list;
  CheckWhole(copy, model);
  std::vector<TTagPair> tagPairs;
  for (const auto& [name, value] : pairs) tagPairs.push_back({name, value});
  TChessGame game;
  // The pairs go in as they were added, which matters: of lines that fold alike, the first
  // spelling stays. Lines from kAdd and kAddVariant are not among them, hence the separate
  // pairModel.
  TGameBuilder().Build(tagPairs, {}, "*", game);
  CheckWhole(game.TagPairs, pairModel);
  for (std::size_t i = 0; i < pairModel.Lines().size(); ++i) {
    Require(game.TagPairs.Find(pairModel.Name(i)) == pairModel.Find(pairModel.Name(i)));
  }
  return 0;
}
