// The fuzz targets' host: a headless window whose message processing and
// pause ticks run out, so that an endless quest ends its event instead of
// the run, and whose input box always answers the same.
#pragma once

#include <string>

#include "host/headless_host.h"

namespace beresta::fuzz {

struct Budget {};

class BudgetHost : public HeadlessHost {
 public:
  void ProcessMessages() override {
    if (++calls_ > 20000) throw Budget{};
  }
  void PauseTick() override {
    if (++ticks_ > 8) throw Budget{};
  }
  std::string AskText() override { return "2+2"; }
  long calls_ = 0;
  int ticks_ = 0;
};

}  // namespace beresta::fuzz
