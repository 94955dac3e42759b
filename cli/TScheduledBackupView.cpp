/*
 * Extends the terminal view for unattended runs. It records what a run's report needs and still
 * prints through the base view wherever the base has its own output.
 */
#include "cli/TScheduledBackupView.h"

#include <algorithm>

#include "cli/Terminal.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"

namespace salvor::cli {

void TScheduledBackupView::ShowDefinition(const TMyBackup& definition) {
  TTerminalBackupView::ShowDefinition(definition);
  for (const auto& section : definition.Sections) {
    if (section->Kind != 0) continue;
    const std::string& path = section->Path;
    if (DirectoryExists(path) && DirectoryReadable(path)) continue;
    // Each missing or unreadable kind-0 path is kept once, however often the definition is shown.
    if (std::find(missing_.begin(), missing_.end(), path) == missing_.end()) {
      missing_.push_back(path);
    }
  }
}

bool TScheduledBackupView::AskDiskette(const std::string& text) {
  question_ = text;
  PrintError(Fill(
      Tr("TScheduledBackupView", "%1 — sem ninguém para responder: a cópia é cancelada."), text));
  // False is the Cancel answer.
  return false;
}

void TScheduledBackupView::ShowError(const std::string& text) {
  errors_.push_back(text);
  TTerminalBackupView::ShowError(text);
}

}  // namespace salvor::cli
