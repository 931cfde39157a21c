#include "window/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "base/quest_error.h"
#include "beresta_version.h"
#include "host/hot_link.h"
#include "window/form1_layout.h"
#include "window/pane_text.h"
#include "window/translations.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

// The platform's nearest font may be wider than the one the layout was made
// with; a narrower stretch of it keeps the caption whole.
void FitButtonText(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  const int room =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  QFont font = button->font();
  for (int stretch = 100; stretch > 70; stretch -= 5) {
    font.setStretch(stretch);
    if (QFontMetrics(font).horizontalAdvance(button->text()) <= room - 4) break;
  }
  button->setFont(font);
}

void MakeReadOnlyPane(QAbstractScrollArea* pane) {
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setFocusPolicy(Qt::StrongFocus);
  // Read-only panes have no use for a typed tab.
  if (auto* rich = qobject_cast<QTextEdit*>(pane)) rich->setTabChangesFocus(true);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(pane)) plain->setTabChangesFocus(true);
  // A dropped quest file goes to the window, which opens it.
  pane->setAcceptDrops(false);
  pane->viewport()->setAcceptDrops(false);
}

void Describe(QWidget* widget, const QString& name, const QString& description) {
  widget->setAccessibleName(name);
  widget->setAccessibleDescription(description);
}

}  // namespace

TForm1::TForm1(std::string quest_file, QWidget* parent, QString settings_file)
    : QWidget(parent),
      quest_file_(std::move(quest_file)),
      settings_file_(std::move(settings_file)),
      settings_(LoadWindowSettings(settings_file_)) {
  // Before any control exists: an interface, once made, is kept.
  InstallAccessibility();
  setWindowTitle(QStringLiteral("Form1"));
  setAutoFillBackground(true);
  setAcceptDrops(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFontPixels);
  setFont(font);

  menu_ = std::make_unique<MainMenu>(this);
  client_ = new QWidget(this);
  client_->setMinimumSize(kMinClient);
  client_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu_->bar);
  layout->addWidget(client_);

  BuildControls();
  ApplyPalette();

  reference_client_ = kFormFrame.size();
  move(kFormFrame.topLeft());
  resize(kFormFrame.width(), kFormFrame.height() + menu_->bar->sizeHint().height());

  host_ = std::make_unique<QtHost>(Memo2, Memo1, ListBox1, this);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  Memo2->OnMouseDown = [this](Qt::MouseButton button, QPoint point) {
    Memo2MouseDown(button, point);
  };
  Memo2->KeysChoose = [this] { return run_depth_ == 0; };
  host_->OnEscapeInPause([this] { Stop(); });
  ConnectMenu();
  menu_->stop->setEnabled(false);
  ApplyZoom();
  Memo1->setVisible(settings_.log_shown);
  FormCreate();
  saves_ = new SaveActions(this, *menu_, *session_, *host_,
                           [this](bool stepped) { QuestRestored(stepped); });
  saves_->SetAutosave(settings_.autosave);
  reload_ = new QuestReload(
      this, *session_, *host_, [this](const std::function<void()>& work) { RunHandler(work); },
      [this] { QuestRestored(false); }, [this] { StartAfresh(); });
  saves_->autosave_restored = [this](const std::string& quest) { reload_->AfterAutosave(quest); };
  variables_view_ = new VariablesView(this, *engine_, *session_);
  connect(menu_->variables, &QAction::toggled, variables_view_, &QWidget::setVisible);
  text_export_ = new TextExport(this, *menu_, *host_);
  saves_->autosave_toggled = [this](bool on) {
    settings_.autosave = on;
    SaveSettings();
  };
  saves_->autosave_written = [this](const QString& error) {
    NoteWrite(autosave_failing_, error,
              Ui::tr("Автосохранение не записано: с этого места игра не продолжится. "
                     "Причина — в журнале."));
  };
  BuildReadingView();
}

TForm1::~TForm1() {
  // The list's model empties itself as the children go, after this body:
  // its signals must not reach a window that is no longer a TForm1.
  ListBox1->model()->disconnect(this);
  Memo2->OnMouseDown = nullptr;
  Memo2->KeysChoose = nullptr;
  Memo2->OnMarked = nullptr;
  // The same for the panes' scroll bars and the reading view.
  Memo2->verticalScrollBar()->disconnect(this);
  reading_->verticalScrollBar()->disconnect(this);
  reading_->OnChoicesChanged = nullptr;
  Memo2->SetHost(nullptr);
}

void TForm1::BuildControls() {
  Button3 = new QPushButton(QStringLiteral("Загрузить тестовый"), client_);
  Button3->setGeometry(712, 40, 113, 25);
  FitButtonText(Button3);
  Describe(Button3, Button3->text(), Ui::tr("Загружает открытый квест"));

  Memo2 = new TLinksRichEdit(client_);
  Memo2->setGeometry(8, 16, 689, 481);
  Memo2->setPlainText(QStringLiteral("Memo2"));
  // Read-only, unlike a plain rich edit: typed text would move the text
  // under the links' recorded ranges, and a click would follow the wrong
  // choice. Selecting and copying still work.
  Memo2->setReadOnly(true);
  Memo2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MakeReadOnlyPane(Memo2);
  Describe(Memo2, Ui::tr("История"), TLinksRichEdit::Description());
  Notice = new StoryNotice(Memo2);

  Memo1 = new LogPane("Memo1", limits::kLogPaneLines, client_);
  Memo1->setGeometry(2, 514, 857, 97);
  MakeReadOnlyPane(Memo1);
  Describe(Memo1, Ui::tr("Журнал"), Ui::tr("Строки квеста по мере их выполнения"));

  ListBox1 = new QListWidget(client_);
  ListBox1->setGeometry(704, 256, 137, 241);
  item_height_ = new ItemHeight(kItemHeight, ListBox1);
  ListBox1->setItemDelegate(item_height_);
  ListBox1->setUniformItemSizes(true);
  Describe(ListBox1, QStringLiteral("Инвентарь"), Ui::tr("Предметы, что есть у игрока"));

  Label1 = new QLabel(QStringLiteral("Инвентарь"), client_);
  // Sized by its text, as a label that sizes itself is: the platform's font
  // may be wider than the one the layout was made with.
  Label1->setGeometry(704, 240, std::max(55, Label1->sizeHint().width()), 13);
  Label1->setBuddy(ListBox1);

  setTabOrder(Button3, Memo2);
  setTabOrder(Memo2, Memo1);
  setTabOrder(Memo1, ListBox1);

  for (int digit = 1; digit <= 9; ++digit)
    for (const auto modifier : {Qt::NoModifier, Qt::KeypadModifier}) {
      auto* key = new QShortcut(QKeySequence(modifier | (Qt::Key_0 + digit)), this);
      connect(key, &QShortcut::activated, this, [this, digit] { ChooseByNumber(digit); });
    }
  for (QWidget* pane : {static_cast<QWidget*>(Memo2->viewport()),
                        static_cast<QWidget*>(Memo1->viewport()), ListBox1->viewport()})
    pane->installEventFilter(this);
}

void TForm1::ConnectMenu() {
  MainMenu& m = *menu_;
  connect(m.open, &QAction::triggered, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, Ui::tr("Открыть квест"), QString(),
                                                      Ui::tr("Квесты (*.qst);;Все файлы (*)"));
    if (!path.isEmpty()) OpenQuest(path);
  });
  RebuildRecentMenu(false);
  BuildExamplesMenu();
  connect(m.recent, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(true); });
  connect(m.restart, &QAction::triggered, this, [this] { StartAfresh(); });
  connect(m.stop, &QAction::triggered, this, [this] { Stop(); });
  connect(m.quit, &QAction::triggered, this, [this] { close(); });
  connect(m.zoom_in, &QAction::triggered, this, [this] { ZoomStep(1); });
  connect(m.zoom_out, &QAction::triggered, this, [this] { ZoomStep(-1); });
  connect(m.zoom_reset, &QAction::triggered, this,
          [this] { SetZoom(WindowSettings::kDefaultZoom); });
  m.show_log->setChecked(settings_.log_shown);
  connect(m.show_log, &QAction::toggled, this, [this](bool shown) { ShowLog(shown); });
  for (QAction* action : m.encodings->actions()) {
    action->setChecked(action->data().toString() == settings_.encoding);
    connect(action, &QAction::triggered, this,
            [this, action] { SetQuestEncoding(action->data().toString()); });
  }
  connect(m.about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, Ui::tr("О программе"),
                       Ui::tr("Береста %1 — проигрыватель текстовых квестов.\n\n"
                              "Выбор: щелчок по ссылке, цифры 1–9, Tab и Enter.\n"
                              "Esc останавливает выполнение квеста.\n\n"
                              "Лицензия MIT. © авторы Бересты.")
                           .arg(QString::fromLatin1(kPlayerVersion)));
  });
}

void TForm1::FormCreate() {
  engine_ = std::make_unique<Engine>(*host_);
  QuestEncoding encoding = QuestEncoding::kAuto;
  ParseQuestEncoding(settings_.encoding.toStdString(), encoding);
  engine_->SetQuestEncoding(encoding);
  session_ = std::make_unique<GameSession>(*engine_, *host_);
  session_->SetLanguage(InterfaceLanguage());
  session_->SetQuestFile(quest_file_);
}

void TForm1::Button3Click() {
  if (welcome_) welcome_->hide();
  NoteQuestOpened();
  RunEvent([this] { session_->Load(quest_file_); });
}

void TForm1::NoteQuestOpened() {
  if (reload_) reload_->Watch(quest_file_);
  const QString path = QString::fromLocal8Bit(quest_file_);
  if (QFileInfo(path).isFile()) {
    setWindowTitle(QStringLiteral("Form1 — ") + QFileInfo(path).fileName());
    AddRecent(settings_, QFileInfo(path).absoluteFilePath());
    SaveSettings();
  }
}

void TForm1::QuestRestored(bool stepped) {
  // A move back or forward in the same quest keeps the marks of the moves
  // before it (the text forgets those of moves taken back itself); another
  // game or quest has its own.
  if (!stepped || session_->quest_file() != quest_file_) text_export_->Forget();
  quest_file_ = session_->quest_file();
  NoteQuestOpened();
  reading_->Restored(stepped);
  UpdateInventoryView();
  UpdateChoiceLinks();
  // A restored story is no new turn.
  announced_ = Memo2->document()->characterCount() - 1;
  if (welcome_) welcome_->hide();
}

void TForm1::Memo2MouseDown(Qt::MouseButton, QPoint) {
  const int hot = FirstHotLink(Memo2->LinkList);
  if (hot < 0) return;
  // A copy: following the link empties the list that holds it.
  const std::string target = Memo2->LinkList[static_cast<std::size_t>(hot)].LinkTarget;
  text_export_->NoteClick(Memo2->LinkList, static_cast<std::size_t>(hot));
  reading_->NoteClick(static_cast<std::size_t>(hot));
  RunEvent([this, &target] { engine_->ClickLink(target); });
}

void TForm1::ChooseByNumber(int number) {
  // Not during a run: the player has not seen its choices yet.
  if (run_depth_ > 0) return;
  const std::vector<std::size_t> choices = Memo2->Choices();
  if (number < 1 || static_cast<std::size_t>(number) > choices.size()) return;
  Memo2->ChooseLink(choices[static_cast<std::size_t>(number) - 1]);
}

void TForm1::Stop() {
  if (run_depth_ == 0) return;
  host_->RequestAbort();
}

void TForm1::RunEvent(const std::function<void()>& work) {
  // The handler catches whatever the work throws, so the session sees every
  // event end, a stopped one too.
  session_->Event([&] { RunHandler(work); });
}

void TForm1::RunHandler(const std::function<void()>& work) {
  // "Остановить" is there to take only while something runs.
  if (run_depth_++ == 0) {
    menu_->stop->setEnabled(true);
    Notice->hide();
  }
  try {
    work();
  } catch (const RunAborted&) {
    // Closed or stopped; an enclosing run, if any, ends at its next message
    // processing.
  } catch (const std::bad_alloc&) {
    // The window's own work ran out of memory: as the core says it.
    host_->ReportError(kOutOfMemory);
  } catch (const std::length_error&) {
    host_->ReportError(kOutOfMemory);
  } catch (const std::exception& error) {
    // The engine reports its own errors; this is anything else that went
    // wrong, which must not take the player's window down.
    host_->ReportError(error.what());
  }
  --run_depth_;
  // Closing: the program ends without showing what is left (a long
  // paragraph's layout could hold the end up for seconds).
  if (!closing_) {
    try {
      host_->FlushPanes();
    } catch (const std::bad_alloc&) {
      host_->ReportError(kOutOfMemory);
    }
  }
  if (run_depth_ == 0) AfterOutermostRun();
}

void TForm1::AfterOutermostRun() {
  menu_->stop->setEnabled(false);
  if (settings_.reading_view) {
    reading_->Sync();
    reading_->RevealTurn();
    UpdateInventoryView();
  }
  UpdateChoiceLinks();
  AnnounceTurn();
  // Clicks that waited for a pause at the end of the run go to the message
  // loop now.
  host_->ReleaseHeldInput();
  if (!host_->Aborting()) return;
  // A close request during a run does not wait for a return to the message
  // loop that an endless run never makes.
  if (closing_) {
    QCoreApplication::exit(0);
    return;
  }
  host_->EndAbort();
  NoteInLog(Ui::tr("Выполнение остановлено"));
  // Over the story, which stays as the quest left it: the reader sees why
  // it ends there and how to go back.
  Notice->Show(Ui::tr("Выполнение квеста остановлено. Ctrl+Z отменит ход."));
  if (restart_pending_) {
    restart_pending_ = false;
    // Out of the handler that asked for it, which may be a nested one.
    QTimer::singleShot(0, this, [this] { StartAfresh(); });
  }
}

void TForm1::NoteWrite(bool& failing, const QString& error, const QString& notice) {
  const bool failed = !error.isEmpty();
  const bool first = failed && !failing;
  failing = failed;
  if (!first) return;
  Notice->Show(notice);
  // Not into a run's log: the quest reads the log pane.
  if (session_)
    session_->WhenIdle([this, error] { NoteInLog(error); });
  else
    NoteInLog(error);
}

void TForm1::NoteInLog(const QString& text) {
  host_->LogAppendLine(PaneBytes(text));
  host_->FlushLog();
}

void TForm1::closeEvent(QCloseEvent* event) {
  settings_.geometry = saveGeometry();
  SaveSettings();
  if (run_depth_ > 0 || host_->BoxOpen()) {
    closing_ = true;
    host_->RequestAbort();
    // A box outside any run (an error at the start, of a save) ends the
    // program as well: its own loop ends with the box, and the window's,
    // maybe not started yet, must not go on with no window.
    if (run_depth_ == 0) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }
  QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!sized_) QTimer::singleShot(0, this, [this] { FitOuterSize(); });
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange) ApplyPalette();
  return QWidget::event(event);
}

}  // namespace beresta
