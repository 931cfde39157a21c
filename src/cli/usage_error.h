// The error of a wrong command line or choice: exit status 2 in batch.
#pragma once

#include <string>

namespace beresta {

struct UsageError {
  std::string message;
};

}  // namespace beresta
