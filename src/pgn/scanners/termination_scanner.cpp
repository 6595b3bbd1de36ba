#include "pgn/scanners/termination_scanner.h"

#include "pgn/game/termination_markers.h"
#include "pgn/match/engines.h"
#include "pgn/scanners/marker_sign_scan.h"

namespace quorvel {

std::string_view TerminationMarkerAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  for (const std::string_view marker : kTerminationMarkers) {
    if (rest.starts_with(marker)) return rest.substr(0, marker.size());
  }
  return {};
}

// Candidates come in the order of their positions: a "*" begins one at
// itself, a "-" or "/" one byte before itself, and that byte is no "*" where
// a marker begins.
std::optional<TFoundMarker> FindTerminationMarker(std::string_view text, std::size_t from) {
  // The bytes that tell where a marker may begin: "*" begins one, and "-" or
  // "/" follows the first byte of the others. Digits, which begin two of
  // them, are common in tag values; these three are not.
  for (std::size_t at = FindMarkerSign(text, from); at != std::string_view::npos;
       at = FindMarkerSign(text, at + 1)) {
    const char byte = text[at];
    if (byte != '*' && at == from) continue;
    const std::size_t candidate = byte == '*' ? at : at - 1;
    const std::string_view marker = TerminationMarkerAt(text, candidate);
    if (!marker.empty()) return TFoundMarker{candidate, marker};
  }
  return std::nullopt;
}

namespace {

class TTerminationScanner final : public TMatcher {
 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    const auto found = FindTerminationMarker(subject, start);
    if (!found) return false;
    marker_ = found->marker;
    matchStart = found->at;
    matchEnd = found->at + marker_.size();
    return true;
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
