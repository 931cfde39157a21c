// The window for screen readers: the shown story pane's live choices as link
// objects, the accessible focus on the one Tab marks, and each new turn's
// text told once at the end of its event.
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "base/limits.h"
#include "window/form1.h"
#include "window/pane_text.h"

namespace beresta {

void TForm1::SetUpAccessibility() {
  InstallAccessibility();
  QuietPanes::AddPane(Memo2);
  QuietPanes::AddPane(reading_);
  Memo2->OnMarked = [this](int link) { MarkChoiceLink(link); };
  reading_->OnChoicesChanged = [this] {
    ScheduleInventoryView();
    UpdateChoiceLinks();
  };
  // The link objects lie over their captions wherever the text scrolls.
  for (QScrollBar* bar : {reading_->verticalScrollBar(), Memo2->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (!choice_links_.empty() && run_depth_ == 0) UpdateChoiceLinks();
    });
  announced_ = Memo2->document()->characterCount() - 1;
}

void TForm1::UpdateChoiceLinks() {
  if (!reading_) return;
  // The links of the pane the reader sees, by caption and place.
  QWidget* pane = settings_.reading_view ? static_cast<QWidget*>(reading_) : Memo2;
  struct Wanted {
    std::size_t link;
    QString caption;
    QRect box;
  };
  std::vector<Wanted> wanted;
  if (settings_.reading_view) {
    const auto& choices = reading_->Choices();
    const std::size_t first =
        choices.size() - std::min(choices.size(), limits::kAccessibleChoiceLinks);
    for (std::size_t i = first; i < choices.size(); ++i) {
      const ReadingView::Choice& choice = choices[i];
      QTextCursor from(reading_->document()), to(reading_->document());
      from.setPosition(choice.from);
      to.setPosition(choice.to);
      const QRect start = reading_->cursorRect(from), end = reading_->cursorRect(to);
      QRect box = start.top() == end.top() ? QRect(start.topLeft(), end.bottomRight())
                                           : QRect(start.topLeft(), QSize(1, start.height()));
      box.translate(reading_->viewport()->pos());
      wanted.push_back({choice.link, reading_->CaptionOf(choice), box.normalized()});
    }
  } else {
    Memo2->Flush();
    QTextDocument& doc = *Memo2->document();
    const std::vector<std::size_t> choices = Memo2->Choices();
    const std::size_t first =
        choices.size() - std::min(choices.size(), limits::kAccessibleChoiceLinks);
    for (std::size_t i = first; i < choices.size(); ++i) {
      const std::size_t index = choices[i];
      const TLink& link = Memo2->LinkList[index];
      // A caption gone from the document is not shown; its link is still
      // chosen by its number.
      if (link.LinkStart < Memo2->ShownFrom()) continue;
      // The caption from the document: the whole text would cost a copy of
      // the story at every scroll.
      QTextCursor caption(&doc);
      caption.setPosition(Memo2->ShownPosition(link.LinkStart));
      caption.setPosition(Memo2->ShownPosition(std::int64_t{link.LinkStart} + link.LinkLength - 1),
                          QTextCursor::KeepAnchor);
      const QPoint point = Memo2->PointOfChar(link.LinkStart + 1);
      wanted.push_back({index, caption.selectedText().simplified(),
                        QRect(point + Memo2->viewport()->pos(), QSize(8, 8))});
    }
  }
  bool same = wanted.size() == choice_links_.size();
  for (std::size_t i = 0; same && i < wanted.size(); ++i)
    same = choice_links_[i]->parentWidget() == pane && choice_links_[i]->Link() == wanted[i].link &&
           choice_links_[i]->Caption() == wanted[i].caption;
  if (!same) {
    for (ChoiceLink* link : choice_links_) delete link;
    choice_links_.clear();
    for (const Wanted& w : wanted) {
      auto* link = new ChoiceLink(pane, w.link, w.caption, [this, index = w.link] {
        if (index < Memo2->LinkList.size()) Memo2->ChooseLink(index);
      });
      choice_links_.push_back(link);
    }
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    choice_links_[i]->setGeometry(wanted[i].box);
    choice_links_[i]->show();
  }
  MarkChoiceLink(Memo2->MarkedLink());
}

void TForm1::MarkChoiceLink(int link) {
  for (ChoiceLink* choice : choice_links_)
    choice->SetMarked(link >= 0 && choice->Link() == static_cast<std::size_t>(link));
  if (reading_) reading_->viewport()->update();
}

void TForm1::AnnounceTurn() {
  const QTextDocument& doc = *Memo2->document();
  const int end = doc.characterCount() - 1;
  if (end < announced_) announced_ = 0;
  if (end == announced_) return;
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  cursor.setPosition(announced_);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  const QString text = cursor.selectedText().replace(QChar::ParagraphSeparator, QChar('\n'));
  QWidget* pane = settings_.reading_view ? static_cast<QWidget*>(reading_) : Memo2;
  const int position =
      settings_.reading_view
          ? std::max(0, reading_->document()->characterCount() - 1 - static_cast<int>(text.size()))
          : announced_;
  announced_ = end;
  AnnounceText(pane, position, text);
}

}  // namespace beresta
