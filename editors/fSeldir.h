// TFormSelDir (namespace salvor): the directory picker. The user walks the directory tree and
// confirms a directory. DirList shows the path from the root down to the current directory, one
// level per line, then the current directory's subdirectories; opening a line (double click or
// Enter) makes it current. DriveComboBox1 lists the roots of this machine: "/", the home directory
// and the file systems mounted under /media, /mnt and /run/media. EdPath shows the current
// directory and takes a typed one; "Nova pasta" makes a directory inside the current one.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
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
  // Confirmar (and Enter outside the list): the folder typed in EdPath when it differs from the
  // current one and exists, else the current one. A typed folder that does not exist is named in
  // a message and the dialog stays open.
  void BitBtn2Click();
  // Asks a name, creates that directory inside the current one and opens it.
  void ButNovaPastaClick();

 private:
  // Makes dir current and lists it; false (nothing changed) when it is not a directory.
  bool SetDirectory(const std::string& dir);
  void FillDrives();
  void SelectDriveOf(const std::string& dir);
  // Why name cannot be given to a new directory inside the current one; "" when it can.
  std::string NewFolderProblem(const std::string& name) const;

  QLabel* DirLabel;
  QListWidget* DirList;
  QComboBox* DriveComboBox1;
  QLineEdit* EdPath;
  QPushButton* ButNovaPasta;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  std::vector<QPixmap> glyphs_;
  std::string current_;
  std::vector<std::string> drives_;
  std::map<std::string, std::string> last_on_drive_;
};

}  // namespace salvor
