#include "pgn/standard/diagnostic_writer.h"

#include <algorithm>
#include <string>

namespace quorvel {

namespace {

constexpr std::size_t kDiagnosticText = 80;

// The bytes a diagnostic shows of `finding`: up to the end of its line.
std::string FindingText(std::string_view part, const TFinding& finding) {
  std::string_view shown = part.substr(finding.position, std::min(finding.length, kDiagnosticText));
  shown = shown.substr(0, shown.find('\n'));
  if (shown.ends_with('\r')) shown.remove_suffix(1);
  return std::string(shown);
}

}  // namespace

void TDiagnosticWriter::Report(std::string_view part, std::size_t offset, const TFinding& finding) {
  if (!sink_) return;
  const TLineCounter::TPlace place = lines_.Locate(part, offset, offset + finding.position);
  sink_(TDiagnostic{place.line, place.column, FindingText(part, finding),
                    std::string(finding.message)});
}

}  // namespace quorvel
