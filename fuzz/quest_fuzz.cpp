// Whole quests from arbitrary bytes: load, then click every link a few times.
// Quests may loop forever by design, so the run is cut after a budget of
// message processing; pauses, which count without processing messages, are
// left out of the inputs.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace {

struct Budget {};

class FuzzHost : public beresta::HeadlessHost {
 public:
  void ProcessMessages() override {
    if (++calls_ > 20000) throw Budget{};
  }
  std::string AskText() override { return "2+2"; }
  long calls_ = 0;
};

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (LowerAscii(text).find("pause") != std::string::npos) return 0;
  static const std::string path = "/tmp/beresta-quest-fuzz-" + std::to_string(getpid()) + ".qst";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  FuzzHost host;
  beresta::Engine engine(host, 200);
  try {
    engine.PressLoad(path);
    for (int round = 0; round < 3 && !host.LinkList().empty(); ++round) {
      const std::size_t n = host.LinkList().size();
      engine.ClickLink(host.LinkList()[round % n].LinkTarget);
    }
  } catch (const Budget&) {
  }
  return 0;
}
