// Walkthrough tests for quest authors: a small text format, one command a
// line, replayed on the engine by `beresta-cli test`.
//
//   # comment                 {quest} PATH   the quest (default: FILE's name with .qst)
//   * name                    a test, starting from a fresh load
//   > 2                       choose the 2nd link
//   > Пойти на торг           choose the link with that caption
//   >{input} Иван             the next input answer
//   >{load}                   press the load button again
//   text                      the new story text contains it ("\" keeps a
//   /regex                    leading sign literal); matches the regex;
//   !text                     does not contain it;
//   {inv} яблоко              the inventory lists it;
//   {var} coins=2             the variable has that value;
//   {error} text              an error box with that text came;
//   {budget} text             the command ran out of its budget (the reason
//                             contains the text, if one is given).
//
// Checks look at what the last command brought: its new story text and its
// errors. An error that no {error} check expects fails the test, and so does
// a command that ran out of its budget unless {budget} follows it.
#pragma once

#include "cli/messages.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/budget_host.h"
#include "runtime/run_observer.h"

namespace beresta {

struct WalkStep {
  enum Kind {
    kChoose,
    kInput,
    kLoad,
    kContains,
    kRegex,
    kLacks,
    kInventory,
    kVariable,
    kError,
    kBudget
  };
  Kind kind;
  std::string arg;  // UTF-8
  std::size_t line = 0;
  std::string text;  // the line as written
};

struct WalkTest {
  std::string name;
  std::size_t line = 0;
  std::vector<WalkStep> steps;
};

struct Walkthrough {
  std::string quest;  // path, as resolved against the walkthrough's folder
  std::vector<WalkTest> tests;
  std::vector<std::string> problems;  // lines that could not be read, "LINE: text"
};

Walkthrough ParseWalkthrough(const std::string& text, const std::string& path,
                             Language language = Language::kEnglish);

struct WalkReport {
  std::size_t passed = 0, failed = 0;
};

// Runs every test of the walkthrough; each failing check is written to out
// with the last lines of the story.
// With a coverage collection of the walkthrough's quest, the runs count in it.
WalkReport RunWalkthrough(const Walkthrough& walk, const std::string& path, std::ostream& out,
                          Budget budget = {}, RunObserver* coverage = nullptr,
                          Language language = Language::kEnglish);

// test FILE...: "N passed, M failed"; 1 on any failure.
int RunTests(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             Language language = Language::kEnglish);

}  // namespace beresta
