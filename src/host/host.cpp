#include "host/host.h"

namespace beresta {

const std::atomic<bool>& Host::MessagesDue() const {
  static const std::atomic<bool> always{true};
  return always;
}

std::string ErrorBoxText(const std::string& message) {
  // The cast lets Cyrillic bytes, 0x80 and up, count as above "."; as signed chars they would be
  // negative. "Done" gains a period, "Done!" does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace beresta
