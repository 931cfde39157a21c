#include "window/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "host/hot_link.h"

namespace beresta {
namespace {

constexpr QRect kFormFrame(192, 107, 870, 640);  // outer size

// The inventory list's fixed item height.
class ItemHeight : public QStyledItemDelegate {
 public:
  ItemHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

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
}

}  // namespace

TForm1::TForm1(std::string quest_file, QWidget* parent)
    : QWidget(parent), quest_file_(std::move(quest_file)) {
  setWindowTitle(QStringLiteral("Form1"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);

  Button3 = new QPushButton(QStringLiteral("Загрузить тестовый"), this);
  Button3->setGeometry(712, 40, 113, 25);
  FitButtonText(Button3);

  Memo2 = new TLinksRichEdit(this);
  Memo2->setGeometry(8, 16, 689, 481);
  Memo2->setPlainText(QStringLiteral("Memo2"));
  // Read-only, unlike a plain rich edit: typed text would move the text
  // under the links' recorded ranges, and a click would follow the wrong
  // choice. Selecting and copying still work.
  Memo2->setReadOnly(true);
  Memo2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo2->setLineWrapMode(QTextEdit::WidgetWidth);
  MakeReadOnlyPane(Memo2);
  // The highlight of a hot link shows while the pane has no focus.
  QPalette story = Memo2->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    story.setColor(QPalette::Inactive, role, story.color(QPalette::Active, role));
  Memo2->setPalette(story);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(2, 514, 857, 97);
  Memo1->setPlainText(QStringLiteral("Memo1"));
  Memo1->setUndoRedoEnabled(false);
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  MakeReadOnlyPane(Memo1);

  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(704, 256, 137, 241);
  ListBox1->setItemDelegate(new ItemHeight(13, ListBox1));
  ListBox1->setUniformItemSizes(true);

  Label1 = new QLabel(QStringLiteral("Инвентарь"), this);
  // Sized by its text, as a label that sizes itself is: the platform's font
  // may be wider than the one the layout was made with.
  Label1->setGeometry(704, 240, std::max(55, Label1->sizeHint().width()), 13);

  setTabOrder(Button3, Memo2);
  setTabOrder(Memo2, Memo1);
  setTabOrder(Memo1, ListBox1);

  move(kFormFrame.topLeft());
  resize(kFormFrame.size());

  host_ = std::make_unique<QtHost>(Memo2, Memo1, ListBox1, this);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  Memo2->OnMouseDown = [this](Qt::MouseButton button, QPoint point) {
    Memo2MouseDown(button, point);
  };
  FormCreate();
}

TForm1::~TForm1() {
  Memo2->OnMouseDown = nullptr;
  Memo2->SetHost(nullptr);
}

void TForm1::FormCreate() {
  engine_ = std::make_unique<Engine>(*host_);
}

void TForm1::Button3Click() {
  RunHandler([this] { engine_->PressLoad(quest_file_); });
}

void TForm1::Memo2MouseDown(Qt::MouseButton, QPoint) {
  const int hot = FirstHotLink(Memo2->LinkList);
  if (hot < 0) return;
  // A copy: following the link empties the list that holds it.
  const std::string target = Memo2->LinkList[static_cast<std::size_t>(hot)].LinkTarget;
  RunHandler([this, &target] { engine_->ClickLink(target); });
}

void TForm1::RunHandler(const std::function<void()>& work) {
  ++run_depth_;
  try {
    work();
  } catch (const RunAborted&) {
    // The window was closed; an enclosing run, if any, ends at its next
    // message processing.
  } catch (const std::exception& error) {
    // The engine reports its own errors; this is anything else that went
    // wrong, which must not take the player's window down.
    host_->ReportError(error.what());
  }
  --run_depth_;
  host_->FlushLog();
  // A close request during a run does not wait for a return to the message
  // loop that an endless run never makes.
  if (host_->Aborting() && run_depth_ == 0) QCoreApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (run_depth_ > 0) host_->RequestAbort();
  QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!sized_) QTimer::singleShot(0, this, [this] { FitOuterSize(); });
}

void TForm1::FitOuterSize() {
  // The layout gives the outer size; the frame is known only once shown.
  sized_ = true;
  const QSize frame = frameGeometry().size() - size();
  resize(kFormFrame.size() - frame);
  move(kFormFrame.topLeft());
}

}  // namespace beresta
