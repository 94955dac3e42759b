// TFormDoBackup (namespace salvor): the window in which the user runs a backup definition. The
// main window opens it with Execute; "&Executar" starts the run, which can be stopped after
// confirming "Quer mesmo interromper ?" (so can closing the window: on Sim the run is cancelled
// and the window closes once it has stopped); "&Sair" leaves. It shows what its TBackupEngine reports
// and holds no backup logic.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "backup/TBackupEngine.h"
#include "backup/TBackupView.h"
#include "widgets/RunPanelView.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace salvor {

class TFormDoBackup : public QDialog, public TRunPanelView<TBackupView> {
  Q_OBJECT

 public:
  // What the bar says after a cancelled run, beside the percentage done: with an earlier backup
  // in the destination, and without one. The program's own words: shown translated.
  static const char* const kCancelledText;
  static const char* const kCancelledFirstText;

  explicit TFormDoBackup(QWidget* parent = nullptr);
  ~TFormDoBackup() override;

  // Runs the window for a definition file. False at once (nothing shown, file_name unchanged)
  // when the file does not exist. Otherwise shows the window modally; when it has closed, returns
  // whether a run of this opening ended with "Terminado", and then file_name holds the first
  // volume's name.
  bool Execute(std::string& file_name);

  // A run is going.
  bool Busy() const;
  // During a run: asks "Quer mesmo interromper ?"; on Sim the run is cancelled and the window
  // closes once it has stopped. True when the window is closing (or was idle).
  bool AskToInterrupt();

  // TBackupView (progress, sections, cancel and events: TRunPanelView)
  void SetRunning(bool on) override;
  void SetGroupText(const std::string& text) override;
  void ShowDefinition(const TMyBackup& definition) override;
  bool FormatWanted() override;
  bool AskDiskette(const std::string& text) override;
  void ShowError(const std::string& text) override;
  // Warning box naming the directories, buttons Não (the default) and Sim.
  bool ConfirmMissingSections(const std::vector<std::string>& paths) override;
  // For an archive that is not version 102, the details' format line names the format in plain
  // words; its tooltip adds why and the archive's version number.
  void ShowArchiveVersion(const TArchiveChoice& choice) override;
  // Collected during the run and shown together in one warning box when it ends.
  void AddWarning(const std::string& text) override;

 public slots:
  // During a run, asks as closing the window does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void ButGoClick();
  void DetButtonClick();

 private:
  // "Executar backup : ", the title before the definition's file name.
  static QString Caption();
  void FormShow();
  // The warnings of the run just ended, if any: the first ones listed, then how many more.
  void ShowWarnings();
  void FormHide();

  QPushButton* ButGo;
  QPushButton* DetButton;
  QCheckBox* FormatDisq;
  // In the details group, beside "Secções": the archive format when it is the extended one.
  QLabel* LFormato;
  QPushButton* ButSair;

  TBackupEngine engine_;
  std::string file_name_;
  std::vector<std::string> warnings_;  // of the run under way
  bool close_after_run_ = false;       // the window was closed during the run
};

}  // namespace salvor
