#include "window/saves_list.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

#include "saves/sha256.h"
#include "window/pane_text.h"
#include "window/ui_text.h"

namespace beresta {
namespace {

constexpr qint64 kMaxNoteBytes = 64 * 1024;
constexpr int kMaxNoteText = 2000;  // characters of a description or a line
const QString kQuickName = QStringLiteral("quick.bsave");

QString QuestPath(const std::string& quest_file) {
  return QFileInfo(QFile::decodeName(quest_file.c_str())).absoluteFilePath();
}

// Characters that no file system takes in a name.
QString SafeName(QString name) {
  for (QChar& c : name)
    if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QChar('_');
  return name.trimmed().isEmpty() ? QStringLiteral("quest") : name.trimmed();
}

}  // namespace

QString SavesFolder(const std::string& quest_file) {
  const QString path = QuestPath(quest_file);
  const QByteArray bytes = QFile::encodeName(path);
  const std::string digest =
      Sha256Hex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const QString name =
      SafeName(QFileInfo(path).completeBaseName()) + '-' + QString::fromStdString(digest).left(12);
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("saves/") + name);
}

QString ProposedSavePath(const std::string& quest_file, const QDateTime& time) {
  const QString quest = SafeName(QFileInfo(QuestPath(quest_file)).completeBaseName());
  return QDir(SavesFolder(quest_file))
      .filePath(quest + time.toString(QStringLiteral(" yyyy-MM-dd HH.mm.ss")) +
                QStringLiteral(".bsave"));
}

QString QuickSavePath(const std::string& quest_file) {
  return QDir(SavesFolder(quest_file)).filePath(kQuickName);
}

QString WithSaveSuffix(const QString& path) {
  if (path.isEmpty() || path.endsWith(QStringLiteral(".bsave"), Qt::CaseInsensitive)) return path;
  return path + QStringLiteral(".bsave");
}

QString NotePath(const QString& save_path) {
  return save_path + QStringLiteral(".note");
}

bool WriteSaveNote(const QString& save_path, const SaveNote& note) {
  QJsonObject object;
  object[QStringLiteral("description")] = note.description.left(kMaxNoteText);
  object[QStringLiteral("time")] = note.time.toString(Qt::ISODate);
  QJsonArray lines;
  for (const QString& line : note.last_lines) lines.append(line.left(kMaxNoteText));
  object[QStringLiteral("last_lines")] = lines;
  QSaveFile file(NotePath(save_path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(object).toJson());
  return file.commit();  // a temporary file renamed over the old note
}

SaveNote ReadSaveNote(const QString& save_path) {
  SaveNote note;
  note.time = QFileInfo(save_path).lastModified();
  QFile file(NotePath(save_path));
  if (file.size() > kMaxNoteBytes || !file.open(QIODevice::ReadOnly)) return note;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return note;
  const QJsonObject object = doc.object();
  // Taken only when every field is what it should be.
  const QJsonValue description = object.value(QStringLiteral("description"));
  const QDateTime time =
      QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODate);
  const QJsonValue lines = object.value(QStringLiteral("last_lines"));
  if (!description.isString() || !time.isValid() || !lines.isArray()) return note;
  QStringList texts;
  for (const QJsonValue& line : lines.toArray()) {
    if (!line.isString()) return note;
    texts << line.toString().left(kMaxNoteText);
  }
  note.description = description.toString().left(kMaxNoteText);
  note.time = time;
  note.last_lines = texts;
  return note;
}

std::vector<SaveEntry> SavesOf(const std::string& quest_file) {
  std::vector<SaveEntry> entries;
  const QDir dir(SavesFolder(quest_file));
  for (const QString& name : dir.entryList({QStringLiteral("*.bsave")}, QDir::Files)) {
    SaveEntry entry;
    entry.path = dir.filePath(name);
    entry.note = ReadSaveNote(entry.path);
    entry.quick = name == kQuickName;
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const SaveEntry& a, const SaveEntry& b) { return a.note.time > b.note.time; });
  return entries;
}

SavesDialog::SavesDialog(const std::string& quest_file, QWidget* parent)
    : QDialog(parent), quest_file_(quest_file) {
  setWindowTitle(Ui::tr("Сохранения"));
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(
      Ui::tr("Сохранения квеста %1:").arg(QFileInfo(QuestPath(quest_file)).fileName()), this);
  layout->addWidget(caption);
  list = new QListWidget(this);
  list->setAccessibleName(Ui::tr("Сохранения"));
  list->setWordWrap(true);
  list->setAlternatingRowColors(true);
  caption->setBuddy(list);
  layout->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(Ui::tr("&Описание:"), this);
  description = new QLineEdit(this);
  description->setMaxLength(kMaxNoteText);
  label->setBuddy(description);
  row->addWidget(label);
  row->addWidget(description, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  save_button = buttons->addButton(Ui::tr("&Сохранить новое"), QDialogButtonBox::ActionRole);
  restore_button = buttons->addButton(Ui::tr("&Загрузить"), QDialogButtonBox::AcceptRole);
  describe_button = buttons->addButton(Ui::tr("&Изменить описание"), QDialogButtonBox::ActionRole);
  delete_button = buttons->addButton(Ui::tr("&Удалить…"), QDialogButtonBox::DestructiveRole);
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);

  confirm_delete = [this](const QString& what) {
    return QMessageBox::question(
               this, Ui::tr("Удалить сохранение"), Ui::tr("Удалить сохранение «%1»?").arg(what),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list, &QListWidget::currentRowChanged, this, [this] { Selected(); });
  connect(list, &QListWidget::itemActivated, this, [this] { restore_button->click(); });
  connect(save_button, &QPushButton::clicked, this, [this] {
    if (save_new) save_new(description->text());
    accept();
  });
  connect(restore_button, &QPushButton::clicked, this, [this] {
    const SaveEntry* entry = Current();
    if (!entry) return;
    if (restore) restore(entry->path);
    accept();
  });
  connect(describe_button, &QPushButton::clicked, this, [this] {
    const SaveEntry* entry = Current();
    if (!entry) return;
    SaveNote note = entry->note;
    note.description = description->text();
    const int current = list->currentRow();
    if (!WriteSaveNote(entry->path, note))
      QMessageBox::warning(this, QStringLiteral("Beresta"),
                           Ui::tr("Не удалось записать описание: %1").arg(NotePath(entry->path)));
    Refresh();
    list->setCurrentRow(current);
  });
  connect(delete_button, &QPushButton::clicked, this, [this] {
    const SaveEntry* entry = Current();
    if (!entry) return;
    const QString what = entry->note.description.isEmpty()
                             ? QFileInfo(entry->path).completeBaseName()
                             : entry->note.description;
    if (!confirm_delete || !confirm_delete(what)) return;
    QFile::remove(entry->path);
    QFile::remove(NotePath(entry->path));
    Refresh();
  });
  Refresh();
}

void SavesDialog::Refresh() {
  entries_ = SavesOf(quest_file_);
  list->clear();
  const QLocale locale;
  for (const SaveEntry& entry : entries_) {
    QString title = entry.quick ? Ui::tr("Быстрое сохранение") : entry.note.description;
    if (title.isEmpty()) title = QFileInfo(entry.path).completeBaseName();
    QString text =
        title + QStringLiteral(" — ") + locale.toString(entry.note.time, QLocale::ShortFormat);
    for (const QString& line : entry.note.last_lines) text += QStringLiteral("\n    ") + line;
    auto* item = new QListWidgetItem(text, list);
    item->setToolTip(entry.path);
  }
  if (!entries_.empty()) list->setCurrentRow(0);
  Selected();
}

const SaveEntry* SavesDialog::Current() const {
  const int row = list->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return nullptr;
  return &entries_[static_cast<std::size_t>(row)];
}

void SavesDialog::Selected() {
  const SaveEntry* entry = Current();
  for (QPushButton* button : {restore_button, describe_button, delete_button})
    button->setEnabled(entry != nullptr);
}

}  // namespace beresta
