// TFormFindFile (namespace salvor): "Procurar ficheiro..." of the recent-backups tab and of the
// versions window. The user types a name or a mask (case and accents do not count: "relatorio"
// finds "Relatório"), the dialog searches every backup it is given (BackupFinder): the recent
// list's, each followed by the earlier versions its definition keeps beside it, or one
// definition's versions, newest first. It lists each file found with its backup and the date that
// backup completed, so the user can pick the date to restore from; "&Abrir" (or a double click) gives back the chosen match, which
// the main window opens in the restore window with the browser on it. The search runs on the
// window's thread, one catalogue at a time, handling the window's events between two: the status
// line tells which backup is being read, and "&Parar" (shown in place of "&Procurar" meanwhile)
// or Escape stops it with what was found so far.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "history/DefinitionHistory.h"
#include "archive/BackupFinder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace salvor {

class TFormFindFile : public QDialog {
  Q_OBJECT

 public:
  explicit TFormFindFile(QWidget* parent = nullptr);

  // Shows the dialog over the given backups, searched and listed in their order (a definition's
  // versions newest first), each match with the date its backup completed. True when the user
  // chose a match.
  bool FindIn(const std::vector<TSearchTarget>& targets, TFoundFile& chosen);
  // The same over first volumes, each dated by CompletionTimeOf.
  bool FindIn(const std::vector<std::string>& volumes, TFoundFile& chosen);

  QLineEdit* EdMask;
  QPushButton* ButProcurar;
  QTreeWidget* ResultList;
  QLabel* LStatus;
  QPushButton* ButAbrir;
  QPushButton* ButFechar;
  QPushButton* ButParar;

  // While a search runs, stops it instead of closing the dialog.
  void reject() override;

 private slots:
  void ButProcurarClick();
  void ButAbrirClick();

 private:
  std::vector<TSearchTarget> targets_;
  std::vector<TFoundFile> found_;
  bool searching_ = false;
  bool stop_ = false;
};

}  // namespace salvor
