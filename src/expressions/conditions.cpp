#include "expressions/conditions.h"

#include <cassert>
#include <charconv>

#include "arith/inline_arithmetic.h"
#include "arith/math_expression.h"
#include "base/limits.h"
#include "base/short_text.h"
#include "base/text.h"
#include "base/token_scan.h"

namespace beresta {
namespace {

using Short = ConditionText;

bool IsComparisonChar(char c) {
  return c == '<' || c == '=' || c == '>';
}

bool BeginsComparison(std::string_view t) {
  return !t.empty() && IsComparisonChar(t.front());
}

bool IsConnective(std::string_view t) {
  return t == "and" || t == "or" || t == "not";
}

// Byte by byte by Windows-1251 code, so Cyrillic letters sort above Latin
// ones; a beginning of a longer text is the smaller.
int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

using Op = ConditionForm::Segment::Op;

// Any other operator text (=>, ><, <<, ...) holds for nothing.
Op OperatorOf(std::string_view op) {
  if (op.empty() || op == "=" || op == "==") return Op::kEqual;
  if (op == "<>") return Op::kDiffer;
  if (op == "<") return Op::kLess;
  if (op == ">") return Op::kGreater;
  if (op == "<=") return Op::kAtMost;
  if (op == ">=") return Op::kAtLeast;
  return Op::kNever;
}

bool OperatorHolds(Op op, int order) {
  switch (op) {
    case Op::kEqual:
      return order == 0;
    case Op::kDiffer:
      return order != 0;
    case Op::kLess:
      return order < 0;
    case Op::kGreater:
      return order > 0;
    case Op::kAtMost:
      return order <= 0;
    case Op::kAtLeast:
      return order >= 0;
    case Op::kNever:
      break;
  }
  return false;
}

bool OperatorHolds(std::string_view op, int order) {
  return OperatorHolds(OperatorOf(op), order);
}

using Join = ConditionForm::Segment::Join;

// The connective a part's trimmed text is.
Join JoinOf(std::string_view word) {
  return word == "and" ? Join::kAnd : word == "or" ? Join::kOr : Join::kNot;
}

// As EvalCondition goes from left to right, "and not" and "or not" paired
// where the segment between them is blank: `holds(i)` evaluates segment i,
// `blank(i)` tells whether it is blank, `join(i)` the connective before it.
template <typename Holds, typename Blank, typename JoinAt>
bool Connect(std::size_t count, Holds&& holds, Blank&& blank, JoinAt&& join) {
  bool result = holds(0);
  for (std::size_t i = 1; i < count;) {
    const Join word = join(i);
    const bool pairs_with_not =
        word != Join::kNot && i + 1 < count && join(i + 1) == Join::kNot && blank(i);
    if (pairs_with_not) {
      if (word == Join::kAnd ? result : !result) result = !holds(i + 1);
      i += 2;
      continue;
    }
    if (word == Join::kAnd) {
      if (result) result = holds(i);
    } else if (word == Join::kOr) {
      if (!result) result = holds(i);
    } else {
      result = !holds(i);
    }
    ++i;
  }
  return result;
}

// Whether a side's value is computed as ComputeValue computes the words'
// joined text.
bool ComputesJoined(std::string_view joined) {
  return IsArithmeticText(joined, true) && !IsOperatorChar(joined.front());
}

// Digits, "," and "." alone: a side that is compared as it stands (no
// operator to compute, no blank to trim, no word to read).
bool IsPlainNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!scan::IsDigitByte(static_cast<unsigned char>(c)) && c != ',' && c != '.') return false;
  return true;
}

// A text that cuts plainly is cut into tokens that cover it whole but for
// blanks in front, and comparison characters stand alone: its operator and
// operands are read straight from its characters, as the tokens would give
// them. The outputs start empty.
void SplitComparison(std::string_view text, std::string& op, std::string& left,
                     std::string& right) {
  assert(scan::CutsPlainly(text));
  assert(scan::StandsAlone('<') && scan::StandsAlone('=') && scan::StandsAlone('>'));
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  while (i < text.size() && !IsComparisonChar(text[i])) ++i;
  left.append(text.substr(start, i - start));
  while (i < text.size()) {
    start = i;
    while (i < text.size() && IsComparisonChar(text[i])) ++i;
    op.append(text.substr(start, i - start));
    start = i;
    while (i < text.size() && !IsComparisonChar(text[i])) ++i;
    right.append(text.substr(start, i - start));
  }
}

// Whether a variable's text read into a plain form keeps it plain: no
// comparison character, nothing that cuts otherwise, and a connective word
// exactly where the part it replaces was one.
bool KeepsFormPlain(std::string_view value, bool joins) {
  if (!scan::CutsPlainly(value)) return false;
  for (char c : value)
    if (IsComparisonChar(c)) return false;
  return IsConnective(TrimView(value)) == joins;
}

// The sides of a comparison whose parts before its signs make `left` and
// those after them `right`, as the comparison's text trimmed and split gives
// them: blanks go in front of the whole and behind it.
void TrimSides(std::string_view& left, std::string_view& right, bool has_op) {
  while (!left.empty() && IsBlank(left.front())) left.remove_prefix(1);
  std::string_view& last = has_op ? right : left;
  while (!last.empty() && IsBlank(last.back())) last.remove_suffix(1);
}

bool HasByte(std::string_view text, char c) {
  for (char b : text)
    if (b == c) return true;
  return false;
}

}  // namespace

ConditionForm Conditions::Form(const std::vector<std::string>& toks) {
  // Comparison characters and connective words are parts of their own; the
  // tokens between them make up one part each.
  ConditionForm form;
  ConditionParts& parts = form.parts;
  parts.emplace_back();
  for (const std::string& t : toks) {
    const bool sign = BeginsComparison(t);
    if (sign || IsConnective(t)) {
      ConditionPart& part = parts.emplace_back();
      part.text = t;
      part.kind = sign ? ConditionPart::Kind::kComparison : ConditionPart::Kind::kConnective;
      parts.emplace_back();
    } else {
      parts.back().text += t;
    }
  }
  form.plain = true;
  for (ConditionPart& part : parts) {
    part.fixed = part.text.empty() || part.kind == ConditionPart::Kind::kComparison;
    part.joins = IsConnective(TrimView(part.text));
    if (part.kind == ConditionPart::Kind::kComparison)
      form.plain = form.plain && part.text.size() == 1;
    else
      form.plain = form.plain && KeepsFormPlain(part.text, part.joins);
  }
  if (!form.plain) return form;
  for (std::size_t i = 0; i <= parts.size(); ++i) {
    if (i < parts.size() && !parts[i].joins) continue;
    ConditionForm::Segment& segment = form.segments.emplace_back();
    segment.first = form.segments.size() == 1 ? 0 : form.segments[form.segments.size() - 2].end + 1;
    segment.end = segment.op_first = segment.op_end = i;
    for (std::size_t p = segment.first; p < i; ++p) {
      if (parts[p].kind != ConditionPart::Kind::kComparison) continue;
      if (segment.op_first == i) segment.op_first = p;
      segment.op_end = p + 1;
    }
    std::string sides[2];
    for (std::size_t p = segment.first; p < i; ++p) {
      if (p >= segment.op_first && p < segment.op_end) {
        // Signs apart (a text between them) are cut the general way.
        if (parts[p].kind != ConditionPart::Kind::kComparison && !parts[p].text.empty()) {
          form.plain = false;
          form.segments.clear();
          return form;
        }
        segment.op += parts[p].text;
      } else {
        sides[p < segment.op_first ? 0 : 1] += parts[p].text;
      }
    }
    segment.op_code = OperatorOf(segment.op);
    if (segment.first > 0) segment.join = JoinOf(TrimView(parts[segment.first - 1].text));
    std::string_view left = sides[0], right = sides[1];
    TrimSides(left, right, !segment.op.empty());
    segment.raw[0] = left;
    segment.raw[1] = right;
    ShapeSegment(segment);
  }
  return form;
}

void Conditions::ShapeSegment(ConditionForm::Segment& segment) {
  using Side = ConditionForm::Side;
  segment.shaped = true;
  for (int i = 0; i < 2; ++i) {
    Side& side = segment.sides[i];
    // A side computed first is computed at each run (its errors with it).
    if (ClassifyArithmetic(segment.raw[i]) == ArithmeticKind::kWithOperator) {
      segment.shaped = false;
      continue;
    }
    side.shaped = true;
    side.text = TrimView(segment.raw[i]);
    side.kind = ClassifyArithmetic(side.text);
    const std::string_view t = side.text;
    if (side.kind == ArithmeticKind::kNumbers && !HasByte(t, '\0')) {
      side.road = Side::Road::kNumber;
    } else if (side.kind == ArithmeticKind::kNone && !t.empty() && !HasByte(t, '#') &&
               scan::CutsPlainly(t)) {
      side.road = Side::Road::kWords;
      scan::ForEachToken(t, [&](std::string_view token) {
        side.words.push_back({std::string(token), IsArithmeticText(token, false), {}});
      });
      side.one_word = side.words.size() == 1 && !side.words.front().arithmetic;
    }
  }
  if (segment.raw[0].size() + segment.op.size() + segment.raw[1].size() >= limits::kLineLength)
    segment.shaped = false;
}

std::shared_ptr<const ConditionForm> Conditions::CutForm(
    const std::string& text, std::shared_ptr<const ConditionForm>& kept) {
  if (!messages_ || !cut_ || text.size() >= limits::kLineLength) {
    std::vector<std::string> toks;
    tokenize_(text, toks);
    return std::make_shared<const ConditionForm>(Form(toks));
  }
  // Found or made before the place, where the text may go (MessagePlaces).
  if (!kept) {
    kept = forms_.Find(text);
    if (!kept) {
      std::vector<std::string> toks;
      cut_(text, toks);
      kept = forms_.Insert(text, Form(toks));
    }
  }
  Pinned<ConditionForm> form = kept;
  Pump();
  return form;
}

const std::string* Conditions::ReadPart(const ConditionPart& cut, std::string& value) {
  const std::string& cut_part = cut.text;
  if (cut_part.empty() || BeginsComparison(cut_part)) return &cut_part;
  // Read in place: nothing changes the variables while the caller reads it.
  const std::string* known = variables_.TextIfExists(cut_part, cut.slot, value);
  return known ? known : &cut_part;
}

bool Conditions::EvalCondition(const std::string& text) {
  std::shared_ptr<const ConditionForm> kept;
  return EvalCondition(text, kept);
}

bool Conditions::EvalCondition(const std::string& text,
                               std::shared_ptr<const ConditionForm>& kept) {
  const Pinned<ConditionForm> form = CutForm(text, kept);
  if (form->plain && messages_ && cut_) {
    const std::optional<bool> result = EvalPlainForm(*form);
    if (result) return *result;
  }

  // A part that names a variable becomes its value (a name with a blank
  // beside it stays, as ValueOf does not trim); then the parts are grouped
  // into conditions and connectives.
  // The condition before the first connective, then each connective with the
  // condition after it.
  std::string first;
  std::vector<std::string> segments;
  std::size_t total = 0;
  std::string value;
  for (const ConditionPart& cut : form->parts) {
    const std::string* part = ReadPart(cut, value);
    if (part->size() > limits::kBuiltTextBytes - total) RaiseTextTooLong(limits::kBuiltTextBytes);
    total += part->size();
    const std::string_view word = TrimView(*part);
    if (IsConnective(word)) {
      segments.emplace_back(word);
      segments.emplace_back();
    } else {
      (segments.empty() ? first : segments.back()) += *part;
    }
  }

  // Left to right, no precedence; a condition that cannot change the result
  // is not evaluated, so it creates no variables.
  bool result = EvalComparison(first);
  for (std::size_t i = 0; i < segments.size();) {
    const std::string& word = segments[i];
    const std::string& condition = segments[i + 1];
    const bool pairs_with_not = (word == "and" || word == "or") && Trim(condition).empty() &&
                                i + 2 < segments.size() && segments[i + 2] == "not";
    if (pairs_with_not) {
      // "and not" / "or not": the blank condition between them is skipped.
      const std::string& negated = segments[i + 3];
      if (word == "and" ? result : !result) result = !EvalComparison(negated);
      i += 4;
      continue;
    }
    if (word == "and") {
      if (result) result = EvalComparison(condition);
    } else if (word == "or") {
      if (!result) result = EvalComparison(condition);
    } else {
      result = !EvalComparison(condition);
    }
    i += 2;
  }
  return result;
}

inline int Conditions::ReadPlainPart(const ConditionPart& part, std::string& scratch,
                                     std::string_view& text) {
  // A name with a blank at an edge reads as itself (ValueOf does not trim)
  // unless an entry has that very name.
  if (part.fixed) return 0;
  const std::string* known = nullptr;
  if (const variable* entry = variables_.KeptEntry(part.slot); entry && entry->value.IsString()) {
    known = &entry->value.AsString();  // where the last read found it
  } else {
    const bool edged = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
    if (edged && !variables_.HasEntry(text, part.slot)) return 0;
    known = variables_.TextIfExists(part.text, part.slot, scratch);
    if (!known) return 0;
  }
  if (!KeepsFormPlain(*known, part.joins)) return -1;
  text = *known;
  return 1;
}

inline bool Conditions::EvalUnreplaced(const ConditionForm::Segment& segment) {
  if (segment.shaped) {
    if (const std::optional<bool> held = ComparedInPlace(segment, nullptr, nullptr)) return *held;
  }
  return EvalPlainComparison(segment, nullptr, nullptr, segment.shaped);
}

std::optional<bool> Conditions::EvalPlainForm(const ConditionForm& form) {
  // A part no variable replaced the last time, while the table has the same
  // entries, names none now and is read as it stands.
  const std::uint64_t generation = variables_.generation();
  const std::size_t entries = variables_.variable_table().size();
  const bool counted = form.parts.size() <= ConditionForm::kReadParts;
  const bool known = counted && form.read_generation == generation && form.read_entries == entries;
  const std::vector<ConditionForm::Segment>& segments = form.segments;
  if (known && form.replaced_parts == 0) {
    // Nothing replaced: every comparison read from its shape (the parts are
    // shorter than a line, far below the bound of the texts built).
    return Connect(
        segments.size(), [&](std::size_t i) { return EvalUnreplaced(segments[i]); },
        [&](std::size_t i) { return segments[i].raw[0].empty() && segments[i].op.empty(); },
        [&](std::size_t i) { return segments[i].join; });
  }
  std::uint64_t replaced_now = 0;
  auto read = [&](std::size_t p, std::string& scratch, std::string_view& text) {
    const ConditionPart& part = form.parts[p];
    text = part.text;
    if (known && ((form.replaced_parts >> p) & 1) == 0) return 0;
    const int got = ReadPlainPart(part, scratch, text);
    if (got > 0 && counted) replaced_now |= std::uint64_t{1} << p;
    return got;
  };
  // Once every part has been read (reading changes no entry).
  auto keep = [&] {
    if (!counted || known) return;
    form.read_generation = generation;
    form.read_entries = entries;
    form.replaced_parts = replaced_now;
  };

  const ConditionForm::Segment& only = segments.front();
  if (segments.size() == 1 && only.op_first == 1 && only.end == only.op_end + 1) {
    // One comparison of a part on each side of its signs ("i=100", "a = 7"),
    // read without the bookkeeping of segments.
    std::string scratch[2];
    std::string_view sides[2];
    const int read_left = read(0, scratch[0], sides[0]);
    const int read_right = read_left < 0 ? -1 : read(only.end - 1, scratch[1], sides[1]);
    if (read_right < 0) return {};
    keep();
    if (sides[0].size() > limits::kBuiltTextBytes - only.op.size() ||
        sides[1].size() > limits::kBuiltTextBytes - only.op.size() - sides[0].size())
      RaiseTextTooLong(limits::kBuiltTextBytes);
    if (read_left + read_right == 0) return EvalUnreplaced(only);
    const bool replaced[2] = {read_left != 0, read_right != 0};
    std::string_view trimmed[2] = {sides[0], sides[1]};
    TrimSides(trimmed[0], trimmed[1], true);
    if (const std::optional<bool> held = ComparedInPlace(only, trimmed, replaced)) return *held;
    // Copied: a nested event at the comparison's places may change the
    // variables read.
    ShortText<128> copied;
    copied.Append(sides[0], limits::kBuiltTextBytes);
    copied.Append(sides[1], limits::kBuiltTextBytes);
    sides[0] = copied.View().substr(0, sides[0].size());
    sides[1] = copied.View().substr(sides[0].size());
    TrimSides(sides[0], sides[1], true);
    return EvalPlainComparison(only, sides, replaced, true);
  }
  // The parts as the variables make them. A segment none of whose parts is
  // replaced is read from its shape; the sides of any other are copied into
  // one buffer, its left side then its right (a nested event at the
  // comparisons' places may change the variables).
  constexpr std::size_t kSegments = 16;
  const std::size_t count = segments.size();
  assert(count >= 1);
  if (count > kSegments) return {};
  Join words[kSegments];  // the connective before each segment but the first
  std::size_t begin[kSegments], middle[kSegments], end[kSegments];
  bool replaced[kSegments];
  bool sides_replaced[kSegments][2];
  ShortText<256> joined;
  std::size_t total = 0;
  std::string value;
  for (std::size_t s = 0; s < count; ++s) {
    const ConditionForm::Segment& segment = segments[s];
    replaced[s] = sides_replaced[s][0] = sides_replaced[s][1] = false;
    begin[s] = middle[s] = joined.size();
    auto copy = [&](std::size_t p, std::string_view text) {
      if (p >= segment.op_first && p < segment.op_end) return;  // the signs
      joined.Append(text, limits::kBuiltTextBytes);
      if (p < segment.op_first) middle[s] = joined.size();
    };
    // The connective part before the segment, read as any part.
    for (std::size_t p = s == 0 ? 0 : segment.first - 1; p < segment.end; ++p) {
      const ConditionPart& part = form.parts[p];
      std::string_view text;
      const int read_part = read(p, value, text);
      if (read_part < 0) return {};
      // The general way's bound, over the connectives too.
      if (text.size() > limits::kBuiltTextBytes - total) RaiseTextTooLong(limits::kBuiltTextBytes);
      total += text.size();
      if (part.joins) {
        words[s] = JoinOf(TrimView(text));
        continue;
      }
      if (read_part && !replaced[s]) {
        // Copied from the segment's first part on.
        replaced[s] = true;
        for (std::size_t q = segment.first; q < p; ++q) copy(q, form.parts[q].text);
      }
      if (read_part) sides_replaced[s][p < segment.op_first ? 0 : 1] = true;
      if (replaced[s]) copy(p, text);
    }
    end[s] = joined.size();
  }
  keep();
  const std::string_view all = joined.View();
  std::string_view sides[2];
  auto read_sides = [&](std::size_t i) {
    sides[0] = all.substr(begin[i], middle[i] - begin[i]);
    sides[1] = all.substr(middle[i], end[i] - middle[i]);
    TrimSides(sides[0], sides[1], !segments[i].op.empty());
  };
  return Connect(
      count,
      [&](std::size_t i) {
        if (!replaced[i]) return EvalUnreplaced(segments[i]);
        read_sides(i);
        return EvalPlainComparison(segments[i], sides, sides_replaced[i]);
      },
      [&](std::size_t i) {
        if (!replaced[i]) return segments[i].raw[0].empty() && segments[i].op.empty();
        read_sides(i);
        return sides[0].empty() && segments[i].op.empty();
      },
      [&](std::size_t i) { return words[i]; });
}

inline bool Conditions::ReadsInPlace(const ConditionForm::Side& shape,
                                     const std::string_view* replaced, InPlace& out) {
  using Road = ConditionForm::Side::Road;
  if (replaced) {
    // A side a variable's text made: in place where it is a number as it
    // stands (nothing to compute, trim or read in it).
    if (!IsPlainNumber(*replaced)) return false;
    out.text = out.value = *replaced;
    return true;
  }
  if (!shape.shaped) return false;
  out.text = shape.text;
  if (shape.road == Road::kNumber) {
    out.value = shape.text;
    return true;
  }
  // One word whose variable the slot still finds (no entry to make, no
  // random number to draw), holding a string that is not computed or an
  // integer.
  if (!shape.one_word) return false;
  const variable* entry = variables_.KeptEntry(shape.words.front().slot);
  if (!entry) return false;
  if (entry->value.IsString()) {
    const std::string& text = entry->value.AsString();
    if (text.size() > limits::kBuiltTextBytes || ComputesJoined(text)) return false;
    out.value = text;
    return true;
  }
  if (!entry->value.IsInteger()) return false;
  const char* end =
      std::to_chars(out.digits, out.digits + sizeof out.digits, entry->value.AsInteger()).ptr;
  out.value = std::string_view(out.digits, static_cast<std::size_t>(end - out.digits));
  return true;
}

std::optional<bool> Conditions::ComparedInPlace(const ConditionForm::Segment& segment,
                                                const std::string_view* raw, const bool* replaced) {
  // Where both sides read in place and no round of messages is due at any
  // of the comparison's places, nothing runs between reading the parts and
  // comparing: the sides are compared where they stand.
  InPlace sides[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const bool own = raw && (!replaced || replaced[i]);
    if (!ReadsInPlace(segment.sides[i], own ? raw + i : nullptr, sides[i])) return {};
  }
  if (sides[0].value.size() + segment.op.size() + sides[1].value.size() >= limits::kLineLength ||
      !messages_->Skip(kComparisonCut + 2 * kSidePlaces))
    return {};
  const bool held = InventoryHolds(sides[0].text);
  return OperatorHolds(segment.op_code, held ? 0 : CompareTexts(sides[0].value, sides[1].value));
}

bool Conditions::EvalPlainComparison(const ConditionForm::Segment& segment,
                                     const std::string_view* raw, const bool* replaced,
                                     bool tried) {
  using Side = ConditionForm::Side;
  constexpr std::size_t kSideWords = ConditionForm::Segment::kSideWords;
  if (!raw && segment.shaped) {
    if (!tried) {
      if (const std::optional<bool> held = ComparedInPlace(segment, nullptr, nullptr)) return *held;
    }
    // Everything but the variables' values known from the shape.
    Pump(kComparisonCut);
    int order = 0;  // a held item makes both sides true, which are equal
    if (!InventoryHolds(segment.sides[0].text)) {
      Short values[2];
      const std::string_view left =
          ExpandShaped(segment.sides[0], segment.word_slots, values[0], true);
      const std::string_view right =
          ExpandShaped(segment.sides[1], segment.word_slots + kSideWords, values[1], false);
      order = CompareTexts(left, right);
    }
    return OperatorHolds(segment.op_code, order);
  }
  std::string_view sides[2] = {raw ? raw[0] : std::string_view(segment.raw[0]),
                               raw ? raw[1] : std::string_view(segment.raw[1])};
  if (sides[0].size() + segment.op.size() + sides[1].size() >= limits::kLineLength) {
    std::string comparison(sides[0]);
    comparison.append(segment.op).append(sides[1]);
    return EvalComparison(comparison);
  }
  if (!tried) {
    if (const std::optional<bool> held = ComparedInPlace(segment, raw, replaced)) return *held;
  }
  Pump();  // where the comparison's cut takes them
  // Each side as a view of the form, of the parts as read, or of `own` where
  // it is made here; none is a view of a variable, which the messages below
  // may change. A side no variable replaced a part of is its shape's.
  ArithmeticKind kinds[2];
  const Side* shapes[2] = {nullptr, nullptr};
  Short own[2];
  for (int i = 0; i < 2; ++i) {
    const Side& shape = segment.sides[i];
    if (shape.shaped && (!raw || (replaced && !replaced[i]))) {
      shapes[i] = &shape;
      sides[i] = shape.text;
      continue;
    }
    // As CompareSides: each side computed where it is arithmetic, trimmed.
    ArithmeticKind kind = ClassifyArithmetic(sides[i]);
    if (kind == ArithmeticKind::kWithOperator) {
      std::string number;
      Calculate(sides[i], number);
      own[i].Assign(number);
      sides[i] = own[i].View();
      kind = ClassifyArithmetic(sides[i]);
    }
    const std::string_view trimmed = TrimView(sides[i]);
    if (trimmed.size() != sides[i].size()) {
      sides[i] = trimmed;
      kind = ClassifyArithmetic(trimmed);
    }
    kinds[i] = kind;
  }
  int order = 0;  // a held item makes both sides true, which are equal
  if (!InventoryHolds(sides[0])) {
    Short values[2];
    for (std::size_t i = 0; i < 2; ++i) {
      VariableSlot* found = segment.word_slots + i * kSideWords;
      sides[i] = shapes[i] ? ExpandShaped(*shapes[i], found, values[i], i == 0)
                           : ExpandSide(sides[i], kinds[i], found, values[i]);
    }
    order = CompareTexts(sides[0], sides[1]);
  }
  return OperatorHolds(segment.op_code, order);
}

std::string_view Conditions::ExpandShaped(const ConditionForm::Side& side, VariableSlot* found,
                                          Short& value, bool keep) {
  using Road = ConditionForm::Side::Road;
  if (side.road == Road::kOther) return ExpandSide(side.text, side.kind, found, value);
  // ExpandValueInPlace's way for a number and for words without groups: the
  // group search's cut, then the value's.
  Pump(kSidePlaces);
  if (side.road == Road::kNumber) return side.text;
  const std::vector<ConditionForm::Side::Word>& words = side.words;
  if (!keep && words.size() == 1 && !words.front().arithmetic) {
    // One word's own string, read in place: nothing runs between this read
    // and the comparison.
    const variable* entry = variables_.KeptEntry(words.front().slot);
    if (entry && entry->value.IsString()) {
      const std::string& text = entry->value.AsString();
      if (text.size() > limits::kBuiltTextBytes) RaiseTextTooLong(limits::kBuiltTextBytes);
      if (!ComputesJoined(text)) return text;
    }
  }
  // ComputeValue of words: each that is no arithmetic text becomes its
  // variable's value.
  std::string scratch;
  for (const ConditionForm::Side::Word& w : words) {
    if (w.arithmetic)
      value.Append(w.text, limits::kBuiltTextBytes);
    else
      AppendWord(w, value, scratch);
  }
  const std::string_view joined = value.View();
  if (ComputesJoined(joined)) value.Assign(EvalArithmetic(joined, 15, variables_.number_path()));
  return value.View();
}

std::string_view Conditions::ExpandSide(std::string_view side, ArithmeticKind kind,
                                        VariableSlot* found, Short& value) {
  const bool number = kind == ArithmeticKind::kNumbers && !HasByte(side, '\0');
  const bool plain_words = kind == ArithmeticKind::kNone && !side.empty() && !HasByte(side, '#') &&
                           scan::CutsPlainly(side);
  if ((!number && !plain_words) || side.size() >= limits::kLineLength) {
    // Groups, computing, the empty side: substitution's own way.
    std::string own(side);
    substitution_.ExpandValueInPlace(own, kind);
    value.Assign(own);
    return value.View();
  }
  // ExpandValueInPlace's way for a number and for words without groups: the
  // group search's cut, then the value's.
  Pump(kSidePlaces);
  if (number) return side;
  // ComputeValue of words: each that is no arithmetic text becomes its
  // variable's value.
  std::string scratch;
  std::size_t n = 0;
  scan::ForEachToken(side, [&](std::string_view token) {
    if (IsArithmeticText(token, false)) {
      value.Append(token, limits::kBuiltTextBytes);
      return;
    }
    VariableSlot none;
    AppendWordValue(token, n < ConditionForm::Segment::kSideWords ? found[n++] : none, value,
                    scratch);
  });
  const std::string_view joined = value.View();
  if (ComputesJoined(joined)) value.Assign(EvalArithmetic(joined, 15, variables_.number_path()));
  return value.View();
}

void Conditions::AppendWord(const ConditionForm::Side::Word& word, Short& out,
                            std::string& scratch) {
  if (const variable* entry = variables_.KeptEntry(word.slot)) {
    const Value& value = entry->value;
    if (value.IsString()) {
      out.Append(value.AsString(), limits::kBuiltTextBytes);
      return;
    }
    if (value.IsInteger()) {
      // Its text as Value::Text writes it, without making a string.
      char digits[24];
      const char* end = std::to_chars(digits, digits + sizeof digits, value.AsInteger()).ptr;
      out.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                 limits::kBuiltTextBytes);
      return;
    }
  }
  AppendWordValue(word.text, word.slot, out, scratch);
}

void Conditions::AppendWordValue(std::string_view word, VariableSlot& slot, Short& out,
                                 std::string& scratch) {
  if (const std::string* known = variables_.TextIfExists(word, slot, scratch)) {
    out.Append(*known, limits::kBuiltTextBytes);
    return;
  }
  variables_.SetVariable(word, Value::Integer(0), false);
  out.Append(variables_.ValueOf(word).Text(), limits::kBuiltTextBytes);
}

bool Conditions::EvalComparison(const std::string& text) {
  // Every comparison character belongs to the operator, wherever it stands;
  // the rest goes to the left operand before the first of them, to the right
  // one after it.
  std::string op, left, right;
  const std::string_view comparison = TrimView(text);
  const bool cut_here = messages_ && cut_ && comparison.size() < limits::kLineLength;
  if (cut_here) Pump();  // where the comparison's cut takes them
  if (cut_here && scan::CutsPlainly(comparison)) {
    SplitComparison(comparison, op, left, right);
  } else {
    std::vector<std::string> toks;
    // The engine's tokenizer, without its copy: the text is this run's own.
    if (cut_here)
      cut_(comparison, toks);
    else
      tokenize_(comparison, toks);
    for (const std::string& t : toks) {
      if (BeginsComparison(t))
        op += t;
      else
        (op.empty() ? left : right) += t;
    }
  }

  return CompareSides(op, left, right);
}

bool Conditions::CompareSides(const std::string& op, std::string& left, std::string& right) {
  // Each side's arithmetic look, taken once for both of its uses.
  ArithmeticKind kinds[2];
  std::string* sides[2] = {&left, &right};
  for (int i = 0; i < 2; ++i) {
    std::string& side = *sides[i];
    ArithmeticKind kind = ClassifyArithmetic(side);
    if (kind == ArithmeticKind::kWithOperator) {
      std::string number;
      Calculate(side, number, variables_.number_path());
      side = std::move(number);
      kind = ClassifyArithmetic(side);
    }
    const std::string_view trimmed = TrimView(side);
    if (trimmed.size() != side.size()) {
      side = std::string(trimmed);
      kind = ClassifyArithmetic(side);
    }
    kinds[i] = kind;
  }

  int order = 0;  // a held item makes both sides true, which are equal
  if (!inventory_.InventoryHolds(left)) {
    substitution_.ExpandValueInPlace(left, kinds[0]);
    substitution_.ExpandValueInPlace(right, kinds[1]);
    order = CompareTexts(left, right);
  }
  return OperatorHolds(op, order);
}

}  // namespace beresta
