// TFormBackupBrowser (namespace salvor): the window that lists the contents of the backup opened
// in the restore window: its sections on the left (DirList), the files of the selected section
// on the right (ListView1) with their sizes, dates, compression and volume. Its ticks are a
// selection (every file ticked when it opens; a section's tick ticks its files) that
// "&Repor seleccionados..." hands to the restore window with a destination; a filter box
// narrows the file list. It changes nothing itself; the catalogue belongs to the restore engine.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "archive/EntrySelection.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace salvor {

class TMyBackup;

// What the browser can ask of the window that opened it.
struct TBrowserActions {
  // Restores the ticked entries to target ("" for the places of the sections); called after the
  // browser has closed. Without it "&Repor seleccionados..." is disabled.
  std::function<void(const TEntryPicks& picks, const std::string& target)> restore;
  // Where the files of the section at the 0-based index go when restored into folder.
  std::function<std::string(const std::string& folder, int section)> into_folder;
  // The directory picker from a start directory ("" when cancelled).
  std::function<std::string(const std::string& start)> choose_directory;
  // The target of a link entry (file of the 0-based section), shown beside its name as
  // "nome -> alvo"; nullptr for an entry that is no link.
  std::function<const std::string*(int section, int file)> link_target;
};

class TFormBackupBrowser : public QDialog {
  Q_OBJECT

 public:
  explicit TFormBackupBrowser(QWidget* parent = nullptr);

  // Keeps the catalogue, lists its sections (none selected), ticks every file, shows the first
  // section's files and shows the window modally. The catalogue must outlive the window's
  // showing. With focus_section >= 0 that section is selected and shown; with focus_file >= 0
  // too, that file (a search found it) is made current and is the only one ticked.
  void ShowContents(TMyBackup& catalogue, TBrowserActions actions = {}, int focus_section = -1,
                    int focus_file = -1);
  // Lists the files of the section at the 0-based index (an empty list for no such section).
  void ShowSectionFiles(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void DirListChange();
  void DirListTick(QTreeWidgetItem* item, int column);
  void ListView1Tick(QTreeWidgetItem* item, int column);
  void EdFiltroChange();
  void ButRestoreClick();

 private:
  // With no filter every file of the backup; otherwise the rows the filter shows.
  void TickAll(bool on);
  // Ticked files of the backup that the list does not show because of the filter.
  int64_t HiddenTicked() const;
  void ShowSelectionInfo();
  void ShowSectionTick(int index);
  void ApplyFilter();

  QTreeWidget* DirList;
  QTreeWidget* ListView1;
  QPushButton* ButTudo;
  QPushButton* ButNenhum;
  QLineEdit* EdFiltro;
  QPushButton* ButRestore;
  QLabel* LSelInfo;
  std::vector<QPixmap> IMGL;
  TMyBackup* catalogue_ = nullptr;
  TBrowserActions actions_;
  TEntryPicks picks_;
  int shown_section_ = -1;
  bool restore_asked_ = false;
  std::string target_;
  bool loading_ = false;
  std::string found_;  // the file a search found, while it is the only one ticked
};

}  // namespace salvor
