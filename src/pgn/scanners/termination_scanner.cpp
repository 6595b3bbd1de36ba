#include "pgn/scanners/termination_scanner.h"

#include <bit>

#include "common/fast_paths.h"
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

// A "*" begins a marker at itself, a "-" or "/" one byte before itself, and
// that byte is no "*" where a marker begins; so the signs in order give the
// candidates in order.
std::optional<TFoundMarker> MarkerOfSign(std::string_view text, std::size_t from,
                                         std::size_t sign) {
  const bool star = text[sign] == '*';
  if (!star && sign == from) return std::nullopt;
  const std::size_t candidate = star ? sign : sign - 1;
  const std::string_view marker = TerminationMarkerAt(text, candidate);
  if (marker.empty()) return std::nullopt;
  return TFoundMarker{candidate, marker};
}

std::optional<TFoundMarker> FindTerminationMarker(std::string_view text, std::size_t from) {
  // The bytes that tell where a marker may begin: "*" begins one, and "-" or
  // "/" follows the first byte of the others. Digits, which begin two of
  // them, are common in tag values; these three are not.
  std::size_t at = from;
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    for (; at + sizeof(__m128i) <= text.size(); at += sizeof(__m128i)) {
      for (unsigned signs = MarkerSigns(text, at); signs != 0; signs &= signs - 1) {
        const auto sign = at + static_cast<std::size_t>(std::countr_zero(signs));
        if (const auto found = MarkerOfSign(text, from, sign)) return found;
      }
    }
  }
#endif
  for (at = FindMarkerSignBytewise(text, at); at != std::string_view::npos;
       at = FindMarkerSignBytewise(text, at + 1)) {
    if (const auto found = MarkerOfSign(text, from, at)) return found;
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
