/*
 * Finds the result that ends a game's moves, one of four fixed markers. TerminationMarkerAt tests
 * a single position, and the matcher tries it wherever a marker's first byte stands, keeping the
 * marker found for Capture.
 */
#include "pgn/termination_scanner.h"

#include <array>

namespace quorvel {

std::string_view TerminationMarkerAt(std::string_view text, std::size_t at) {
  static constexpr std::array<std::string_view, 4> kMarkers{"1-0", "0-1", "1/2-1/2", "*"};
  // A position equal to the size leaves an empty rest and no marker; one beyond it makes substr
  // throw.
  const std::string_view rest = text.substr(at);
  for (const std::string_view marker : kMarkers) {
    if (rest.starts_with(marker)) return rest.substr(0, marker.size());
  }
  return {};
}

namespace {

class TTerminationScanner final : public TMatcher {
 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    for (std::size_t at = start; at < subject.size(); ++at) {
      const char byte = subject[at];
      // A marker with another first byte would have to be added here too.
      if (byte != '1' && byte != '0' && byte != '*') continue;
      marker_ = TerminationMarkerAt(subject, at);
      if (!marker_.empty()) {
        matchStart = at;
        matchEnd = at + marker_.size();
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
