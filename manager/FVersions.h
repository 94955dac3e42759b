// TFormVersions (namespace salvor): "Versões..." of a definition. Lists the backups that the
// definition keeps in its destination, newest first: the date it completed, its files, its size
// and the rules that keep it; a set that is not a whole archive of the definition is shown as
// "incompleto" with the reason and cannot be opened. "&Abrir" (Enter, or a double click) gives
// back the chosen version, which the main window opens in the restore window; "&Procurar
// ficheiro..." searches every whole version and gives back the version and the file chosen.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "history/DefinitionHistory.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace salvor {

// What the user chose: a version's first volume and, after a search, the file found in it
// (0-based section and file; -1 for none).
struct TVersionChoice {
  std::string volume;
  int section = -1;
  int file = -1;
};

class TFormVersions : public QDialog {
  Q_OBJECT

 public:
  explicit TFormVersions(QWidget* parent = nullptr);

  // Lists the versions of the definition file and shows the dialog. True when the user chose a
  // version to open. Errors of reading the definition (a file that is gone, a diskette
  // definition) propagate to the caller; the dialog is then not shown.
  bool ShowVersions(const std::string& definition_file, TVersionChoice& chosen);

  QLabel* LInfo;
  QTreeWidget* VersionList;
  QPushButton* ButAbrir;
  QPushButton* ButProcurar;
  QPushButton* ButFechar;

 private slots:
  void ButAbrirClick();
  void ButProcurarClick();

 private:
  // The version of the current row when it can be opened, else -1.
  int OpenableRow() const;

  std::string title_;
  std::vector<TArchiveVersion> versions_;
  TVersionChoice chosen_;
};

}  // namespace salvor
