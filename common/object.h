#pragma once

#include <string_view>

namespace quorvel {

// Root of the class hierarchy: every class has a virtual destructor and a
// class name, which the error report prints for an error object.
class TObject {
 public:
  virtual ~TObject() = default;
  virtual std::string_view ClassName() const { return "TObject"; }
};

}  // namespace quorvel
