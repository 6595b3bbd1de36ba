/*
 * Checks the exact text ErrorText gives for a table of error numbers, both those with a
 * description and those without.
 */
#include "fileio/error_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quorvel {

namespace {

struct TErrorTextCase {
  int errorNumber;
  std::string text;
};

TEST(ErrorTextTest, GivesTheKernelDescriptionOrUnknown) {
  // Unknown numbers are not only those past the end: 41 and 58 lie between known ones, and -1 and
  // INT_MAX are the extremes. Each keeps its number in the text.
  const TErrorTextCase cases[] = {
      {0, "Success"},
      {2, "No such file or directory"},
      {11, "Try again"},
      {13, "Permission denied"},
      {21, "Is a directory"},
      {35, "Resource deadlock would occur"},
      {41, "Unknown Error (41)"},
      {58, "Unknown Error (58)"},
      {84, "Illegal byte sequence"},
      {124, "Wrong medium type"},
      {125, "Unknown Error (125)"},
      {-1, "Unknown Error (-1)"},
      {INT_MAX, "Unknown Error (2147483647)"},
  };
  for (const TErrorTextCase& c : cases) {
    SCOPED_TRACE(c.errorNumber);
    EXPECT_EQ(ErrorText(c.errorNumber), c.text);
  }
}

}  // namespace

}  // namespace quorvel
