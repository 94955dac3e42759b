// TFormBackupBrowser (namespace salvor): the read-only window that lists the contents of the
// backup opened in the restore window: its sections on the left (DirList), the files of the
// selected section on the right (ListView1) with their sizes, dates, compression and volume. It
// changes nothing; the catalogue it shows belongs to the restore engine.
#pragma once

#include <QDialog>
#include <vector>

class QTreeWidget;

namespace salvor {

class TMyBackup;

class TFormBackupBrowser : public QDialog {
  Q_OBJECT

 public:
  explicit TFormBackupBrowser(QWidget* parent = nullptr);

  // Keeps the catalogue, lists its sections (none selected), shows the first section's files and
  // shows the window modally. The catalogue must outlive the window's showing.
  void ShowContents(TMyBackup& catalogue);
  // Lists the files of the section at the 0-based index (an empty list for no such section).
  void ShowSectionFiles(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void DirListChange();

 private:
  QTreeWidget* DirList;
  QTreeWidget* ListView1;
  std::vector<QPixmap> IMGL;
  TMyBackup* catalogue_ = nullptr;
  bool loading_ = false;
};

}  // namespace salvor
