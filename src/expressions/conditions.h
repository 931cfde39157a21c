// The conditions of `if`: comparisons of texts and inventory tests, joined by
// "and", "or" and "not" from left to right.
#pragma once

#include <string>

#include "expressions/substitution.h"
#include "state/inventory_store.h"

namespace beresta {

class Conditions {
 public:
  Conditions(VariableStore& variables, InventoryStore& inventory, Substitution& substitution,
             TokenizeFn tokenize)
      : variables_(variables),
        inventory_(inventory),
        substitution_(substitution),
        tokenize_(std::move(tokenize)) {}

  bool EvalCondition(const std::string& text);
  bool EvalComparison(const std::string& text);

 private:
  VariableStore& variables_;
  InventoryStore& inventory_;
  Substitution& substitution_;
  TokenizeFn tokenize_;
};

}  // namespace beresta
