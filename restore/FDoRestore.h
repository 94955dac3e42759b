// TFormDoRestore (namespace salvor): the window in which the user sees an opened backup (title
// and version, author, a row per section with its destination), restores or verifies it, follows
// and cancels the run, sends the backup to another directory ("&Mudar destino", disabled during a
// run) and opens the backup browser; after a run that found damage that the archive's recovery
// data can repair it offers "&Reparar" (RepairOffer.h). The information group also says when the
// backup completed (the time in a kept version's dated name, the first volume's last write
// otherwise). It shows
// what its TRestoreEngine reports and holds no restore logic. One instance serves the whole
// program; what it shows stays until the next backup replaces it.
#pragma once

#include <QDialog>
#include <string>

#include "restore/TRestoreEngine.h"
#include "restore/TRestoreView.h"
#include "widgets/RunPanelView.h"

class QLabel;
class QPushButton;

namespace salvor {

class TFormBackupBrowser;
class TFormSelDir;
class TRepairOffer;

class TFormDoRestore : public QDialog, public TRunPanelView<TRestoreView> {
  Q_OBJECT

 public:
  // What "&Executar" asks, and says in its tooltip, in a verification window.
  static const char* const kVerifyQuestion;

  // The browser and the picker are the program's own instances; they must outlive the window.
  TFormDoRestore(TFormBackupBrowser& browser, TFormSelDir& picker, QWidget* parent = nullptr);
  ~TFormDoRestore() override;

  // Opens the first volume of a backup and shows the window modally; the catalogue is dropped
  // when it closes. The caption follows the mode. Errors of reading the archive propagate to the
  // caller (the window is then not shown); a file that is not an archive gets the message
  // "O ficheiro não é uma cópia de segurança Salvor." and the window is not shown.
  void OpenBackup(const std::string& file_name, TRestoreMode mode);
  // OpenBackup for restoring, with the browser opened at once on file `file` of section
  // `section` (both 0-based), as a search found it.
  void OpenBackupAt(const std::string& file_name, int section, int file);

  // TRestoreView (progress, sections, cancel and events: TRunPanelView)
  bool AskDiskette(int32_t k) override;
  void ShowError(const std::string& text) override;
  // "Sim" replaces the newer files, "Não" (the default button) keeps them, "Cancelar" runs
  // nothing.
  TNewerAnswer AskReplaceNewer(int32_t count, const std::vector<std::string>& examples) override;
  void ShowReport(const std::string& text) override;

 signals:
  void Shown();

 public slots:
  // Refused while a run is going (the exit button is disabled then).
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void ButGoClick();
  void ButVerFicheirosClick();
  void DetButtonClick();
  void BitBtn1Click();

 private:
  void Run();
  // Restores the ticked entries of the browser, below target when it is not "" (each section
  // under its recorded path); the sections keep their places afterwards.
  void RestoreSelection(const TEntryPicks& picks, const std::string& target);
  void ShowBrowser(int section, int file);

  QPushButton* ButGo;
  QPushButton* ButVerFicheiros;
  QPushButton* DetButton;
  QPushButton* BitBtn1;
  QPushButton* ButSair;
  QLabel* BDate;  // when the opened backup completed, on the author's line

  TFormBackupBrowser& browser_;
  TFormSelDir& picker_;
  TRestoreEngine engine_;
  TRepairOffer* repair_;  // "&Reparar", in the place of "&Mudar destino" when offered
};

}  // namespace salvor
