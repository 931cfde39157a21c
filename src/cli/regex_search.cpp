#include "cli/regex_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "base/limits.h"

namespace beresta {
namespace {

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
    return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

struct CodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

}  // namespace

RegexOutcome SearchRegex(std::string_view pattern, std::string_view text, Language language) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // A broken UTF-8 byte in either is an error PCRE2 reports, not a crash.
  const std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
  if (!code)
    return {RegexOutcome::kBadPattern, Say(Message::kRegexAtCharacter, language,
                                           {ErrorText(error), std::to_string(offset + 1)})};
  const std::unique_ptr<pcre2_match_context, MatchContextFree> context(
      pcre2_match_context_create(nullptr));
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!context || !data) return {RegexOutcome::kGaveUp, Say(Message::kRegexOutOfMemory, language)};
  pcre2_set_match_limit(context.get(), limits::kRegexMatchSteps);
  pcre2_set_depth_limit(context.get(), limits::kRegexDepth);
  pcre2_set_heap_limit(context.get(), limits::kRegexHeapKiB);
  const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                 0, 0, data.get(), context.get());
  if (result >= 0) return {RegexOutcome::kMatch, {}};
  if (result == PCRE2_ERROR_NOMATCH) return {RegexOutcome::kNoMatch, {}};
  switch (result) {
    case PCRE2_ERROR_MATCHLIMIT:
      return {RegexOutcome::kGaveUp,
              Say(Message::kRegexMatchLimit, language, {std::to_string(limits::kRegexMatchSteps)})};
    case PCRE2_ERROR_DEPTHLIMIT:
      return {RegexOutcome::kGaveUp,
              Say(Message::kRegexDepthLimit, language, {std::to_string(limits::kRegexDepth)})};
    case PCRE2_ERROR_HEAPLIMIT:
      return {RegexOutcome::kGaveUp, Say(Message::kRegexHeapLimit, language,
                                         {std::to_string(limits::kRegexHeapKiB / 1024)})};
    default:
      return {RegexOutcome::kGaveUp, ErrorText(result)};
  }
}

}  // namespace beresta
