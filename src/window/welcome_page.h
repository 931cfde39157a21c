// The page a window shows when it starts with no quest to play (no quest
// named on the command line and no test.qst in the working directory):
// opening one, the recent ones and the example quests, instead of the load
// button's error. It lies over the window's controls until a quest starts.
#pragma once

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

namespace beresta {

class WelcomePage : public QFrame {
 public:
  explicit WelcomePage(QWidget* parent);
  // Paths of the recent quests and of the examples, each a button.
  void Fill(const QStringList& recent, const QStringList& examples);

  std::function<void()> open;
  std::function<void(const QString& path)> play;
  QPushButton* open_button;
  QPushButton* close_button;
  // The quests offered, recent ones first.
  QList<QPushButton*> QuestButtons() const { return quests_; }

 private:
  QWidget* list_;
  QList<QPushButton*> quests_;
};

// The example quests that came with the program: the .qst files of the
// first examples folder found beside it or in the shared data folders.
QStringList ExampleQuests();

}  // namespace beresta
