// What the backup engine needs of its window. The backup window implements it on its controls,
// the command line on a terminal, tests as recorders. Texts are UTF-8. Every call is made
// on the engine's thread; the window may handle its pending events only inside ProcessEvents()
// and inside the modal questions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveVersion.h"

namespace salvor {

class TMyBackup;

class TBackupView {
 public:
  virtual ~TBackupView() = default;

  // on: the exit button disabled and the run button reads "&Cancelar"; off: the reverse.
  virtual void SetRunning(bool on) = 0;
  // Title of the progress group: "Executando seguranças" during a run, "Inactivo..." after it.
  // Group titles and stages come in the chosen language (backup/RunStages.h names them, and
  // ShownStage gives what a view compares a stage with).
  virtual void SetGroupText(const std::string& text) = 0;
  virtual void SetStage(const std::string& text) = 0;
  // Name of the file being stored; "" clears it.
  virtual void SetCurrentFile(const std::string& name) = 0;
  virtual void SetFileProgress(int32_t percent) = 0;
  virtual void SetTotalProgress(int32_t percent) = 0;
  // Shows i + " de " + n.
  virtual void SetSectionCounter(int32_t i, int32_t n) = 0;
  // Section row i (1-based): 0 waiting, 1 in progress, 2 done, 3 cancelled.
  virtual void SetSectionState(int32_t i, int32_t state) = 0;
  // How many files of section i (1-based) are stored.
  virtual void SetSectionDone(int32_t i, int32_t count) = 0;
  // Rebuilds the section rows, title and author from the built definition.
  virtual void ShowDefinition(const TMyBackup& definition) = 0;
  // True while the details panel is shown (rows redrawn at once, per-file progress computed).
  virtual bool DetailsShown() = 0;
  // State of the check box "Formatar disquetes".
  virtual bool FormatWanted() = 0;
  // Information box with the text and OK / Cancel; true for OK.
  virtual bool AskDiskette(const std::string& text) = 0;
  // Confirmation box "Quer mesmo cancelar ?" with Yes / No; true for Yes.
  virtual bool ConfirmCancel() = 0;
  // Error box with the text and a single OK button.
  virtual void ShowError(const std::string& text) = 0;
  // Lets the window handle its pending events and returns.
  virtual void ProcessEvents() = 0;

  // Added operations: each has a safe default, so that a view need not know them.

  // Asked before anything is written when section directories are missing or cannot be read
  // (their paths given; MissingSectionsText words the question): true goes on without their
  // files. The default answers "Não", and the run then ends "Cancelado" having written nothing.
  virtual bool ConfirmMissingSections(const std::vector<std::string>& paths) {
    (void)paths;
    return false;
  }

  // The archive version of the run (102, 103 or 104) and, for 103 and 104, why version 102
  // cannot hold the backup; called once, before the first byte is written. The default shows
  // nothing.
  virtual void ShowArchiveVersion(const TArchiveChoice& /*choice*/) {}

  // One item of the run that the user should know about ("alterado durante a cópia: NAME"),
  // called during the run; the window shows them together at its end.
  virtual void AddWarning(const std::string& /*text*/) {}

  // Added with the run's time: the rate and time left while a run goes
  // ("12.3 MB/s, faltam 1 min 05 s"; "" clears it), and the line that sums up a completed run,
  // followed, when the run left items out, by a second line saying how many
  // ("2 itens deixados de fora."). By default nothing is shown.
  virtual void SetRateText(const std::string& /*text*/) {}
  virtual void ShowSummary(const std::string& /*text*/) {}
};

}  // namespace salvor
