// Runs every quest in tests/quests through beresta-cli --json and compares
// the keys that the quest's .json file expects. Each NAME.json holds
// {"args": [...], "exit": N, "expect": {...}}; NAME.qst is the quest's bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> QuestNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(BERESTA_QUESTS_DIR))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes one word for the shell that popen starts: a quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class QuestFile : public testing::TestWithParam<std::string> {};

TEST_P(QuestFile, MatchesItsExpectedState) {
  const fs::path dir = BERESTA_QUESTS_DIR;
  std::ifstream spec_file(dir / (GetParam() + ".json"));
  const nlohmann::json spec = nlohmann::json::parse(spec_file);

  // Run beside the quest, so that the places of its errors name it as the
  // expected file does.
  std::string command = "cd " + Quote(dir.string()) + " && " + Quote(BERESTA_CLI) + " --json";
  for (const auto& arg : spec.value("args", nlohmann::json::array()))
    command += " " + Quote(arg.get<std::string>());
  command += " " + Quote(GetParam() + ".qst") + " 2>/dev/null";

  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), spec.value("exit", 0));

  const nlohmann::json actual = nlohmann::json::parse(output);
  for (const auto& [key, expected] : spec.at("expect").items())
    EXPECT_EQ(actual.at(key), expected) << "key \"" << key << "\"";
}

INSTANTIATE_TEST_SUITE_P(Quests, QuestFile, testing::ValuesIn(QuestNames()),
                         [](const testing::TestParamInfo<std::string>& param_info) {
                           // Test names may hold letters, digits and underscores, so dark-room
                           // runs as dark_room; two stems that differ only there would clash.
                           std::string name = param_info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                               '_');
                           return name;
                         });

}  // namespace
