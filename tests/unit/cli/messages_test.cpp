#include "cli/messages.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/quest_fixture.h"

namespace beresta {
namespace {

std::size_t Placeholders(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
    ++n;
  return n;
}

TEST(CliMessages, EveryMessageHasBothLanguagesWithTheSamePlaces) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(Message::kCount); ++i) {
    const auto key = static_cast<Message>(i);
    const std::string_view english = MessageText(key, Language::kEnglish);
    const std::string_view russian = MessageText(key, Language::kRussian);
    EXPECT_FALSE(english.empty()) << i;
    EXPECT_FALSE(russian.empty()) << i;
    EXPECT_NE(english, russian) << i << ": " << english;
    EXPECT_EQ(Placeholders(english), Placeholders(russian)) << i << ": " << english;
    EXPECT_EQ(english.ends_with('\n'), russian.ends_with('\n')) << i << ": " << english;
  }
}

TEST(CliMessages, TheLocaleChoosesTheLanguageAsPosixOrdersItsVariables) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language language;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::kEnglish},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::kRussian},
      {nullptr, nullptr, "ru", Language::kRussian},
      {nullptr, nullptr, "ru_UA.KOI8-U", Language::kRussian},
      {nullptr, nullptr, "ru@latin", Language::kRussian},
      {nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
      {nullptr, nullptr, "C", Language::kEnglish},
      {nullptr, nullptr, "rw_RW", Language::kEnglish},
      {nullptr, nullptr, "russian", Language::kEnglish},
      {"C", nullptr, "ru_RU.UTF-8", Language::kEnglish},
      {"", "ru_RU.UTF-8", "en_US.UTF-8", Language::kRussian},
      {nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", Language::kEnglish},
      {"ru_RU.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", Language::kRussian},
      {"", "", "ru_RU.UTF-8", Language::kRussian},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageOfLocale(c.lc_all, c.lc_messages, c.lang), c.language)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
}

TEST(CliMessages, SayPutsTheArgumentsInTheirPlaces) {
  EXPECT_EQ(Say(Message::kSaved, Language::kEnglish, {"a.bsave"}), "Saved: a.bsave\n");
  EXPECT_EQ(Say(Message::kSaved, Language::kRussian, {"{}"}), "Сохранено: {}\n");
  EXPECT_EQ(Say(Message::kSaved, Language::kEnglish), "Saved: {}\n");
  EXPECT_EQ(Say(Message::kTheEnd, Language::kEnglish, {"extra"}), "The end of the story.\n");
}

// The program as a reader starts it: the words follow LANG, LC_MESSAGES and
// LC_ALL; the quest's own text and the language-fixed error stay as they are.
class CliLanguageTest : public testing_support::QuestTest {
 protected:
  std::string Run(const std::string& environment, const std::string& args,
                  const std::string& input = "") {
    const std::string in = WriteQuest(input, "input.txt");
    const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE " + environment +
                                " '" + BERESTA_CLI + "' " + args + " <'" + in + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
  }
};

TEST_F(CliLanguageTest, HelpAndThePlayersWordsFollowTheLocale) {
  const std::string quest = WriteQuest(testing_support::Lines(
      {":start", "pln \xCF\xF0\xE8\xE2\xE5\xF2", "btn x, \xC4\xE0\xEB\xFC\xF8\xE5", "end", ":x",
       "pause x", "end"}));  // Привет, Дальше
  const struct {
    std::string environment;
    std::string help_start;
    std::string no_choice;
    std::string error;
  } cases[] = {
      {"", "Usage: beresta-cli", "There is no choice \"7\"", "Error: "},
      {"LANG=en_US.UTF-8", "Usage: beresta-cli", "There is no choice \"7\"", "Error: "},
      {"LANG=ru_RU.UTF-8", "Использование: beresta-cli", "Нет выбора «7»", "Ошибка: "},
      {"LC_MESSAGES=ru_RU.UTF-8 LANG=en_US.UTF-8", "Использование", "Нет выбора", "Ошибка: "},
      {"LC_ALL=C LANG=ru_RU.UTF-8", "Usage", "There is no choice", "Error: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.environment, "--help").rfind(c.help_start, 0), 0u) << c.environment;
    // A usage error is said in the language too, and the usage follows it.
    const std::string usage = Run(c.environment, "--encoding koi8 q.qst");
    const bool russian = c.error == "Ошибка: ";
    EXPECT_NE(usage.find(russian ? "--encoding принимает utf-8, cp1251 или auto, а не \"koi8\""
                                 : "--encoding takes utf-8, cp1251 or auto, not \"koi8\""),
              std::string::npos)
        << usage;
    EXPECT_NE(usage.find("\n\n" + c.help_start), std::string::npos) << usage;
    // The session's own words too; the system's reason is its own.
    EXPECT_NE(Run(c.environment, "--restore '" + quest + ".none'")
                  .find(russian ? "не удаётся восстановить " : "cannot restore "),
              std::string::npos)
        << c.environment;
    const std::string played = Run(c.environment, "'" + quest + "'", "7\n1\nq\n");
    EXPECT_NE(played.find(c.no_choice), std::string::npos) << c.environment << played;
    // The quest's words and the error's own words in every language; the
    // error's place in the form editors read.
    EXPECT_NE(played.find("Привет\n[1] Дальше"), std::string::npos) << played;
    EXPECT_NE(played.find(".qst:6: error: 'x' is not a valid floating point value."),
              std::string::npos)
        << c.environment << played;
  }
}

// The author tools' own words follow the locale too; check's "error" and
// "warning", which editors read, do not.
TEST_F(CliLanguageTest, TheAuthorToolsSpeakTheLocalesLanguage) {
  WriteQuest(testing_support::Lines({":start", "btn start, Again", "end"}), "t.qst");
  const std::string walk = WriteQuest("* again\n> Again\n", "t.walk");
  EXPECT_EQ(Run("LANG=en_US.UTF-8", "test '" + walk + "'"), "1 passed, 0 failed\n");
  EXPECT_EQ(Run("LANG=ru_RU.UTF-8", "test '" + walk + "'"), "пройдено: 1, не пройдено: 0\n");
  EXPECT_NE(Run("LANG=ru_RU.UTF-8", "test").find("укажите хотя бы один файл прохождения"),
            std::string::npos);
  EXPECT_NE(Run("", "map").find("usage: beresta-cli map QUEST"), std::string::npos);
  EXPECT_NE(Run("LANG=ru_RU.UTF-8", "map").find("использование: beresta-cli map КВЕСТ"),
            std::string::npos);
  EXPECT_NE(Run("LANG=ru_RU.UTF-8", "check").find("укажите хотя бы один файл квеста"),
            std::string::npos);
}

// check and explore on a quest with planted mistakes: the human text in the
// locale's language, the codes, lines, severities and JSON keys the same in
// both, the FILE:LINE prefixes as editors read them.
TEST_F(CliLanguageTest, CheckAndExploreSayTheirFindingsInTheLocalesLanguageWithTheSameCodes) {
  const std::string quest = WriteQuest(testing_support::Lines(
      {"goto start", ":start", "btn hall, In", "btn ,", "btn trap, Trap", "end", ":hall",
       "goto nowhere", ":trap", "pause x", "end", ":lost", "end"}));
  const struct {
    std::string environment;
    std::vector<std::string> check_says;
    std::vector<std::string> explore_says;
    std::string never_run, prologue;
  } cases[] = {
      {"LANG=en_US.UTF-8",
       {":4: error: btn without a caption", ":8: error: goto \"nowhere\": there is no such label",
        ":10: warning: the pause \"x\" is no number",
        ":12: warning: the location \"lost\" is never named"},
       {"Explored ", "Locations never reached: 1: lost", "Links never taken: ",
        "Errors: 1\n  'x' is not a valid floating point value., after 1 choices",
        "# Found by beresta-cli explore, seed 1."},
       ": never run",
       "(prologue)"},
      {"LANG=ru_RU.UTF-8",
       {":4: error: btn без подписи", ":8: error: goto \"nowhere\": такой метки нет",
        ":10: warning: пауза \"x\" — не число",
        ":12: warning: локацию \"lost\" не называет ни один goto, proc или btn"},
       {"Исследован ", "Недостигнутые локации: 1: lost", "Ссылки, по которым не прошли ни разу: ",
        // The quest's own error keeps its words.
        "Ошибки: 1\n  'x' is not a valid floating point value., после выборов: 1",
        "# Найдено командой beresta-cli explore, зерно 1."},
       ": не выполнялась",
       "(пролог)"},
  };
  nlohmann::json first;
  for (const auto& c : cases) {
    const std::string checked = Run(c.environment, "check '" + quest + "'");
    for (const std::string& said : c.check_says)
      EXPECT_NE(checked.find(quest + said), std::string::npos) << said << "\n" << checked;
    const std::string explored =
        Run(c.environment, "explore '" + quest + "' --runs 20 --jobs 1 --coverage -");
    for (const std::string& said : c.explore_says)
      EXPECT_NE(explored.find(said), std::string::npos) << said << "\n" << explored;
    EXPECT_NE(explored.find(quest + ":13" + c.never_run), std::string::npos) << explored;
    EXPECT_NE(Run(c.environment, "map '" + quest + "'").find("label=\"" + c.prologue + "\""),
              std::string::npos);
    // The records differ in their messages only.
    nlohmann::json records =
        nlohmann::json::parse(Run(c.environment, "check --json '" + quest + "'"));
    ASSERT_EQ(records.size(), 5u) << records.dump(1);
    for (nlohmann::json& r : records) {
      EXPECT_FALSE(r.at("code").get<std::string>().empty()) << r.dump();
      EXPECT_EQ(r.at("message").get<std::string>().find('{'), std::string::npos) << r.dump();
      r.erase("message");
    }
    if (first.is_null())
      first = records;
    else
      EXPECT_EQ(records, first);
  }
  EXPECT_EQ(first[2].at("code"), "missing-label");
  EXPECT_EQ(first[2].at("severity"), "error");
  EXPECT_EQ(first[2].at("line"), 8);
}

}  // namespace
}  // namespace beresta
