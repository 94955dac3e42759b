/*
 * Runs a backup definition in a fixed-size window. The window passes each TBackupView call from
 * its TBackupEngine to widgets or message boxes, and drives runs through the one go button.
 * Execute opens the engine on a definition and shows the window modally. Once the window closes,
 * Execute reads whether the run completed, then closes the engine. The go button's handler starts
 * a run when the engine is idle and asks to cancel while it runs. Closing or Escape during a run
 * sets close_after_run_, so that handler closes the window once the run stops. Warnings gathered
 * during a run are shown in one box at its end, unless the run was cancelled.
 */
#include "backup/DoBackup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveVersion.h"
#include "archive/BackupChecks.h"
#include "archive/FormatNames.h"
#include "backup/RunStages.h"
#include "definitions/TMyBackup.h"
#include "definitions/WalkReport.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/TRunMeter.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/SectionRows.h"

namespace salvor {

// Marked with QT_TRANSLATE_NOOP so the catalogue tools collect both texts under the class context.
// They are translated only when ButGoClick builds the cancelled summary.
const char* const TFormDoBackup::kCancelledText =
    QT_TRANSLATE_NOOP("salvor::TFormDoBackup", "Cancelado \u2014 a cópia anterior ficou intacta.");
const char* const TFormDoBackup::kCancelledFirstText =
    QT_TRANSLATE_NOOP("salvor::TFormDoBackup", "Cancelado \u2014 nenhuma cópia foi feita.");

// The window's texts are looked up under the class's full name, the context Qt's tr() gives them
// (written out: the catalogue's tools do not see the namespace from this file alone).

// The title before the definition's file name.
QString TFormDoBackup::Caption() {
  return QCoreApplication::translate("salvor::TFormDoBackup", "Executar backup : ");
}

// The engine is given this form as its view. BuildRunPanel comes before the placements below,
// which put LFormato inside the panel's GroupBox3.
TFormDoBackup::TFormDoBackup(QWidget* parent) : QDialog(parent), engine_(*this) {
  setObjectName(QStringLiteral("FormDoBackup"));
  SetFixedClientSize(*this, 428, 305);
  setWindowTitle(QCoreApplication::translate("salvor::TFormDoBackup", "Executar Backup"));
  BuildRunPanel(*this, 428, 305);

  ButGo = Place<QPushButton>(this, "ButGo", 4, 128, 75, 25);
  ButGo->setText(QCoreApplication::translate("salvor::TFormDoBackup", "&Executar"));
  DetButton = PlaceDetailsButton(*this, 88);
  // Keeps the details toggle out of the tab chain; the tests expect exactly ButGo, FormatDisq,
  // ButSair.
  DetButton->setFocusPolicy(Qt::NoFocus);
  FormatDisq = Place<QCheckBox>(this, "FormatDisq", 176, 136, 105, 17);
  LFormato = Place<QLabel>(GroupBox3, "LFormato", 60, 16, 353, 13);
  LFormato->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FormatDisq->setText(QCoreApplication::translate("salvor::TFormDoBackup", "Formatar disquetes"));
  // The width limit is the space from the checkbox's left edge to 4 pixels before ButSair: 348 - 4
  // - 176 = 168.
  WidenToFit(FormatDisq, 348 - 4 - 176);
  ButSair = Place<QPushButton>(this, "ButSair", 348, 128, 75, 25);
  ButSair->setText(QCoreApplication::translate("salvor::TFormDoBackup", "&Sair"));

  connect(ButGo, &QPushButton::clicked, this, &TFormDoBackup::ButGoClick);
  connect(DetButton, &QPushButton::clicked, this, &TFormDoBackup::DetButtonClick);
  // Sair only closes the window; what Execute returns comes from the engine, not from accept or
  // reject.
  connect(ButSair, &QPushButton::clicked, this, &QDialog::accept);
  // Modal to its parent only (it has none): the main window stays reachable for its own close
  // button during a run, and keeps its contents disabled meanwhile.
  setWindowModality(Qt::WindowModal);
}

TFormDoBackup::~TFormDoBackup() = default;

bool TFormDoBackup::Execute(std::string& file_name) {
  setWindowTitle(Caption());
  // A failed Open returns before exec, so the window is never shown and file_name keeps its value.
  if (!engine_.Open(file_name)) return false;
  // Set before exec so that FormShow, run from showEvent, finds a name and prepares the section
  // list.
  file_name_ = file_name;
  setWindowTitle(Caption() + ToQt(file_name));
  exec();
  // Read from the still-open engine before Close. On success the caller's name becomes the first
  // volume, for example dest/CONTAS.ZPV in the tests.
  const bool completed = engine_.Completed();
  if (completed) file_name = engine_.FirstVolumeName();
  engine_.Close();
  return completed;
}

// Sair is disabled during a run, so the way out is the cancel question. ButGoClick picks its
// action from the engine status, not from this label.
void TFormDoBackup::SetRunning(bool on) {
  ButSair->setEnabled(!on);
  ButGo->setText(on ? QCoreApplication::translate("salvor::TFormDoBackup", "&Cancelar")
                    : QCoreApplication::translate("salvor::TFormDoBackup", "&Executar"));
}

void TFormDoBackup::SetGroupText(const std::string& text) { GroupProg->setTitle(ToQt(text)); }

void TFormDoBackup::ShowDefinition(const TMyBackup& definition) {
  ShowSectionRows(definition);
  ShowCurrentFile(std::string());
  ActProg->setValue(0);
  SetFittedText(*BTitle, ToQt(definition.Title));
  SetFittedText(*BAuthor, ToQt(definition.Author));
  PTotal->setValue(0);
}

void TFormDoBackup::ShowArchiveVersion(const TArchiveChoice& choice) {
  const std::string note = PlainArchiveVersionNote(choice);
  // An empty note leaves LFormato as FormShow cleared it, with no text and no tooltip.
  if (note.empty()) return;
  // In plain words in the details; what needs it is in the tooltip.
  SetFittedText(*LFormato, ToQt(note));
  // Three lines: the label's text, the reason the format was chosen, and the version tip last.
  LFormato->setToolTip(WrappedTip(LFormato->text() + "\n" + ToQt(choice.reason) + "\n" +
                                  ToQt(FormatVersionTip(choice.version))));
}

bool TFormDoBackup::FormatWanted() { return FormatDisq->isChecked(); }

bool TFormDoBackup::AskDiskette(const std::string& text) {
  return TMessageBox::Show(this, TBoxKind::Information, text,
                           {QMessageBox::Ok, QMessageBox::Cancel}) == QMessageBox::Ok;
}

void TFormDoBackup::ShowError(const std::string& text) {
  TMessageBox::Show(this, TBoxKind::Error, text, {QMessageBox::Ok});
}

bool TFormDoBackup::ConfirmMissingSections(const std::vector<std::string>& paths) {
  return TMessageBox::Show(this, TBoxKind::Warning, MissingSectionsText(paths),
                           {QMessageBox::No, QMessageBox::Yes}) == QMessageBox::Yes;
}

// Any status other than Idle counts as busy, not only Running.
bool TFormDoBackup::Busy() const { return engine_.Status() != TBackupStatus::Idle; }

bool TFormDoBackup::AskToInterrupt() {
  // Once a close has been accepted for this run, later closes return true without asking again.
  if (!Busy() || close_after_run_) return true;
  // On Não the run goes on and the caller keeps the window open.
  if (!ConfirmInterruptRun()) return false;
  close_after_run_ = true;
  // Only a request: the run stops later, and ButGoClick closes the window once Run has returned.
  engine_.RequestCancel();
  return true;
}

void TFormDoBackup::reject() {
  // Escape during a run: the same question as closing.
  if (Busy()) {
    // The answer is not used here; when it is Sim the window is closed by ButGoClick after the run
    // stops.
    AskToInterrupt();
    return;
  }
  QDialog::reject();
}

void TFormDoBackup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred after the base show, so the size is final; the tests allow 2 pixels off the screen
  // centre.
  CentreOnScreen(*this);
  FormShow();
}

void TFormDoBackup::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  FormHide();
}

void TFormDoBackup::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // The window closes once the run has stopped (ButGoClick).
    event->ignore();
    AskToInterrupt();
    return;
  }
  QDialog::closeEvent(event);
}

void TFormDoBackup::FormShow() {
  // Every opening starts from empty bars and labels, even after an earlier run in the same form.
  ClearRun();
  LFormato->clear();
  LFormato->setToolTip(QString());
  // file_name_ is empty when the window is shown other than through Execute, and then no list is
  // prepared.
  if (!file_name_.empty()) {
    try {
      engine_.PrepareList();
    } catch (const std::exception& error) {
      // A failure to prepare the list is reported in a box, but the window still opens.
      TMessageBox::ShowException(this, error);
    }
  }
  // The details flag is set on every show, whatever state the toggle button was left in.
  details_ = true;
  ResetBusyCursor();
}

void TFormDoBackup::FormHide() {
  // Restores the bare caption, so after Execute the title reads "Executar backup : " again.
  setWindowTitle(Caption());
  file_name_.clear();
}

void TFormDoBackup::AddWarning(const std::string& text) { warnings_.push_back(text); }

void TFormDoBackup::ShowWarnings() {
  const TMyBackup* definition = engine_.Definition();
  // The hidden folders not entered are named again only when they changed since the last run.
  const std::string hidden = definition && engine_.Completed() && engine_.HiddenNotEnteredIsNew()
                                 ? HiddenNotEnteredLine(definition->HiddenNotEntered)
                                 : std::string();
  // Nothing to report: no box at all, and the warnings list stays empty.
  if (warnings_.empty() && hidden.empty()) return;
  // With 20 warnings, the first 15 are listed, then "... e mais 5.".
  constexpr size_t kListed = 15;
  QString text = QCoreApplication::translate("salvor::TFormDoBackup",
                                             "A cópia não guardou tudo o que encontrou:\n");
  for (size_t i = 0; i < warnings_.size() && i < kListed; ++i) {
    // ShownText prepares each warning for display; the tests see bytes that are not UTF-8 written
    // out as \xE9.
    text += QStringLiteral("\n") + ToQt(ShownText(warnings_[i]));
  }
  if (warnings_.size() > kListed) {
    text += QCoreApplication::translate("salvor::TFormDoBackup", "\n... e mais %1.")
                .arg(ToQt(GroupedCount(static_cast<int64_t>(warnings_.size() - kListed))));
  }
  // The count of left-out items goes after the list, for example "2 itens deixados de fora.".
  if (definition && !definition->LeftOut.empty()) {
    text += "\n\n" + ToQt(LeftOutLine(static_cast<int64_t>(definition->LeftOut.size())));
  }
  if (!hidden.empty()) text += "\n\n" + ToQt(hidden);
  TMessageBox::Show(this, TBoxKind::Warning, text, {QMessageBox::Ok});
  // Cleared so that the next run in the same opening does not repeat these lines.
  warnings_.clear();
}

void TFormDoBackup::ButGoClick() {
  switch (engine_.Status()) {
    case TBackupStatus::Idle: {
      // Each run starts with no warnings and no pending close from an earlier run.
      warnings_.clear();
      close_after_run_ = false;
      bool earlier = false;
      try {
        // Checked before Run, because the run itself creates the volume. This tells the cancelled
        // summary whether an earlier backup existed.
        earlier = FileExists(engine_.FirstVolumeName());
        // Returns once the run has stopped. The tests' timers fire while it is under way, so
        // cancel clicks and closes reach this handler's Running case and AskToInterrupt meanwhile.
        engine_.Run();
      } catch (const std::exception& error) {
        // Adds the engine's disk-full detail to the message, for example the space still needed
        // and the space free at the destination.
        TMessageBox::ShowException(this, error, engine_.DiskFullDetail());
      }
      // Archives are written under temporary names: a cancelled run leaves the last one as it
      // was (when there was one), and the bar keeps what had been done. What it left out does
      // not matter then: nothing of it was kept.
      if (ProgDesc->text() == ToQt(ShownStage(kStageCancelled))) {
        // With the bar at 37% and no earlier volume, this shows "37%  –  Cancelado — nenhuma cópia
        // foi feita.".
        ShowRunSummary(std::to_string(PTotal->value()) + "%  \u2013  " +
                       QCoreApplication::translate("salvor::TFormDoBackup",
                                                   earlier ? kCancelledText : kCancelledFirstText)
                           .toStdString());
        warnings_.clear();
      } else {
        ShowWarnings();
      }
      if (close_after_run_) {
        close_after_run_ = false;
        // Calls the base reject directly: the run has ended, and the window closes as the user
        // asked during it.
        QDialog::reject();
      }
      break;
    }
    case TBackupStatus::Running:
      // Não leaves the run going; Sim only requests the cancel, which Run's caller above then
      // handles.
      if (ConfirmInterruptRun()) engine_.RequestCancel();
      break;
    // Clicks in any other status are ignored.
    default:
      break;
  }
}

// The toggle is checkable; its checked state decides whether the details are shown.
void TFormDoBackup::DetButtonClick() { ToggleDetails(DetButton->isChecked()); }

}  // namespace salvor
