#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <typeinfo>

namespace quorvel {

// Expects `action` to raise exactly the error class `Error` (not a class
// derived from it) with `message`.
template <typename Error, typename Action>
void ExpectThrowMessage(Action&& action, std::string_view message) {
  try {
    action();
    ADD_FAILURE() << "expected " << typeid(Error).name() << ": " << message;
  } catch (const Error& error) {
    EXPECT_EQ(typeid(error), typeid(Error));
    EXPECT_EQ(error.Message(), message);
  }
}

}  // namespace quorvel
