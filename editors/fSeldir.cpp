/*
 * A modal dialog for choosing a directory. SelectDirectory fills the drop-down of places (the
 * root, the home directory and volumes mounted below /media, /mnt or /run/media), opens the
 * starting directory and returns current_ when confirmed, or an empty string when cancelled.
 * SetDirectory is the one way a directory gets opened: it rebuilds the list as the chain of
 * ancestors from the root down, each one level deeper, followed by the subdirectories, then
 * updates the label, the path field and the chosen place. Activating a line, Enter in the list,
 * the drop-down, a typed path and the new-folder button all end in SetDirectory. last_on_drive_
 * remembers the last directory opened on each place.
 */
#include "editors/fSeldir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "widgets/DialogKit.h"
#include "widgets/Glyphs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

namespace salvor {
namespace {

// Each line keeps its full path as bytes under kRolePath, read back unchanged by DirListOpen, and
// its depth under kRoleLevel, read by TLevelDelegate.
constexpr int kRolePath = Qt::UserRole;
constexpr int kRoleLevel = Qt::UserRole + 1;
// Pixels of indentation per level of depth.
constexpr int kIndent = 12;
// Indexes into the glyph strip. SetDirectory checks them against the strip's size, so a shorter
// strip gives lines without icons.
constexpr int kClosedFolder = 0;
constexpr int kOpenFolder = 1;
const std::string kRoot = "/";

// Draws a line of the directory list indented by its level.
class TLevelDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    // A line at level 3 starts 36 pixels to the right of its row's left edge; the item's own
    // rectangle is left unchanged.
    indented.rect.setLeft(option.rect.left() + kIndent * index.data(kRoleLevel).toInt());
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

// The absolute form of a path with "." and ".." levels resolved and no trailing separator
// (except for the root).
std::string Normalised(const std::string& path) {
  std::string full = path;
  // A relative path is first joined to the process's current directory, so "a/../b" in /tmp/x
  // becomes /tmp/x/b.
  if (full.empty() || full[0] != kPathSeparator) full = JoinPath(salvor::CurrentDirectory(), full);
  std::vector<std::string> levels;
  size_t start = 0;
  // The "<=" takes the level after the last separator too. A doubled or trailing separator yields
  // an empty level, which is skipped, so "/usr//lib/../bin/" gives "/usr/bin".
  while (start <= full.size()) {
    size_t end = full.find(kPathSeparator, start);
    if (end == std::string::npos) end = full.size();
    const std::string level = full.substr(start, end - start);
    if (level == "..") {
      // ".." at the root is dropped, so "/.." gives "/".
      if (!levels.empty()) levels.pop_back();
    } else if (!level.empty() && level != ".") {
      levels.push_back(level);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& level : levels) out += kPathSeparator + level;
  // When no levels remain, the result is the root.
  return out.empty() ? kRoot : out;
}

// True when dir is drive or lies below it.
bool IsOnDrive(const std::string& dir, const std::string& drive) {
  // The root holds every directory.
  if (drive == kRoot) return true;
  // The separator test keeps "/media/disk2" from counting as lying on "/media/disk".
  return dir == drive || (dir.size() > drive.size() && dir.compare(0, drive.size(), drive) == 0 &&
                          dir[drive.size()] == kPathSeparator);
}

QListWidgetItem* AddLine(QListWidget& list, const std::string& name, const std::string& path,
                         int level, const QPixmap* glyph) {
  auto* item = new QListWidgetItem(ToQt(name), &list);
  item->setData(kRolePath, QByteArray::fromStdString(path));
  item->setData(kRoleLevel, level);
  if (glyph) item->setIcon(QIcon(*glyph));
  return item;
}

// A typed path as a full one: "~" is the home directory, a relative path lies below base.
std::string TypedPath(const std::string& typed, const std::string& base) {
  // Only "~" alone or a leading "~/" is expanded; "~name" is taken as a path relative to base.
  if (typed == "~") return HomeDirectory();
  if (typed.rfind("~/", 0) == 0) return JoinPath(HomeDirectory(), typed.substr(2));
  // An absolute path is returned as typed; BitBtn2Click normalises it afterwards.
  if (!typed.empty() && typed[0] == kPathSeparator) return typed;
  return JoinPath(base, typed);
}

}  // namespace

TFormSelDir::TFormSelDir(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSelDir"));
  SetFixedClientSize(*this, 360, 353);
  setWindowTitle(QCoreApplication::translate("salvor::TFormSelDir", "Indique directório"));
  glyphs_ = LoadGlyphStrip(QStringLiteral("FILEGLYPHS"), 16);

  DirLabel = Place<QLabel>(this, "DirLabel", 8, 8, 344, 14);
  DirList = Place<QListWidget>(this, "DirList", 8, 28, 344, 220);
  DirList->setItemDelegate(new TLevelDelegate(DirList));
  DirList->setIconSize(QSize(16, 16));
  DirList->setUniformItemSizes(true);
  DirList->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter catches Enter in the list (see eventFilter).
  DirList->installEventFilter(this);
  DriveComboBox1 = Place<QComboBox>(this, "DriveComboBox1", 8, 256, 344, 22);
  auto* path_label = Place<QLabel>(this, "LPath", 8, 290, 44, 14);
  path_label->setText(QCoreApplication::translate("salvor::TFormSelDir", "&Pasta:"));
  EdPath = Place<QLineEdit>(this, "EdPath", 56, 286, 296, 22);
  EdPath->setToolTip(QCoreApplication::translate(
      "salvor::TFormSelDir", "Escreva o caminho de uma pasta e carregue em Enter para a escolher"));
  path_label->setBuddy(EdPath);
  KeepClearOf(path_label, EdPath);
  ButNovaPasta = Place<QPushButton>(this, "ButNovaPasta", 8, 320, 96, 25);
  ButNovaPasta->setText(QCoreApplication::translate("salvor::TFormSelDir", "&Nova pasta..."));
  ButNovaPasta->setToolTip(QCoreApplication::translate(
      "salvor::TFormSelDir", "Cria uma pasta dentro da pasta aberta e abre-a"));
  BitBtn2 = Place<QPushButton>(this, "BitBtn2", 184, 320, 80, 25);
  BitBtn2->setText(QCoreApplication::translate("salvor::TFormSelDir", "&Confirmar"));
  // As the default button, BitBtn2 confirms on Enter in the path field. Enter in the list is
  // intercepted before it gets here.
  BitBtn2->setDefault(true);
  BitBtn1 = Place<QPushButton>(this, "BitBtn1", 272, 320, 80, 25);
  BitBtn1->setText(QCoreApplication::translate("salvor::TFormSelDir", "Cance&lar"));

  connect(DirList, &QListWidget::itemActivated, this, &TFormSelDir::DirListOpen);
  connect(DriveComboBox1, &QComboBox::activated, this, &TFormSelDir::DriveComboBox1Change);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormSelDir::BitBtn2Click);
  connect(ButNovaPasta, &QPushButton::clicked, this, &TFormSelDir::ButNovaPastaClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // Opens the root so the list is filled before SelectDirectory. drives_ is still empty here, so
  // no place is selected or remembered.
  SetDirectory(kRoot);
}

std::string TFormSelDir::SelectDirectory(const std::string& start) {
  std::string result;
  FillDrives();
  // FillDrives runs before the start directory is opened, so SetDirectory can pick that
  // directory's place in the drop-down. An empty start, or one that is not an existing directory,
  // opens the root instead.
  if (start.empty() || !SetDirectory(start)) SetDirectory(kRoot);
  // When the dialog is rejected, result stays empty.
  if (exec() == QDialog::Accepted) result = current_;
  return result;
}

void TFormSelDir::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  ResetBusyCursor();
  DirList->setFocus();
}

bool TFormSelDir::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the list opens the line and does not confirm the dialog.
  if (watched == DirList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (DirList->currentItem()) DirListOpen(DirList->currentItem());
      // Returning true keeps the key from reaching the dialog, whose default button would
      // otherwise confirm it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSelDir::DirListOpen(QListWidgetItem* item) {
  if (!item) return;
  SetDirectory(item->data(kRolePath).toByteArray().toStdString());
}

void TFormSelDir::DriveComboBox1Change(int index) {
  // drives_ and the drop-down items are filled together, so a valid index names the same place in
  // both.
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  const std::string& drive = drives_[index];
  auto last = last_on_drive_.find(drive);
  // When the remembered directory no longer opens, the place itself is opened.
  if (last == last_on_drive_.end() || !SetDirectory(last->second)) SetDirectory(drive);
}

bool TFormSelDir::SetDirectory(const std::string& dir) {
  const std::string path = Normalised(dir);
  // A path that is not an existing directory returns false and leaves the list and current_
  // unchanged.
  if (!DirectoryExists(path)) return false;
  current_ = path;

  DirList->clear();
  // Ancestors and the opened directory get the open-folder glyph; subdirectories get the closed
  // one.
  const QPixmap* open =
      kOpenFolder < static_cast<int>(glyphs_.size()) ? &glyphs_[kOpenFolder] : nullptr;
  const QPixmap* closed =
      kClosedFolder < static_cast<int>(glyphs_.size()) ? &glyphs_[kClosedFolder] : nullptr;
  QListWidgetItem* current = AddLine(*DirList, kRoot, kRoot, 0, open);
  int level = 0;
  std::string walked;
  // Starts after the leading separator, since the root line is already added. "/usr/share" gives
  // "/" at level 0, "usr" at 1, "share" at 2 and its subdirectories at 3; current ends on the
  // "share" line.
  size_t start = 1;
  while (start < path.size()) {
    size_t end = path.find(kPathSeparator, start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    walked += kPathSeparator + name;
    current = AddLine(*DirList, name, walked, ++level, open);
    start = end + 1;
  }
  for (const TSearchEntry& entry : FindEntries(JoinPath(path, "*"), true)) {
    // Entries that are not directories are skipped, and so are names starting with "." (including
    // "." and "..").
    if (!(entry.Attr & kAttrDirectory) || entry.Name.empty() || entry.Name[0] == '.') continue;
    AddLine(*DirList, entry.Name, JoinPath(path, entry.Name), level + 1, closed);
  }
  // The opened directory, the last line of the chain, is selected.
  DirList->setCurrentItem(current);

  const QString shown = ToQt(path);
  DirLabel->setToolTip(shown);
  // The label shows the path elided in the middle to fit its width; the tool tip holds the whole
  // path.
  DirLabel->setText(DirLabel->fontMetrics().elidedText(shown, Qt::ElideMiddle, DirLabel->width()));
  EdPath->setText(shown);
  // Also records this path as the last one opened on its place.
  SelectDriveOf(path);
  return true;
}

void TFormSelDir::BitBtn2Click() {
  // A relative typed path is resolved against the open directory, current_.
  const std::string typed = FromQt(EdPath->text().trimmed());
  if (!typed.empty()) {
    const std::string path = Normalised(TypedPath(typed, current_));
    // A typed path equal to the open one confirms at once. Any other path is opened first, so
    // current_, the result, becomes the typed directory; on any problem the dialog stays open with
    // the field selected.
    if (path != current_) {
      QString problem;
      // PathExists and DirectoryExists are tested apart to tell a missing path from one that is a
      // file.
      if (!PathExists(path)) {
        problem = QCoreApplication::translate(
                      "salvor::TFormSelDir",
                      "A pasta escrita não existe:\n%1\nEscreva o caminho de uma pasta que exista, "
                      "ou escolha-a na lista.")
                      .arg(ToQt(path));
      } else if (!DirectoryExists(path)) {
        problem = QCoreApplication::translate("salvor::TFormSelDir",
                                              "O caminho escrito não é uma pasta:\n%1")
                      .arg(ToQt(path));
      } else if (!SetDirectory(path)) {
        problem =
            QCoreApplication::translate("salvor::TFormSelDir", "A pasta não pode ser aberta:\n%1")
                .arg(ToQt(path));
      }
      if (!problem.isEmpty()) {
        TMessageBox::Show(this, TBoxKind::Warning, problem, {QMessageBox::Ok});
        EdPath->setFocus();
        EdPath->selectAll();
        return;
      }
    }
  }
  accept();
}

std::string TFormSelDir::NewFolderProblem(const std::string& name) const {
  // The name is already trimmed, so a name of only spaces counts as empty here.
  if (name.empty())
    return FromQt(
        QCoreApplication::translate("salvor::TFormSelDir", "Escreva o nome da nova pasta."));
  // A name with a NUL byte is refused before it reaches the file system.
  if (name.find('\0') != std::string::npos)
    return FromQt(QCoreApplication::translate(
        "salvor::TFormSelDir", "O nome da nova pasta tem um carácter que não pode ser usado."));
  if (name.find(kPathSeparator) != std::string::npos)
    return FromQt(QCoreApplication::translate("salvor::TFormSelDir",
                                              "O nome de uma pasta não pode ter \"/\": %1")
                      .arg(ToQt(name)));
  if (name == "." || name == "..")
    return FromQt(QCoreApplication::translate("salvor::TFormSelDir",
                                              "\"%1\" não pode ser o nome de uma pasta.")
                      .arg(ToQt(name)));
  // An existing entry is refused, with a message saying whether it is a folder or a file.
  const std::string path = JoinPath(current_, name);
  if (PathExists(path)) {
    return FromQt((DirectoryExists(path)
                       ? QCoreApplication::translate("salvor::TFormSelDir",
                                                     "Já existe uma pasta com este nome:\n%1")
                       : QCoreApplication::translate("salvor::TFormSelDir",
                                                     "Já existe um ficheiro com este nome:\n%1"))
                      .arg(ToQt(path)));
  }
  // An empty string means the name can be used.
  return {};
}

void TFormSelDir::ButNovaPastaClick() {
  QInputDialog ask(this);
  ask.setObjectName(QStringLiteral("DlgNovaPasta"));
  ask.setWindowTitle(QCoreApplication::translate("salvor::TFormSelDir", "Nova pasta"));
  ask.setLabelText(
      QCoreApplication::translate("salvor::TFormSelDir", "Nome da nova pasta, dentro de %1:")
          .arg(ToQt(current_)));
  ask.setInputMode(QInputDialog::TextInput);
  // Asks again after each refused name or failed creation; only Cancel or a created folder leaves
  // the loop. The dialog keeps its text, so the user corrects what was typed.
  for (;;) {
    if (ask.exec() != QDialog::Accepted) return;
    const std::string name = FromQt(ask.textValue().trimmed());
    if (const std::string problem = NewFolderProblem(name); !problem.empty()) {
      TMessageBox::Show(this, TBoxKind::Warning, problem, {QMessageBox::Ok});
      continue;  // asked again, with the name typed
    }
    const std::string path = JoinPath(current_, name);
    try {
      // A failure is reported with the path, and the name is asked for again.
      CreateDirectory(path);
    } catch (const std::exception& error) {
      TMessageBox::ShowException(
          this, error,
          FromQt(QCoreApplication::translate("salvor::TFormSelDir", "A pasta não foi criada: %1")
                     .arg(ToQt(path))));
      continue;
    }
    // The new folder is opened, and it becomes the directory that Confirmar returns.
    SetDirectory(path);
    DirList->setFocus();
    return;
  }
}

void TFormSelDir::FillDrives() {
  // The root comes first, then the home directory when it exists, then mounted volumes.
  std::vector<std::string> drives = {kRoot};
  const std::string home = Normalised(HomeDirectory());
  if (DirectoryExists(home)) drives.push_back(home);
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    std::string root;
    // Volume roots that TryFromUtf8 rejects are left out.
    if (!TryFromUtf8(volume.rootPath().toStdString(), root)) continue;
    for (const char* place : {"/media/", "/mnt/", "/run/media/"}) {
      // Only volumes mounted below these three places are listed.
      if (root.rfind(place, 0) == 0) drives.push_back(root);
    }
  }
  drives_.clear();
  for (const std::string& drive : drives) {
    // Duplicates are removed and the first position is kept; a home directory of "/" merges with
    // the root.
    if (std::find(drives_.begin(), drives_.end(), drive) == drives_.end()) drives_.push_back(drive);
  }

  // Signals from the drop-down are blocked while its items are replaced.
  const QSignalBlocker block(DriveComboBox1);
  DriveComboBox1->clear();
  for (const std::string& drive : drives_) DriveComboBox1->addItem(ToQt(drive));
  // current_ is still the directory open before SelectDirectory changes it; SetDirectory selects
  // the place again afterwards.
  SelectDriveOf(current_);
}

void TFormSelDir::SelectDriveOf(const std::string& dir) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(drives_.size()); ++i) {
    // The longest matching place wins: "/media/usb/docs" lies on both "/" and "/media/usb", and
    // "/media/usb" is chosen.
    if (IsOnDrive(dir, drives_[i]) && (best < 0 || drives_[i].size() > drives_[best].size()))
      best = i;
  }
  // No match happens only while drives_ is empty; nothing is then recorded.
  if (best < 0) return;
  // Remembers dir as the last directory opened on that place, for DriveComboBox1Change.
  last_on_drive_[drives_[best]] = dir;
  const QSignalBlocker block(DriveComboBox1);
  DriveComboBox1->setCurrentIndex(best);
}

}  // namespace salvor
