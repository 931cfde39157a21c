// The player's main window: the story pane with its links, the log pane, the
// inventory list with its caption and the load button, under a menu bar. It
// starts all of the program's work: a click on the button loads the quest, a
// mouse button pressed over the story pane follows the hot link; the menus
// open quests, start afresh, stop a run and zoom.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "runtime/engine.h"
#include "saves/game_session.h"
#include "window/accessibility.h"
#include "window/links_rich_edit.h"
#include "window/log_pane.h"
#include "window/main_menu.h"
#include "window/qt_host.h"
#include "window/quest_reload.h"
#include "window/reading_view.h"
#include "window/save_actions.h"
#include "window/story_notice.h"
#include "window/text_export.h"
#include "window/variables_view.h"
#include "window/welcome_page.h"
#include "window/window_settings.h"

namespace beresta {

class ItemHeight;

class TForm1 : public QWidget {
 public:
  // The load button loads quest_file, looked for in the working directory
  // when relative. Settings are read from and written to settings_file.
  explicit TForm1(std::string quest_file = "test.qst", QWidget* parent = nullptr,
                  QString settings_file = SettingsPath());
  ~TForm1() override;

  QPushButton* Button3;
  TLinksRichEdit* Memo2;
  LogPane* Memo1;
  QListWidget* ListBox1;
  QLabel* Label1;
  // The window's own notices over the story.
  StoryNotice* Notice;

  void FormCreate();
  void Button3Click();
  void Memo2MouseDown(Qt::MouseButton button, QPoint point);

  QtHost& host() { return *host_; }
  Engine& engine() { return *engine_; }
  MainMenu& menu() { return *menu_; }
  GameSession& session() { return *session_; }
  SaveActions& saves() { return *saves_; }
  QuestReload& reload() { return *reload_; }
  VariablesView& variables_view() { return *variables_view_; }
  TextExport& text_export() { return *text_export_; }
  // Continues the load button's quest from its autosave, if it has one.
  bool ContinueFromAutosave() { return saves_->ContinueFromAutosave(quest_file_); }
  // The area below the menu bar that holds the controls.
  QWidget* client() { return client_; }
  // How many event handlers are running script, nested ones included.
  int RunDepth() const { return run_depth_; }

  // The quest the load button loads.
  const std::string& QuestFile() const { return quest_file_; }
  // Makes the file the load button's quest and starts it afresh. A run in
  // progress is stopped first.
  void OpenQuest(const QString& path);
  // Panes back to their initial texts, tables emptied, then the load.
  void StartAfresh();
  // Program start: a quest named on the command line starts at once, as one
  // opened from the menu does; without one the load button's quest
  // continues from its autosave, and when there is no such file the welcome
  // page shows.
  void StartUp(const QString& quest);
  void ShowWelcome();
  WelcomePage* Welcome() { return welcome_; }
  // Ends every run in progress; the window stays as the runs left it.
  void Stop();
  // Follows the N-th live link with a caption (1-based), as a click on it.
  void ChooseByNumber(int number);

  int Zoom() const { return settings_.zoom; }
  void SetZoom(int percent);
  void ZoomStep(int steps);
  void ShowLog(bool shown);
  const WindowSettings& Settings() const { return settings_; }
  void SetQuestEncoding(const QString& name);

  // The reading view (form1_reading.cpp): the story drawn for reading beside
  // the inventory with its counts, the log hidden unless asked for, the load
  // button on a toolbar. The specified form's controls stay the game's
  // panes underneath.
  void SetReadingView(bool on);
  bool ReadingMode() const { return settings_.reading_view; }
  void SetReadingStyle(const ReadingStyle& style);
  ReadingView* Reading() { return reading_; }
  QListWidget* InventoryView() { return items_; }
  QToolBar* Toolbar() { return toolbar_; }
  const std::vector<ChoiceLink*>& ChoiceLinks() const { return choice_links_; }
  QAction* ReadingAction() { return reading_action_; }
  QAction* ClassicAction() { return classic_action_; }
  QAction* PreferencesAction() { return preferences_action_; }
  // Вид → Язык: the system's, Russian, English (each item's data its code).
  const QList<QAction*>& LanguageActions() const { return language_actions_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void ConnectMenu();
  // Runs one event's script. Errors reach the error box and the window stays
  // usable; after a close during a run, the outermost handler ends the
  // program, and after Stop it notes the stop in the log pane.
  void RunHandler(const std::function<void()>& work);
  // An event: the handler's work with the game's undo step kept before it.
  void RunEvent(const std::function<void()>& work);
  // The title and the recent list name the load button's quest.
  void NoteQuestOpened();
  // After a restore, undo or redo: the game's quest is the load button's.
  void QuestRestored(bool stepped);
  void AfterOutermostRun();
  void FitOuterSize();
  // After the geometry was restored: false when it is on no screen.
  bool KeepOnAScreen();
  // Places the controls for the client area's size: as laid out at the
  // window's created size, the story pane and the log pane growing with it.
  void Relayout();
  void ApplyPalette();
  void ApplyZoom();
  // With prune, files that are gone are dropped, each with a note in the log.
  void RebuildRecentMenu(bool prune);
  // Файл → Примеры: the example quests, each opened as from the open dialog.
  void BuildExamplesMenu();
  void SaveSettings();
  void NoteInLog(const QString& text);
  // A file the window writes by itself failed (or was written): the first
  // failure in a row shows a notice and puts the reason in the log pane,
  // once no run is in progress.
  void NoteWrite(bool& failing, const QString& error, const QString& notice);
  void BuildReadingView();
  void ApplyReadingStyle();
  void ApplyTheme();
  void ShowReadingControls();
  // Places the reading view's controls; false in the specified form.
  bool RelayoutReading();
  void ScheduleInventoryView();
  void UpdateInventoryView();
  void ShowPreferences();
  // Screen readers (form1_access.cpp): the link objects of the shown pane's
  // live choices, the one Tab marked, and the new turn told once.
  void SetUpAccessibility();
  void UpdateChoiceLinks();
  void MarkChoiceLink(int link);
  void AnnounceTurn();

  std::string quest_file_;
  QString settings_file_;
  WindowSettings settings_;
  std::unique_ptr<MainMenu> menu_;
  QWidget* client_ = nullptr;
  ItemHeight* item_height_ = nullptr;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GameSession> session_;
  SaveActions* saves_ = nullptr;
  QuestReload* reload_ = nullptr;
  VariablesView* variables_view_ = nullptr;
  TextExport* text_export_ = nullptr;
  QSize reference_client_;  // the client area's size as the window is created
  int run_depth_ = 0;
  bool sized_ = false;
  bool closing_ = false;
  bool applying_palette_ = false;
  bool restart_pending_ = false;   // asked for during a run: done once it stopped
  bool settings_failing_ = false;  // the last settings write failed
  bool autosave_failing_ = false;  // and the last autosave
  ReadingView* reading_ = nullptr;
  std::vector<ChoiceLink*> choice_links_;
  int announced_ = 0;  // the story pane's position up to which it was told
  WelcomePage* welcome_ = nullptr;
  QLabel* items_label_ = nullptr;
  QListWidget* items_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* reading_action_ = nullptr;
  QAction* classic_action_ = nullptr;
  QAction* preferences_action_ = nullptr;
  QList<QAction*> language_actions_;
  bool inventory_scheduled_ = false;
  QPalette system_palette_;  // the desktop's, for the "system" theme
};

}  // namespace beresta
