// Re-entrancy: the window processes its messages inside every tokenizer call,
// so a click on a link or on the load button can start a nested run or load
// at any of those points, over the state the enclosing work is walking.
//
// The input is cut at bytes 0x01 into two quests and a schedule. Quest A is
// loaded; at each message processing the next schedule byte decides whether
// nothing happens, a link is clicked or quest A or B is loaded, nested inside
// whatever runs. Runs may loop for ever by design, so the work is cut after a
// budget of message processings and pause ticks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless_host.h"
#include "runtime/engine.h"

namespace {

struct Budget {};

std::vector<std::string> Fields(std::string_view data) {
  std::vector<std::string> fields;
  while (fields.size() < 2) {
    const std::size_t cut = data.find('\x01');
    if (cut == std::string_view::npos) break;
    fields.emplace_back(data.substr(0, cut));
    data.remove_prefix(cut + 1);
  }
  fields.emplace_back(data);
  while (fields.size() < 3) fields.emplace_back();
  return fields;
}

class ReentryHost : public beresta::HeadlessHost {
 public:
  ReentryHost(std::string schedule, std::string quest_a, std::string quest_b)
      : schedule_(std::move(schedule)), quests_{std::move(quest_a), std::move(quest_b)} {}

  void Attach(beresta::Engine& engine) { engine_ = &engine; }

  void ProcessMessages() override {
    if (++messages_ > 20000) throw Budget{};
    if (schedule_.empty() || nested_ >= 4 || actions_ >= 64) return;
    const auto step = static_cast<unsigned char>(schedule_[position_++ % schedule_.size()]);
    if (step < 192) return;
    ++actions_;
    ++nested_;
    if (step < 224) {
      if (!LinkList().empty()) engine_->ClickLink(LinkList()[step % LinkList().size()].LinkTarget);
    } else {
      engine_->LoadQuestText(quests_[step & 1], step & 1 ? "b.qst" : "a.qst");
    }
    --nested_;
  }
  void PauseTick() override {
    if (++ticks_ > 8) throw Budget{};
  }
  std::string AskText() override { return position_ % 2 ? "#%x$" : "2+2"; }

 private:
  beresta::Engine* engine_ = nullptr;
  std::string schedule_;
  std::string quests_[2];
  std::size_t position_ = 0;
  long messages_ = 0;
  int ticks_ = 0;
  int nested_ = 0;
  int actions_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> f =
      Fields(std::string_view(reinterpret_cast<const char*>(data), size));
  ReentryHost host(f[2], f[0], f[1]);
  beresta::Engine engine(host);
  host.Attach(engine);
  try {
    engine.LoadQuestText(f[0], "a.qst");
    for (int round = 0; round < 3 && !host.LinkList().empty(); ++round) {
      const std::size_t n = host.LinkList().size();
      engine.ClickLink(host.LinkList()[static_cast<std::size_t>(round) % n].LinkTarget);
    }
  } catch (const Budget&) {
  }
  return 0;
}
