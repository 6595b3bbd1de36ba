#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A pattern that matches a text whole exactly when the text is the
// beginning of a text that `pattern` matches whole: the empty text, every
// match itself, and everything in between.
//
// `pattern` may hold literal bytes, escapes, bracket classes, "." , groups
// (plain or "(?:"), alternation and the quantifiers "?", "*", "+", "{m}",
// "{m,}" and "{m,n}"; anchors, lazy quantifiers and other group kinds raise
// ERegexError. The result's groups do not capture.
std::string PrefixPattern(std::string_view pattern);

}  // namespace quorvel
