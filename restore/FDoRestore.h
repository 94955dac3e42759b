// TFormDoRestore (namespace salvor): the window in which the user sees an opened backup (title
// and version, author, a row per section with its destination), restores or verifies it, follows
// and cancels the run, sends the backup to another directory ("&Mudar destino", disabled during a
// run) and opens the backup browser. "&Verificar" checks the archive as `salvor-cli verify` does
// (TArchiveVerifier, against its check file) and ends in one box naming what is damaged, with
// "&Reparar" in it when the archive's recovery data can mend it (RepairOffer.h); a restore that
// met such damage ends the same way. After a repair the archive is opened again and the stage
// says "Reparado". Closing the window during a run asks "Quer mesmo interromper ?" and, on Sim,
// cancels the run and closes when it has stopped. The information group also says when the
// backup completed (the time in a kept version's dated name, the first volume's last write
// otherwise). It shows what its TRestoreEngine and TArchiveVerifier report and holds no restore
// logic. One instance serves the whole program; what it shows stays until the next backup
// replaces it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "restore/TRestoreEngine.h"
#include "restore/TRestoreView.h"
#include "widgets/RunPanelView.h"

class QLabel;
class QPushButton;

namespace salvor {

class TArchiveVerifier;
class TFormBackupBrowser;
class TFormSelDir;
class TRepairOffer;
struct TRepairOutlook;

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
  // OpenBackup for verifying, with "&Verificar" started as soon as the window is up.
  void OpenBackupChecking(const std::string& file_name);

  // A restore, a comparison or a check is going.
  bool Busy() const;
  // During a run: asks "Quer mesmo interromper ?"; on Sim the run is cancelled and the window
  // closes once it has stopped. True when the window is closing (or was idle).
  bool AskToInterrupt();

  // TRestoreView (progress, sections, cancel and events: TRunPanelView)
  bool AskDiskette(int32_t k) override;
  // During a run the errors are kept and shown together in one box at its end.
  void ShowError(const std::string& text) override;
  // "Sim" replaces the newer files, "Não" (the default button) keeps them, "Cancelar" runs
  // nothing.
  TNewerAnswer AskReplaceNewer(int32_t count, const std::vector<std::string>& examples) override;
  void ShowReport(const std::string& text) override;
  // The stage in the chosen language: the engines give the final stages ("Terminado",
  // "Cancelado", "Erro!") and "Reconstruindo dados" as they are, for the terminal to tell them.
  void SetStage(const std::string& text) override;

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
  void ButVerificarClick();
  void DetButtonClick();
  void BitBtn1Click();

 private:
  void Run();
  // Reads the archive's catalogue and shows it; false (with a message) when it is not an archive.
  // announce: the items the backup left out are said in a box.
  bool LoadArchive(const std::string& file_name, TRestoreMode mode, bool announce);
  // The check of "&Verificar" and its box at the end.
  void CheckArchive();
  // Buttons for a run (or the end of one).
  void SetRunButtons(bool running);
  // What the recovery data can do after a run that failed, as the box and the button show it.
  TRepairOutlook OutlookAfter(bool failed);
  // The errors kept during a run in one box, with the repair offer when there is one.
  void ShowRunErrors(const TRepairOutlook& outlook);
  // Shows text in an error box that offers "&Reparar" when outlook can repair; repairs on Sim.
  void ShowDamage(const std::string& text, const TRepairOutlook& outlook);
  // After a repair: the archive opened again, the stage "Reparado" and the lines in the summary.
  void AfterRepair(const QString& lines);
  // The window closes when it was asked to during the run that just ended.
  void CloseIfAsked();
  // Restores the ticked entries of the browser, below target when it is not "" (each section
  // under its recorded path); the sections keep their places afterwards.
  void RestoreSelection(const TEntryPicks& picks, const std::string& target);
  void ShowBrowser(int section, int file);

  QPushButton* ButGo;
  QPushButton* ButVerFicheiros;
  QPushButton* ButVerificar;
  QPushButton* DetButton;
  QPushButton* BitBtn1;
  QPushButton* ButSair;
  QLabel* BDate;  // when the opened backup completed, on the author's line

  TFormBackupBrowser& browser_;
  TFormSelDir& picker_;
  TRestoreEngine engine_;
  TRepairOffer* repair_;  // "&Reparar", in the place of "&Mudar destino" when offered
  TArchiveVerifier* checking_ = nullptr;  // the check of "&Verificar" under way
  bool close_after_run_ = false;           // the window was closed during the run
  bool keep_errors_ = false;               // a run is going: errors wait for its end
  std::vector<std::string> errors_;
};

}  // namespace salvor
