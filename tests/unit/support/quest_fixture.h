// A fresh engine on the headless window, and a quest written from a text.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "runtime/engine.h"
#include "runtime/engine_test_access.h"

namespace beresta::testing_support {

// Joins lines with CR LF, as quest files are usually written.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class QuestTest : public ::testing::Test {
 protected:
  // As the batch runner's: message processing is skipped while no hook is set.
  QuestTest() : engine(host) { host.SetIdleWithoutHook(); }
  ~QuestTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string WriteQuest(const std::string& bytes, const std::string& name = "test.qst") {
    std::filesystem::create_directories(dir_);
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Loads the lines as a quest's text.
  void Load(const std::vector<std::string>& lines) {
    engine.LoadQuestText(Lines(lines), "test.qst");
  }

  // The story after the initial "Memo2" line.
  std::string Story() const {
    const std::string text = host.StoryText();
    return text.size() >= 7 ? text.substr(7) : std::string();
  }

  std::string Var(const std::string& name) {
    const int i = EngineTestAccess::variables(engine).VariableIndex(name);
    return i < 0 ? "<none>" : EngineTestAccess::variables(engine).variable_table()[i].value.Text();
  }

  // Clicks the link with this 0-based index as the window does.
  void Click(std::size_t index) { engine.ClickLink(host.LinkList().at(index).LinkTarget); }

  HeadlessHost host;
  Engine engine;

 private:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("beresta-test-" + std::to_string(::getpid()) + "-" +
                                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
};

}  // namespace beresta::testing_support
