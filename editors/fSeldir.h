// TFormSelDir (namespace salvor): the directory picker. The user walks the directory tree and
// confirms a directory. DirList shows the path from the root down to the current directory, one
// level per line, then the current directory's subdirectories; opening a line (double click or
// Enter) makes it current. DriveComboBox1 lists the roots of this machine: "/", the home directory
// and the file systems mounted under /media, /mnt and /run/media.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace salvor {

class TFormSelDir : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSelDir(QWidget* parent = nullptr);

  // Opens on start (on the root "/" when start is not an existing directory) and returns the
  // current directory as a full path when the user confirms, "" otherwise.
  std::string SelectDirectory(const std::string& start);

  // The current directory of DirList (full path).
  const std::string& CurrentDirectory() const { return current_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void DirListOpen(QListWidgetItem* item);
  void DriveComboBox1Change(int index);

 private:
  // Makes dir current and lists it; false (nothing changed) when it is not a directory.
  bool SetDirectory(const std::string& dir);
  void FillDrives();
  void SelectDriveOf(const std::string& dir);

  QLabel* DirLabel;
  QListWidget* DirList;
  QComboBox* DriveComboBox1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  std::vector<QPixmap> glyphs_;
  std::string current_;
  std::vector<std::string> drives_;
  std::map<std::string, std::string> last_on_drive_;
};

}  // namespace salvor
