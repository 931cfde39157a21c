// Ctrl+C at the terminal player, sent as SIGINT to a beresta-cli child that
// plays over pipes: during a run it stops the run (the text before a pause
// is on the screen first), at the prompt it ends the game. Each step waits
// for the output it expects, never for a time.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/messages.h"
#include "support/quest_bytes.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

using testing_support::QuestBytes;
using testing_support::QuestTest;

class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int to[2], from[2];
    EXPECT_EQ(::pipe(to), 0);
    EXPECT_EQ(::pipe(from), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to[0], STDIN_FILENO);
      ::dup2(from[1], STDOUT_FILENO);
      for (int fd : {to[0], to[1], from[0], from[1]}) ::close(fd);
      // The player's words as the test expects them, whatever the locale.
      ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(to[0]);
    ::close(from[1]);
    in_ = to[1];
    out_ = from[0];
  }
  ~Child() {
    if (in_ >= 0) ::close(in_);
    ::close(out_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Reads until the output after the last text waited for holds `text`;
  // false when the output ends first.
  bool WaitFor(const std::string& text) {
    for (;;) {
      const std::size_t at = seen_.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      // A child that says nothing for a minute has hung: fail, not hang.
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, 60'000) <= 0) return false;
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  void Send(const std::string& text) {
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void Interrupt() { ::kill(pid_, SIGINT); }
  // The exit status once the output has ended.
  int Wait() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;)
      seen_.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& seen() const { return seen_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string seen_;
  std::size_t mark_ = 0;
  bool waited_ = false;
};

class TerminalInterruptTest : public QuestTest {};

TEST_F(TerminalInterruptTest, CtrlCStopsTheRunThenEndsTheGameAtThePrompt) {
  // A pause of years: only Ctrl+C ends its run.
  const std::string quest =
      WriteQuest(QuestBytes({":s", "pln Ворота", "btn w, Ждать", "end", ":w", "pln Ждём у ворот",
                             "pause 2000000000", "pln Дождались", "btn s, Назад", "end"}));
  Child child({BERESTA_CLI, quest});
  ASSERT_TRUE(child.WaitFor("[1] Ждать\n> ")) << child.seen();
  child.Send("1\n");
  ASSERT_TRUE(child.WaitFor("Ждём у ворот")) << "the text before the pause shows first";
  child.Interrupt();
  // The prompt comes back whatever the language; the notice is in the
  // locale's.
  ASSERT_TRUE(child.WaitFor("> ")) << child.seen();
  EXPECT_TRUE(child.seen().find(Say(Message::kStopped, Language::kRussian)) != std::string::npos ||
              child.seen().find(Say(Message::kStopped, Language::kEnglish)) != std::string::npos)
      << child.seen();
  EXPECT_EQ(child.seen().find("Дождались"), std::string::npos) << "the run went no further";
  // The game goes on: the stopped move is taken back.
  child.Send("u\n");
  ASSERT_TRUE(child.WaitFor("[1] Ждать\n> ")) << child.seen();
  child.Interrupt();
  EXPECT_EQ(child.Wait(), 0) << child.seen();
}

}  // namespace
}  // namespace beresta
