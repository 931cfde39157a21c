// The terminal player as a player meets it: what is printed in which order,
// the commands, the end of a story, and that quest text cannot steer the
// terminal.
#include "cli/terminal_player.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "cli/terminal_text.h"
#include "support/quest_bytes.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;
using testing_support::QuestTest;

// Bytes a terminal acts on rather than shows.
bool HasRawControl(const std::string& text) {
  // The unsigned type matters: with a signed char the bytes of Cyrillic UTF-8 text would be
  // negative and count as below 0x20. Line breaks and tabs are allowed.
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return true;
  return false;
}

// Moves on by one byte after a match, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TerminalPlayTest : public QuestTest {
 protected:
  int Play(const std::vector<std::string>& lines, const std::string& input,
           std::vector<std::string> answers = {}) {
    return PlayFile(WriteQuest(QuestBytes(lines)), input, std::move(answers));
  }
  int PlayFile(const std::string& path, const std::string& input,
               std::vector<std::string> answers = {}, std::optional<std::size_t> width = {}) {
    CliOptions options;
    options.quest_file = path;
    options.width = width;
    options.answers = std::move(answers);
    in.clear();  // the end of an earlier game's input
    in.str(input);
    return PlayInTerminal(options, in, out, err);
  }
  std::istringstream in;
  std::ostringstream out, err;
};

TEST_F(TerminalPlayTest, TheQuestionComesBeforeItsPrompt) {
  // "Иван" answers the input box and "q" the prompt after it. Typed text is not echoed into out,
  // so the greeting follows "Ввод: " on the same line.
  EXPECT_EQ(Play({":s", "pln Как тебя зовут?", "input a", "pln Привет, #%a$!", "btn s, Ещё", "end"},
                 "Иван\nq\n"),
            0);
  EXPECT_NE(out.str().find("Как тебя зовут?\nВвод: Привет, Иван!\n[1] Ещё\n> "), std::string::npos)
      << out.str();
}

// The end of the input at the input prompt quits as it does at "> ": an
// input inside a loop asks no more.
TEST_F(TerminalPlayTest, TheEndOfTheInputAtAnInputPromptQuits) {
  const struct {
    std::vector<std::string> quest;
    std::string input, expected;
  } cases[] = {
      // A loop that would ask a hundred times (for ever, unbounded).
      {{":s", "i=i+1", "input a", "if i<100 then goto s", "pln Конец"}, "", "Memo2\nВвод: \n"},
      {{":s", "i=i+1", "input a", "pln [#%a$]", "if i<100 then goto s"},
       "x\n",
       "Memo2\nВвод: [x]\nВвод: \n"},
      {{":s", "btn t, Дальше", "end", ":t", "i=i+1", "input a", "if i<100 then goto t"},
       "1\n",
       "Memo2\n[1] Дальше\n> \nВвод: \n"},
  };
  for (const auto& c : cases) {
    out.str("");
    EXPECT_EQ(Play(c.quest, c.input), 0);
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST_F(TerminalPlayTest, AStoryWithoutChoicesEndsAtOnce) {
  EXPECT_EQ(Play({":s", "pln Всё.", "end"}, "1\n"), 0);
  EXPECT_EQ(out.str(), "Memo2\nВсё.\nКонец истории.\n");
  // A read would have moved the position from 0, or made tellg return -1 at the end of the input.
  EXPECT_EQ(in.tellg(), 0) << "nothing is read once the story is over";
}

TEST_F(TerminalPlayTest, AnEndThePlayerWalkedIntoCanBeTakenBack) {
  const std::vector<std::string> quest = {":s", "btn nowhere, Прыгнуть", "end"};
  const std::string end = "Конец истории. u — отменить ход, restart — начать заново, q — выход.\n";
  EXPECT_EQ(Play(quest, "1\n"), 0);
  EXPECT_EQ(out.str(), "Memo2\n[1] Прыгнуть\n> \n" + end + "> \n");
  out.str("");
  EXPECT_EQ(Play(quest, "1\n2\nu\nq\n"), 0);
  EXPECT_EQ(out.str(), "Memo2\n[1] Прыгнуть\n> \n" + end +
                           "> Нет выбора «2». Введите номер ссылки, i, help или q.\n" + end +
                           "> \nMemo2\n[1] Прыгнуть\n> ");
}

TEST_F(TerminalPlayTest, TurnsStandApartAndUndoAndRedoShowOnlyTheTurnTheyComeBackTo) {
  const std::vector<std::string> quest = {
      ":s",  "pln Ворота", "btn a, Войти", "end", ":a", "pln Двор", "btn b, Дальше",
      "end", ":b",         "pln Сад",      "end"};
  EXPECT_EQ(Play(quest, "1\n1\nu\nu\nr\nq\n"), 0);
  const std::string end = "Конец истории. u — отменить ход, restart — начать заново, q — выход.\n";
  EXPECT_EQ(out.str(),
            "Memo2\nВорота\n[1] Войти\n> "
            "\nДвор\n[1] Дальше\n> "
            "\nСад\n" +
                end +
                "> "
                "\nДвор\n[1] Дальше\n> "          // u: the yard's turn alone
                "\nMemo2\nВорота\n[1] Войти\n> "  // u: the first turn
                "\nДвор\n[1] Дальше\n> ");        // r
}

TEST_F(TerminalPlayTest, TextIsWrappedAtBlanksToTheWidth) {
  struct Case {
    std::size_t width;
    std::string line, shown;
  };
  const std::vector<Case> cases = {
      {12, "pln Один два три четыре", "Один два три\nчетыре\n"},
      {12, "pln Один   два", "Один   два\n"},
      {5, "pln Один     два", "Один\nдва\n"},  // the blanks at the break go
      {5, "pln Абракадабра", "Абрак\nадабр\nа\n"},
      {0, "pln Один два три четыре пять шесть", "Один два три четыре пять шесть\n"},
  };
  for (const Case& c : cases) {
    out.str("");
    PlayFile(WriteQuest(QuestBytes({c.line})), "", {}, c.width);
    EXPECT_EQ(out.str(), "Memo2\n" + c.shown + "Конец истории.\n") << c.width << " " << c.line;
  }
  // A caption keeps its number in front, and the prompt starts its own line.
  out.str("");
  PlayFile(WriteQuest(QuestBytes({":s", "btn s, Идти на север", "end"})), "q\n", {}, 10);
  EXPECT_EQ(out.str(), "Memo2\n[1] Идти\nна север\n> ");
}

TEST_F(TerminalPlayTest, AMissingQuestPrintsTheErrorAndExits) {
  EXPECT_EQ(PlayFile("/nonexistent/q.qst", "1\n"), 1);
  EXPECT_NE(err.str().find("Ошибка: Cannot open file"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(in.tellg(), 0) << "nothing is read";
}

TEST_F(TerminalPlayTest, Commands) {
  const std::vector<std::string> quest = {":s",  "inv+ яблоко", "btn a, Первый", "btn b, Второй",
                                          "end", ":a",          "pln A",         "end",
                                          ":b",  "invkill",     "pln B",         "end"};
  struct Case {
    std::string input, expected;
  };
  const std::vector<Case> cases = {
      {"i\nq\n", "> Инвентарь:\n  яблоко\n> "},
      {" 2 \n", "> \nB\nКонец истории. u — отменить ход"},
      {"help\nq\n",
       "> Команды: номер — выбрать ссылку, i — инвентарь, help — команды, q — выход.\n"},
      {"\n\t\nq\n", "> > > "},
      {"3\nq\n", "Нет выбора «3». Введите номер ссылки, i, help или q.\n"},
  };
  for (const Case& c : cases) {
    out.str("");
    Play(quest, c.input);
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.input << "\n" << out.str();
  }
  out.str("");
  Play({":s", "btn s, Снова", "end"}, "i\n");
  EXPECT_NE(out.str().find("Инвентарь пуст."), std::string::npos);
}

TEST_F(TerminalPlayTest, EachLiveCaptionIsShownOnceWithItsNumber) {
  // The first link has no caption: it keeps its number 1 but shows none,
  // just as --choose counts it.
  EXPECT_EQ(Play({":s", "btn s", "btn s, Налево", "btn s, Направо", "end"}, "q\n"), 0);
  // Numbers start at 2 here because the link without a caption still takes number 1.
  EXPECT_EQ(out.str(), "Memo2\n[2] Налево\n[3] Направо\n> ");
  EXPECT_EQ(Count(out.str(), "Налево"), 1u);
}

TEST_F(TerminalPlayTest, AnAnswerKeepsWhatWindows1251CanWrite) {
  Play({"input a", "pln [#%a$]"}, "Иван😀ö!\n");
  EXPECT_NE(out.str().find("[Иван?"
                           "?!]"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("заменены на «?»"), std::string::npos);
}

TEST_F(TerminalPlayTest, QuestTextAndAnswersCannotSteerTheTerminal) {
  // An answer brings control bytes into the story, a caption and an echo.
  const std::string title = "\x1b]0;pwned\x07";
  // The first line typed answers the input box and so gets into the story and the caption; the
  // second is taken as a choice, refused and echoed. The caption adds a DEL byte of its own.
  Play({":s", "input a", "pln [#%a$]", "btn s, #%a$\x7f", "end"}, title + "\n\x1b[2J\nq\n");
  // Both streams are joined because either may end up on the terminal.
  const std::string shown = out.str() + err.str();
  EXPECT_FALSE(HasRawControl(shown)) << shown;
  EXPECT_NE(shown.find("[^[]0;pwned^G]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[1] ^[]0;pwned^G^?"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Нет выбора «^[[2J»"), std::string::npos) << shown;
}

TEST_F(TerminalPlayTest, AnEchoedChoiceIsCutTo40Characters) {
  std::string typed;
  // This letter takes two bytes in UTF-8, so 40 characters are 80 bytes; a cut counted in bytes
  // would show only 20.
  for (int i = 0; i < 1000; ++i) typed += "я";
  Play({":s", "btn s, Снова", "end"}, typed + "\nq\n");
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "я";
  EXPECT_NE(out.str().find("«" + forty + "…»"), std::string::npos) << out.str();
}

TEST(TerminalText, ControlsBecomeVisible) {
  struct Case {
    std::string bytes, shown;
  };
  // A control byte is shown as "^" and the character 0x40 away from it: 0x01 gives "^A", 0x1b
  // "^[", 0x7f "^?". A CR LF pair becomes one line break, while a CR alone is shown as "^M".
  const std::vector<Case> cases = {
      {"a\r\nb", "a\nb"},       {"tab\tkept", "tab\tkept"},
      {"\x1b[2J", "^[[2J"},     {"bell\x07", "bell^G"},
      {"lone\rcr", "lone^Mcr"}, {"\x7f", "^?"},
      {"\x01\x1f", "^A^_"},     {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"\x98", "\xEF\xBF\xBD"},  // a byte Windows-1251 leaves undefined
  };
  // The returned and the streamed form are held to the same result.
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.bytes;
    std::ostringstream out;
    WriteTerminalText(out, c.bytes);
    EXPECT_EQ(out.str(), c.shown) << c.bytes;
  }
}

TEST(TerminalText, ALargeTextIsWrittenInPiecesThatKeepEachBreakWhole) {
  // With 65535 letters the CR is the last byte of the first 64 KiB and the LF begins the next;
  // 131071 does the same one boundary later. A CR judged without its LF would come out as "^M".
  for (std::size_t before : {65534u, 65535u, 65536u, 131071u}) {
    const std::string text = std::string(before, 'a') + "\r\nb";
    std::ostringstream out;
    WriteTerminalText(out, text);
    EXPECT_EQ(out.str(), std::string(before, 'a') + "\nb") << before;
  }
}

TEST(TerminalText, EchoesAreEscapedAndShort) {
  struct Case {
    std::string typed, echo;
  };
  // Typed text is read as UTF-8, not as Windows-1251: 0xC2 0x9B is one control character, and a
  // stray 0xFF becomes the replacement mark. Some literals are split so that the digit or letter
  // after a hex escape is not read as part of it. Exactly 40 characters pass whole; the 41st
  // brings the ellipsis.
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {"\x1b]0;t\x07", "^[]0;t^G"},
      {"\xC2\x9B"
       "2J",
       "\\u009b2J"},  // the one-byte CSI of some terminals
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(41, 'x'), std::string(40, 'x') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(EchoText(c.typed), c.echo) << c.typed;
}

TEST(TerminalText, AnswersInWindows1251) {
  struct Case {
    std::string typed, bytes;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"Вася", "\xC2\xE0\xF1\xFF", false},
      {"№ «ё» €", "\xB9 \xAB\xB8\xBB \x88", false},
      {"x😀y", "x?y", true},
      {"\xD0", "?", true},  // a sequence cut short
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so AnswerToCp1251 has to set it in both
    // directions, also when nothing is replaced.
    bool replaced = !c.replaced;
    EXPECT_EQ(AnswerToCp1251(c.typed, replaced), c.bytes) << c.typed;
    EXPECT_EQ(replaced, c.replaced) << c.typed;
  }
}

TEST(TerminalText, ErrorsAreEscapedWithTheirPrefix) {
  HeadlessHost host;
  host.ReportError("bad \x1b[2J");
  std::size_t reported = 0;
  std::ostringstream err;
  ReportNewErrors(host, reported, err, "Ошибка: ");
  EXPECT_EQ(err.str(), "Ошибка: bad ^[[2J.\n");
  EXPECT_EQ(reported, 1u);
  // An error of a run with its line reads as compilers write theirs.
  host.ReportErrorAt("bad", {"q.qst", 12, "hall", "pause x"});
  host.ReportErrorAt("no line", {"q.qst", std::nullopt, "", "goto x"});
  ReportNewErrors(host, reported, err, "Ошибка: ");
  EXPECT_EQ(err.str(), "Ошибка: bad ^[[2J.\nq.qst:12: error: bad.\nОшибка: no line.\n");
}

}  // namespace
}  // namespace beresta
