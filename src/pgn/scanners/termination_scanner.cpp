#include "pgn/scanners/termination_scanner.h"

#include <array>

#include "pgn/game/termination_markers.h"
#include "pgn/match/engines.h"

namespace quorvel {

std::string_view TerminationMarkerAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  for (const std::string_view marker : kTerminationMarkers) {
    if (rest.starts_with(marker)) return rest.substr(0, marker.size());
  }
  return {};
}

namespace {

// The bytes that tell where a marker may begin: "*" begins one, and "-" or
// "/" follows the first byte of the others. Digits, which begin two of them,
// are common in tag values; these three are not.
constexpr std::array<bool, 256> kMarkerSigns = [] {
  std::array<bool, 256> signs{};
  signs['*'] = signs['-'] = signs['/'] = true;
  return signs;
}();

class TTerminationScanner final : public TMatcher {
 protected:
  // Candidates come in the order of their positions: a "*" begins one at
  // itself, a "-" or "/" one byte before itself, and that byte is no "*"
  // where a marker begins.
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    for (std::size_t at = start; at < subject.size(); ++at) {
      const char byte = subject[at];
      if (!kMarkerSigns[static_cast<unsigned char>(byte)]) continue;
      if (byte != '*' && at == start) continue;
      const std::size_t candidate = byte == '*' ? at : at - 1;
      marker_ = TerminationMarkerAt(subject, candidate);
      if (!marker_.empty()) {
        matchStart = candidate;
        matchEnd = candidate + marker_.size();
        return true;
      }
    }
    return false;
  }

  std::string_view Capture(int) const override { return marker_; }

  int CaptureCount() const override { return 1; }

 private:
  std::string_view marker_;
};

}  // namespace

std::unique_ptr<TMatcher> CreateTerminationScanner() {
  return std::make_unique<TTerminationScanner>();
}

}  // namespace quorvel
