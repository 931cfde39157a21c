// The interface languages of our own words (menus, notices, the author
// tools' reports). The front end chooses one; the core only passes it on to
// the few messages of its own that it words. What the quest's script
// produces, and the error messages whose words the language fixes, are the
// same in every language.
#pragma once

namespace beresta {

enum class Language { kEnglish, kRussian };

// One of the core's few texts of its own, its two wordings side by side
// where it is used.
constexpr const char* Pick(Language language, const char* english, const char* russian) {
  return language == Language::kRussian ? russian : english;
}

}  // namespace beresta
