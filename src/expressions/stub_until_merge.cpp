// Temporary stand-ins until substitution and conditions land: texts come back
// rebuilt from their tokens, conditions compare texts.
#include "expressions/conditions.h"
#include "expressions/substitution.h"
namespace beresta {
// Both modes give the same result: tokens are joined with nothing between them, so whatever the
// tokenizer drops stays lost.
std::string Substitution::Substitute(const std::string& text, bool) {
  std::vector<std::string> toks;
  tokenize_(text, toks);
  std::string out;
  for (auto& t : toks) out += t;
  return out;
}
Value Substitution::ExpandText(const std::string& text, bool v) {
  return Value::String(Substitute(text, v));
}
std::vector<std::string> Substitution::GroupContents(const std::string&) {
  return {};
}
int Substitution::CountGroups(const std::vector<std::string>&) {
  return 0;
}
Value Substitution::LastOperandValue(const std::string&) {
  return Value::Integer(0);
}
// Reads no variable and does no arithmetic: "2+3" comes back as "2+3".
Value Substitution::ComputeValue(const std::string& text) {
  return Value::String(text);
}
bool Conditions::EvalCondition(const std::string& text) {
  return EvalComparison(text);
}
// Splits at the first "="; only the left side is looked up, the right is literal, so "n = 5" holds
// when n's trimmed text is "5".
bool Conditions::EvalComparison(const std::string& text) {
  const auto eq = text.find('=');
  // Without "=", only blank text counts as true.
  if (eq == std::string::npos) return Trim(text).empty();
  return Trim(variables_.ValueOf(Trim(text.substr(0, eq))).Text()) == Trim(text.substr(eq + 1));
}
}  // namespace beresta
