// beresta-cli check: each rule with a small quest and the lines it must
// report, and quests that report nothing.
#include "cli/check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/quest_bytes.h"
#include "support/scratch_dir.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;

// Findings as "LINE error|warning: message".
std::vector<std::string> Report(const std::string& bytes) {
  std::vector<std::string> lines;
  // The bytes are checked from memory, without a file. Severity is written out as a word so that
  // one string comparison covers line, severity and message.
  for (const Finding& f : CheckQuest(QuestSourceFromBytes("q.qst", bytes)))
    lines.push_back(std::to_string(f.line) + (f.error ? " error: " : " warning: ") + f.message);
  return lines;
}

// One quest and the findings it must give, in order. An empty list of findings means the quest
// must pass without a word.
struct RuleCase {
  // Names the case in failure messages; it plays no part in the check.
  const char* rule;
  // Most cases build this with QuestBytes, and their Cyrillic text draws no UTF-8 warning; the
  // encoding cases spell out their bytes instead. The NUL case passes its length, 20, because a
  // plain literal would end at the NUL.
  std::string bytes;
  // Each expected finding: its line, severity and a part of its message.
  std::vector<std::string> expected;
};

// Compares the findings one by one with the expected ones, so their order counts as well as their
// number.
void ExpectFindings(const RuleCase& c) {
  const std::vector<std::string> got = Report(c.bytes);
  // The whole report goes into each failure message, since a single wrong line says little about
  // which rule misfired.
  std::string all;
  for (const std::string& g : got) all += "\n  " + g;
  // A wrong count leaves this function at once, which keeps the loop below from indexing past the
  // shorter list. The caller still goes on to its next case.
  ASSERT_EQ(got.size(), c.expected.size()) << c.rule << all;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::string& e = c.expected[i];
    const std::size_t colon = e.find(':');
    EXPECT_TRUE(got[i].starts_with(e.substr(0, colon + 1))) << c.rule << all;
    // Found anywhere in the message, so an entry may quote just the part that matters.
    EXPECT_NE(got[i].find(e.substr(colon + 2)), std::string::npos) << c.rule << all;
  }
}

TEST(Check, EachRuleReportsItsLines) {
  const std::vector<RuleCase> cases = {
      {"missing targets",
       QuestBytes(
           {":start", "goto hall", "proc Hall", "btn nowhere, Go", "btn START, Again", "end"}),
       {"2 error: goto \"hall\": there is no such label",
        "3 error: proc \"Hall\": there is no such label",
        "4 error: btn \"nowhere\": there is no such label"}},
      {"an empty target",
       QuestBytes({":start", "btn , Go", "end"}),
       {"2 error: btn without a target"}},
      {"a target with a group is not judged",
       QuestBytes({":start", "goto room#n$", "btn x#n$, Go", "end"}),
       {}},
      {"a label with a group may be any target",
       QuestBytes({":start", "goto hall", "end", ":h#n$", "end"}),
       {}},
      {"duplicate labels",
       QuestBytes({":start", "goto a", ":a", "end", ": A ", "end"}),
       {"5 warning: the label \"A\" is there already on line 3, and jumps go to that first one"}},
      {"a location nothing names",
       QuestBytes({":start", "end", ":lonely", "end", ":common", "end"}),
       {"3 warning: the location \"lonely\" is never named by a goto, proc or btn"}},
      {"a location the one before runs into is reached",
       QuestBytes({":start", "pln a", ":next", "if a=1 then end", ":after", "end"}),
       {}},
      {"no location is judged unnamed when a target is computed",
       QuestBytes({":start", "goto #%where$", ":lonely", "end"}),
       {}},
      {"a tab or a quote runs a statement word into the next",
       QuestBytes({"pln\tHello", "goto\"hall\"", "x=1 & END\tnow", ":hall",
                   "if a=1 then goto\thall else pln\tno", "pln then\tthat is text"}),
       {"1 error: \"pln\" runs into \"Hello\"", "2 error: \"goto\" runs into \"hall\"",
        "3 error: \"END\" runs into \"now\"", "5 error: \"goto\" runs into \"hall\"",
        "5 error: \"pln\" runs into \"no\""}},
      {"invkill and perkill with more after them",
       QuestBytes({"invkill & perkill", "invkill&perkill", "perkill now"}),
       {"1 error: \"invkill \" is no statement", "3 error: \"perkill now\" is no statement"}},
      {"inventory counts and forms",
       QuestBytes({"inv+ 3, меч", "inv+ two, меч", "inv- меч, 2", "inv+ 99999999999, x", "inv+меч",
                   "inv- старый меч", "inv+ старый меч", "inv 2, меч", "inv+ 3, sword",
                   "inv- 2, egg", "inv+ 2, apple", "inv+ 3, red apple", "inv- 3, старый меч"}),
       {"2 error: the count \"two\" of inv+ is not a number",
        "3 error: the count \"меч\" of inv- is not a number",
        "4 error: the count \"99999999999\" of inv+ is not a number",
        "5 error: inv+ needs a blank before the item", "6 error: inv- takes an item of one word",
        "8 error: inv needs \"+\" or \"-\"",
        "9 error: the count \"3\" of inv+ runs into the item: it reads as \"3s\", which is not a "
        "number",
        "10 error: the count \"2\" of inv- runs into the item: it reads as \"2e\"",
        "12 error: inv+ with a count takes an item of one word: this adds 1 of \"3red apple\"",
        "13 error: inv- takes an item of one word"}},
      {"an unclosed group",
       QuestBytes({"pln #coins$ монет", "pln #coins монет", "btn #a$, #x", "x=#y+1", "goto #a"}),
       {"2 warning: a \"#\" in \"#coins монет\" has no \"$\"", "3 warning: a \"#\" in \"#x\"",
        "4 warning: a \"#\" in \"x=#y+1\"", "5 warning: a \"#\" in \"#a\""}},
      {"if without then",
       QuestBytes(
           {"if a=1 pln x", "IF a=1 THEN pln x", "if a=1 then pln x", "pln a & if b then x=1"}),
       {"1 error: if without \"then\"", "2 error: if without \"then\""}},
      {"text after end",
       QuestBytes({"end & pln x", "end of story", "pln a & end", "if a=1 then end & pln b"}),
       {"1 warning: text after \"end\" on the same line never runs",
        "2 warning: the words after \"end\" are ignored",
        "4 warning: text after \"end\" on the same line never runs"}},
      {"numbers ordered as texts",
       QuestBytes({"if coins>5 then pln a", "if a < b then pln b", "if 0<coins then pln c",
                   "if coins>=0 then pln d", "if a<>b then pln e", "if a=b then pln f",
                   "if coins > 10 and key then pln g else pln h", "if x<0 or y>9 then pln i"}),
       {"1 warning: \"<\" and \">\" compare texts byte by byte, not numbers: 12<7 holds",
        "2 warning: \"<\" and \">\" compare texts",
        // Words no statement stores both read as 0: these always compare equal.
        "2 warning: \"a\" in the condition is no variable the quest stores",
        "5 warning: \"a\" in the condition is no variable the quest stores",
        "6 warning: \"a\" in the condition is no variable the quest stores",
        "7 warning: \"<\" and \">\" compare texts", "8 warning: \"<\" and \">\" compare texts"}},
      {"a comparison with a word no statement stores",
       QuestBytes({"input riddle", "if riddle=эхо then pln yes", "if riddle = \"эхо\" then pln q",
                   "if key=0 then pln held", "inv+ key", "if gold>0 then pln never set",
                   "if riddle=загадка or riddle=1 then pln o"}),
       {"2 warning: \"эхо\" in the condition is no variable the quest stores: it reads as 0",
        "3 warning: \"эхо\" in the condition is no variable the quest stores",
        "7 warning: \"загадка\" in the condition is no variable the quest stores"}},
      {"a word made a variable to compare with",
       QuestBytes(
           {"input riddle", "эхо=1", "if riddle=1 then pln var", "if riddle=эхо then pln x"}),
       {}},
      {"pause and anykey with what is no number",
       QuestBytes({"pause 100", "pause 1e3", "pause soon", "instr t=5", "pause #t$", "pause",
                   "anykey", "anykey 5", "anykey press a key", "anykey #t$"}),
       {"3 warning: the pause \"soon\" is no number: running it ends the run with an error",
        "5 warning: pause takes its argument as written, without substituting groups: \"#t$\"",
        "6 warning: the pause \"\" is no number",
        "9 warning: anykey ignores its argument \"press a key\": it waits for nothing"}},
      {"a condition of two constants",
       QuestBytes({"if 1=1 then pln always", "if 2+2=5 then pln never", "if x=1 then pln var",
                   "x=2", "if x=1 and 3=3 then pln half", "if 1 = 1 then pln spaced"}),
       {"1 warning: the condition \"1=1\" compares two constants: its result never changes",
        "2 warning: the condition \"2+2=5\" compares two constants",
        "5 warning: the condition \"3=3\" compares two constants",
        "6 warning: the condition \"1 = 1\" compares two constants"}},
      {"words in a value that no statement stores",
       QuestBytes({"title=hello", "gold=gold+10", "instr name = Иван", "greeting=name",
                   "x=count_start+inv_меч+rnd", "y = Gold * 2", "z=5 + a b", "s=#%name$"}),
       {"1 warning: \"hello\" in the value of \"title\" is no variable the quest stores: it "
        "reads as 0",
        "7 warning: \"a\" in the value of \"z\" is no variable the quest stores"}},
      {"statements after a goto",
       QuestBytes({":s", "goto s & pln never", "if a=1 then goto s & pln no", "goto s", "end"}),
       {"2 warning: text after \"goto\" on the same line never runs",
        "3 warning: text after \"goto\" on the same line never runs"}},
      {"btn without a caption",
       QuestBytes({":s", "btn s,", "btn s", "btn s,  ", "btn s, Дальше", "btn s, #c$", "end"}),
       {"2 error: btn without a caption", "3 error: btn without a caption",
        "4 error: btn without a caption"}},
      {"input and instr without a name",
       QuestBytes({"input", "instr = 5", "input x", "instr x = 5", "instr y"}),
       {"1 error: input without a variable name", "2 error: instr without a variable name"}},
      {"a line too long",
       QuestBytes({"pln " + std::string(4091, 'x'), "pln " + std::string(4092, 'x')}),
       {"2 error: the line is 4096 bytes long; a line holds at most 4095"}},
      // UTF-8 files are read as the loader reads them: a label behind the
      // byte order mark is a label, and Cyrillic names compare as letters.
      {"a byte order mark before a label",
       "\xEF\xBB\xBF:start\r\ngoto START\r\n",
       {"1 warning: the file begins with a byte order mark: it is read as UTF-8 and converted"}},
      {"a file in UTF-8",
       ":\xD1\x81\xD1\x82\xD0\xB0\xD1\x80\xD1\x82\r\ngoto "
       "\xD0\xA1\xD1\x82\xD0\xB0\xD1\x80\xD1\x82\r\n",
       {"1 warning: the file is read as UTF-8 text and converted to Windows-1251"}},
      {"UTF-8 characters that Windows-1251 lacks",
       "\xEF\xBB\xBFpln \xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9\r\n",
       {"1 error: the file begins with a byte order mark: it is read as UTF-8 and converted to "
        "Windows-1251; 2 characters that Windows-1251 lacks become \"?\""}},
      // Without the mark, the same characters make the loader read a UTF-8
      // file as Windows-1251, letters and all.
      {"UTF-8 without the mark, with a character that Windows-1251 lacks",
       "pln \xD0\xAF \xF0\x9F\x98\x80\r\n",
       {"1 error: the file is UTF-8 text, but 1 characters in it are ones that Windows-1251 "
        "lacks, so it is read as Windows-1251"}},
      {"a NUL byte",
       std::string("pln a\r\npln b\0pln c\r\n", 20),
       {"2 warning: a NUL byte ends the text here"}},
  };
  for (const RuleCase& c : cases) ExpectFindings(c);
}

// Each finding's code, which editors and scripts match on: the same in both
// languages, while the message is each language's own. Together the cases
// give every code check has.
TEST(Check, EachFindingHasItsCodeInEveryLanguage) {
  const struct {
    std::string bytes;
    std::vector<std::string> codes;  // in the order of the findings
  } cases[] = {
      {QuestBytes(
           {":start", "goto hall", "btn , Go", "btn start,", "end", ":a", "end", ":A", "end"}),
       {"missing-label", "no-target", "btn-no-caption", "unnamed-location", "duplicate-label"}},
      {QuestBytes({"pln\tHello", "perkill now", "inv x", "inv+меч", "inv- старый меч"}),
       {"run-together", "kill-run-on", "inv-sign", "inv-blank", "inv-item"}},
      {QuestBytes({"inv+ two, меч", "pln #coins", std::string(5000, 'x')}),
       {"inv-count", "unclosed-group", "long-line"}},
      {QuestBytes({"if a=1 pln x", "if coins>5 then pln a", "if 1=1 then pln b",
                   "if riddle=эхо then pln c", "title=hello", "pause soon", "anykey now",
                   "end & pln x", "end of it", "input"}),
       {"if-no-then", "text-order", "constant-condition", "unstored-word", "unstored-value-word",
        "pause-argument", "anykey-argument", "never-runs", "after-end", "no-variable-name"}},
      {"\xEF\xBB\xBF:start\nend\n", {"utf8-file"}},
      {"pln \xD0\xBF\xD1\x80\xD0\xB8 \xE2\x89\xA0\n", {"utf8-misread"}},
      {std::string("pln a\n\0pln b\n", 14), {"nul-byte"}},
  };
  std::set<std::string> all;
  for (const auto& c : cases) {
    const QuestSource source = QuestSourceFromBytes("q.qst", c.bytes);
    const std::vector<Finding> english = CheckQuest(source, Language::kEnglish);
    const std::vector<Finding> russian = CheckQuest(source, Language::kRussian);
    std::vector<std::string> codes;
    for (const Finding& f : english) codes.push_back(f.code);
    EXPECT_EQ(codes, c.codes) << c.bytes.substr(0, 80);
    ASSERT_EQ(russian.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
      all.insert(english[i].code);
      EXPECT_EQ(russian[i].code, english[i].code);
      EXPECT_EQ(russian[i].line, english[i].line);
      EXPECT_EQ(russian[i].error, english[i].error);
      EXPECT_NE(russian[i].message, english[i].message) << english[i].message;
      // What points at the place in the line is the English wording.
      EXPECT_EQ(russian[i].english, english[i].message);
    }
  }
  EXPECT_EQ(all.size(), 26u);
}

// Guards against false alarms: a rule made stricter must still leave these quests without a
// finding.
TEST(Check, CleanQuestsReportNothing) {
  // Puts the near misses of many rules into one quest: a comparison with 0, a closed group in a
  // caption, a btn inside an if, a count before a Cyrillic item, "common" without a jump to it, a
  // location reached by proc alone, and variables stored by input and instr.
  EXPECT_EQ(Report(QuestBytes({"coins=3", ":start", "pln Привет, #%name$!",
                               "if coins>0 then btn shop, В лавку (#coins$) else pln Пусто",
                               "btn start, Снова", "end", ":common", "turns=turns+1", "end",
                               ":shop", "inv+ 2, яблоко", "inv- яблоко", "invkill", "proc sub",
                               "goto start", ":sub", "input name", "instr greeting = Hi", "end"})),
            std::vector<std::string>{});
  // The path is joined from string literals, so the build must define BERESTA_SOURCE_DIR as a
  // quoted string. A change to the demo quest that brings in a finding fails here.
  const QuestSource demo = ReadQuestSource(BERESTA_SOURCE_DIR "/examples/demo.qst");
  EXPECT_TRUE(CheckQuest(demo).empty());
  // Nothing runs: a quest that would loop for ever, or wait for an answer, is
  // read and done with.
  EXPECT_EQ(Report(QuestBytes({":a", "input x", "pause 1e12", "goto a"})),
            std::vector<std::string>{});
}

TEST(Check, CommandReportsAsEditorsReadAndExitsOneOnAnError) {
  const testing_support::ScratchDir scratch("check");
  const std::string dir = scratch.string();
  const std::string bad = dir + "/check_bad.qst", warn = dir + "/check_warn.qst";
  std::ofstream(bad, std::ios::binary) << QuestBytes({":start", "goto hall"});
  std::ofstream(warn, std::ios::binary) << QuestBytes({":start", "end & pln x"});
  std::ostringstream out, err;
  EXPECT_EQ(RunCheck({warn}, out, err), 0);
  EXPECT_EQ(out.str(), warn + ":2: warning: text after \"end\" on the same line never runs\n");
  out.str("");
  EXPECT_EQ(RunCheck({warn, bad, dir + "/missing.qst"}, out, err), 1);
  EXPECT_NE(out.str().find(bad + ":2: error: goto \"hall\": there is no such label\n"),
            std::string::npos);
  EXPECT_NE(out.str().find(dir + "/missing.qst: error: Cannot open file"), std::string::npos);
  // A FIFO is refused at once, with the loader's own words.
  ASSERT_EQ(::mkfifo((dir + "/pipe.qst").c_str(), 0600), 0);
  out.str("");
  EXPECT_EQ(RunCheck({dir + "/pipe.qst"}, out, err), 1);
  EXPECT_EQ(out.str().rfind(dir + "/pipe.qst: error: Cannot open file \"", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("pipe.qst\". Not a regular file\n"), std::string::npos) << out.str();
  out.str("");
  EXPECT_EQ(RunCheck({"--json", bad}, out, err), 1);
  const auto records = nlohmann::json::parse(out.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["file"], bad);
  EXPECT_EQ(records[0]["line"], 2);
  EXPECT_EQ(records[0]["severity"], "error");
  EXPECT_EQ(RunCheck({}, out, err), 2);
}

}  // namespace
}  // namespace beresta

namespace beresta {
namespace {

// The label index of the author tools against the walk through the labels:
// the first of a key, names in any case and spacing, computed ones left out.
TEST(QuestSourceLabels, TheIndexFindsWhatTheWalkFinds) {
  const QuestSource source = QuestSourceFromBytes(
      "q.qst",
      QuestBytes({":Start", "end", ":  hall ", ":HALL", ":room#n$", ":Лес", ":лес", ":a  b", ":"}));
  for (const std::string key :
       {"start", "hall", "\xEB\xE5\xF1" /* лес */, "room#n$", "room", "a  b", "a b", "", "nowhere"})
    EXPECT_EQ(FindLabel(source, key), FindLabelByWalk(source, key)) << key;
  EXPECT_EQ(FindLabel(source, "hall"), 1u);
  EXPECT_EQ(FindLabel(source, "\xEB\xE5\xF1"), 4u);
}

}  // namespace
}  // namespace beresta
