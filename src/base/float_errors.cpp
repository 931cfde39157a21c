/*
 * Turns each arithmetic or conversion failure into a QuestError with fixed wording; every function
 * here throws, so callers such as Power and ToFloat never continue past the call.
 */
#include "base/float_errors.h"

#include <string>

#include "base/quest_error.h"

namespace beresta {

void RaiseInvalidOperation() {
  throw QuestError("Invalid floating point operation");
}

void RaiseDivisionByZero() {
  throw QuestError("Floating point division by zero");
}

void RaiseOverflow() {
  throw QuestError("Floating point overflow");
}

void RaiseConversionError(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid floating point value";
  throw QuestError(message);
}

}  // namespace beresta
