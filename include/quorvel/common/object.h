#pragma once

#include <string_view>

#include "api.h"

namespace quorvel {

// Root of the class hierarchy: every class has a virtual destructor and a
// class name, which the error report prints for an error object.
class QUORVEL_API TObject {
 public:
  virtual ~TObject() = default;
  virtual std::string_view ClassName() const { return "TObject"; }
};

}  // namespace quorvel
