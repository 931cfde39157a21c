#include "host/message_places.h"

namespace beresta {

void MessagePlaces::MakeEach(int count) {
  // The flag is read at each place: a round at one may leave the next not
  // due, and a hook set there may make every one due.
  for (; count > 0; --count) {
    ++made_;
    if (due_.load(std::memory_order_relaxed)) host_.ProcessMessages();
  }
}

}  // namespace beresta
