#include "cli/link_choice.h"

#include "cli/usage_error.h"
#include "host/hot_link.h"

namespace beresta {

// Nine digits fit even a 32-bit unsigned long, so stoul cannot throw. "0" is refused, yet it does
// set number.
bool ParseChoiceNumber(const std::string& text, std::size_t& number) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  number = std::stoul(text);
  return number > 0;
}

void ChooseLink(Engine& engine, HeadlessHost& host, const std::string& choice,
                Transcript* transcript, Language language) {
  std::size_t number;
  if (!ParseChoiceNumber(choice, number))
    throw UsageError{Say(Message::kNotALinkNumber, language, {choice})};
  if (number > host.LinkList().size())
    throw UsageError{Say(Message::kNoSuchLinkNumber, language,
                         {choice, std::to_string(host.LinkList().size())})};
  const TLink& link = host.LinkList()[number - 1];
  if (link.LinkLength < 2) throw UsageError{Say(Message::kLinkNotClickable, language, {choice})};
  UpdateHotLink(host, link.LinkStart + 1);
  const int hot = FirstHotLink(host.LinkList());
  if (hot < 0) return;
  if (transcript) transcript->NoteClick(host.LinkList(), static_cast<std::size_t>(hot));
  const std::string target = host.LinkList()[static_cast<std::size_t>(hot)].LinkTarget;
  engine.ClickLink(target);
}

}  // namespace beresta
