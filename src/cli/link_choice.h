// Choosing a link of the story pane by its number, as a click would.
#pragma once

#include <cstddef>
#include <string>

#include "cli/messages.h"
#include "cli/usage_error.h"
#include "host/headless_host.h"
#include "host/transcript.h"
#include "runtime/engine.h"

namespace beresta {

// A 1-based link number written in decimal digits only.
bool ParseChoiceNumber(const std::string& text, std::size_t& number);

// Presses the link with the 1-based number as a mouse click would: the mouse
// moves onto the caption's second character, then the button goes down.
// Throws UsageError when there is no such link or it cannot be clicked. The
// click is noted in the transcript, if one is given; the error is worded in
// the language.
void ChooseLink(Engine& engine, HeadlessHost& host, const std::string& choice,
                Transcript* transcript = nullptr, Language language = Language::kEnglish);

}  // namespace beresta
