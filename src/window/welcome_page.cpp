#include "window/welcome_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>
#include "window/ui_text.h"

namespace beresta {

WelcomePage::WelcomePage(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(true);
  setFrameShape(QFrame::NoFrame);
  setAccessibleName(Ui::tr("Начало"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(48, 40, 48, 40);
  auto* title = new QLabel(Ui::tr("Береста"), this);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);
  auto* hint = new QLabel(
      Ui::tr("Проигрыватель текстовых квестов. Откройте квест (файл .qst) или выберите один из "
             "этих:"),
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  open_button = new QPushButton(Ui::tr("Открыть квест…"), this);
  connect(open_button, &QPushButton::clicked, this, [this] {
    if (open) open();
  });
  layout->addWidget(open_button, 0, Qt::AlignLeft);
  list_ = new QWidget(this);
  new QVBoxLayout(list_);
  list_->layout()->setContentsMargins(0, 8, 0, 8);
  layout->addWidget(list_);
  layout->addStretch(1);
  close_button = new QPushButton(Ui::tr("Показать окно квеста"), this);
  connect(close_button, &QPushButton::clicked, this, [this] { hide(); });
  layout->addWidget(close_button, 0, Qt::AlignLeft);
}

void WelcomePage::Fill(const QStringList& recent, const QStringList& examples) {
  qDeleteAll(list_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  quests_.clear();
  auto* layout = static_cast<QVBoxLayout*>(list_->layout());
  auto section = [&](const QString& caption, const QStringList& paths) {
    if (paths.isEmpty()) return;
    auto* label = new QLabel(caption, list_);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    for (const QString& path : paths) {
      auto* button = new QPushButton(QFileInfo(path).completeBaseName(), list_);
      button->setToolTip(path);
      button->setFlat(true);
      button->setStyleSheet(QStringLiteral("text-align: left"));
      connect(button, &QPushButton::clicked, this, [this, path] {
        if (play) play(path);
      });
      layout->addWidget(button);
      quests_ << button;
    }
  };
  section(Ui::tr("Недавние"), recent);
  section(Ui::tr("Примеры"), examples);
}

QStringList ExampleQuests() {
  QStringList folders;
  const QString env = qEnvironmentVariable("BERESTA_EXAMPLES");
  if (!env.isEmpty()) folders << env;
  const QString here = QCoreApplication::applicationDirPath();
  folders << here + QStringLiteral("/examples") << here + QStringLiteral("/../examples")
          << here + QStringLiteral("/../share/beresta/examples");
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    folders << data + QStringLiteral("/beresta/examples");
  for (const QString& folder : folders) {
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.qst")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) continue;
    QStringList paths;
    for (const QString& name : names) paths << QFileInfo(dir.filePath(name)).absoluteFilePath();
    return paths;
  }
  return {};
}

}  // namespace beresta
