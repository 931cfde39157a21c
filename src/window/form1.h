// The player's main window: the story pane with its links, the log pane, the
// inventory list with its caption and the load button. It starts all of the
// program's work: a click on the button loads the quest, a mouse button
// pressed over the story pane follows the hot link.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "runtime/engine.h"
#include "window/links_rich_edit.h"
#include "window/qt_host.h"

namespace beresta {

class TForm1 : public QWidget {
 public:
  // The load button loads quest_file, looked for in the working directory
  // when relative.
  explicit TForm1(std::string quest_file = "test.qst", QWidget* parent = nullptr);
  ~TForm1() override;

  QPushButton* Button3;
  TLinksRichEdit* Memo2;
  QPlainTextEdit* Memo1;
  QListWidget* ListBox1;
  QLabel* Label1;

  void FormCreate();
  void Button3Click();
  void Memo2MouseDown(Qt::MouseButton button, QPoint point);

  QtHost& host() { return *host_; }
  Engine& engine() { return *engine_; }
  // How many event handlers are running script, nested ones included.
  int RunDepth() const { return run_depth_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Runs one event's script. Errors reach the error box and the window stays
  // usable; after a close during a run, the outermost handler ends the
  // program.
  void RunHandler(const std::function<void()>& work);
  void FitOuterSize();

  std::string quest_file_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Engine> engine_;
  int run_depth_ = 0;
  bool sized_ = false;
};

}  // namespace beresta
