/*
 * Checks a failed run in two steps: ExpectErrorReport compares the exit status, then ExpectLayout
 * splits standard error into lines and checks them by position.
 */
#include "support/error_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/exit_status.h"

namespace quorvel {

namespace {

// "$" and 16 upper-case hexadecimal digits.
bool IsAddress(std::string_view text) {
  return text.size() == 17 && text[0] == '$' &&
         text.find_first_not_of("0123456789ABCDEF", 1) == std::string_view::npos;
}

void ExpectLayout(const std::string& report, std::string_view errorLine) {
  SCOPED_TRACE(report);
  std::vector<std::string> lines;
  std::istringstream stream(report);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // getline yields the same last line with or without its newline, so the ending is checked on the
  // whole text. The ASSERT checks return before a short report could be indexed out of range.
  ASSERT_TRUE(report.ends_with("\n"));
  ASSERT_GE(lines.size(), 4u);
  // Heading and error, the repeated address, up to 16 callers and the empty line.
  ASSERT_LE(lines.size(), 2 + 1 + 16 + 1u);
  constexpr std::string_view kFirst = "An unhandled exception occurred at ";
  ASSERT_TRUE(lines[0].starts_with(kFirst) && lines[0].ends_with(":"));
  const std::string address = lines[0].substr(kFirst.size(), lines[0].size() - kFirst.size() - 1);
  EXPECT_TRUE(IsAddress(address));
  EXPECT_EQ(lines[1], errorLine);
  EXPECT_EQ(lines[2], "  " + address);
  for (std::size_t frame = 3; frame + 1 < lines.size(); ++frame) {
    EXPECT_TRUE(lines[frame].starts_with("  ") && IsAddress(lines[frame].substr(2)));
  }
  EXPECT_EQ(lines.back(), "");
}

}  // namespace

void ExpectErrorReport(const TRunResult& result, std::string_view errorLine) {
  EXPECT_EQ(result.exitStatus, kErrorStatus);
  ExpectLayout(result.standardError, errorLine);
}

}  // namespace quorvel
