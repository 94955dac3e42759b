/*
 * Opens one backup archive through a restore engine and shows its title, author, completion date
 * and one row per section. From there it either runs the engine (restore, or verification in
 * rmVerify mode) through Run, or checks each file with a TArchiveVerifier through CheckArchive.
 * Both block until done. During a run, errors_ collects engine errors while keep_errors_ is set,
 * and checking_ points at the verifier only while a check lasts. A close asked mid-run sets
 * close_after_run_, and CloseIfAsked honours it once the run returns. After a failure, the
 * recovery data is consulted and TRepairOffer may repair, whose Repaired signal reloads the
 * archive in AfterRepair.
 */
#include "restore/FDoRestore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "archive/FormatNames.h"
#include "definitions/TMyBackup.h"
#include "editors/fSeldir.h"
#include "history/DefinitionHistory.h"
#include "integrity/RecoveryRepair.h"
#include "platform/Cp1252.h"
#include "restore/CatalogueText.h"
#include "restore/FBBrowser.h"
#include "restore/TArchiveVerifier.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/RepairOffer.h"
#include "widgets/SectionRows.h"

namespace salvor {

// Marked with QT_TRANSLATE_NOOP so the text is collected for translation but stored untranslated;
// it is translated where used, through tr() in LoadArchive and ButGoClick.
const char* const TFormDoRestore::kVerifyQuestion = QT_TRANSLATE_NOOP(
    "salvor::TFormDoRestore",
    "Comparar cada ficheiro da cópia com o que está no disco? Nada será escrito.");

namespace {

// At most this many problems are listed; the rest are only counted, so a check with 12 problems
// lists 10 and ends with "(e mais 2)".
constexpr size_t kProblemsShown = 10;

// The end of a check with problems: what is damaged by name first, then each problem.
std::string ProblemsText(const TVerifyReport& report) {
  // The heading carries the count, and CountText chooses the singular or plural label from it.
  std::string text = FromQt(
      QCoreApplication::translate("salvor::TFormDoRestore", "A verificação encontrou %1")
          .arg(ToQt(CountText(
              static_cast<int64_t>(report.problems.size()),
              FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "problema:")),
              FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "problemas:"))))));
  // The damaged summary is set off by blank lines so it stands apart from the list of problems
  // below it.
  if (const std::string damaged = DamagedText(report); !damaged.empty()) {
    text += "\n" + damaged + "\n";
  }
  for (size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i) {
    text += "\n" + ShownText(report.problems[i]);
  }
  if (report.problems.size() > kProblemsShown) {
    text += "\n" + FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "(e mais %1)")
                              .arg(ToQt(GroupedCount(
                                  static_cast<int64_t>(report.problems.size() - kProblemsShown)))));
  }
  return text;
}

}  // namespace

TFormDoRestore::TFormDoRestore(TFormBackupBrowser& browser, TFormSelDir& picker, QWidget* parent)
    : QDialog(parent), browser_(browser), picker_(picker), engine_(*this) {
  setObjectName(QStringLiteral("FormDoRestore"));
  SetFixedClientSize(*this, 431, 304);
  setWindowTitle(QCoreApplication::translate("salvor::TFormDoRestore", "Reposição de seguranças"));
  BuildRunPanel(*this, 431, 304);
  ProgDesc->setText(QCoreApplication::translate("salvor::TFormDoRestore", "Inactivo"));
  // Starts zero wide at the right edge (x 413), with the author label's height; LoadArchive later
  // widens it leftwards by the width of the date text.
  BDate = Place<QLabel>(GroupBox1, "BDate", 413, 32, 0, BAuthor->height());
  BDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Six buttons in the row: each as wide as its caption needs in the dialog font, 4 apart.
  ButGo = Place<QPushButton>(this, "ButGo", 4, 128, 66, 25);
  ButGo->setText(QCoreApplication::translate("salvor::TFormDoRestore", "&Executar"));
  ButVerificar = Place<QPushButton>(this, "ButVerificar", 74, 128, 66, 25);
  ButVerificar->setText(QCoreApplication::translate("salvor::TFormDoRestore", "&Verificar"));
  ButVerificar->setToolTip(QCoreApplication::translate(
      "salvor::TFormDoRestore",
      "Verificar a cópia com o seu ficheiro de verificação, sem escrever nada no disco."));
  ButVerFicheiros = Place<QPushButton>(this, "ButVerFicheiros", 144, 128, 78, 25);
  ButVerFicheiros->setText(QCoreApplication::translate("salvor::TFormDoRestore", "Ver &Ficheiros"));
  DetButton = PlaceDetailsButton(*this, 226);
  // Sets the same 66 by 25 size as the other buttons at x 226, whatever PlaceDetailsButton gave
  // it.
  DetButton->setGeometry(226, 128, 66, 25);
  BitBtn1 = Place<QPushButton>(this, "BitBtn1", 296, 128, 80, 25);
  BitBtn1->setText(QCoreApplication::translate("salvor::TFormDoRestore", "&Mudar destino"));
  // Ends at x 427, which leaves the same 4-pixel margin on the right of the 431-wide dialog as on
  // the left.
  ButSair = Place<QPushButton>(this, "ButSair", 380, 128, 47, 25);
  ButSair->setText(QCoreApplication::translate("salvor::TFormDoRestore", "&Sair"));

  connect(ButGo, &QPushButton::clicked, this, &TFormDoRestore::ButGoClick);
  connect(ButVerFicheiros, &QPushButton::clicked, this, &TFormDoRestore::ButVerFicheirosClick);
  connect(ButVerificar, &QPushButton::clicked, this, &TFormDoRestore::ButVerificarClick);
  connect(DetButton, &QPushButton::clicked, this, &TFormDoRestore::DetButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormDoRestore::BitBtn1Click);
  // "Sair" accepts directly, but SetRunButtons disables it during a run; Escape goes through
  // reject and the window's close button through closeEvent, and both ask before stopping.
  connect(ButSair, &QPushButton::clicked, this, &QDialog::accept);
  repair_ = new TRepairOffer(*this, *BitBtn1);
  // A finished repair reloads the archive into this same window.
  connect(repair_, &TRepairOffer::Repaired, this, &TFormDoRestore::AfterRepair);
  // Modal to its parent only (it has none): the main window stays reachable for its own close
  // button during a run, and keeps its contents disabled meanwhile.
  setWindowModality(Qt::WindowModal);
}

TFormDoRestore::~TFormDoRestore() = default;

// When the file is not loaded, the dialog is never shown. exec blocks until the dialog closes, and
// the archive is then closed so the engine holds nothing between openings.
void TFormDoRestore::OpenBackup(const std::string& file_name, TRestoreMode mode) {
  if (!LoadArchive(file_name, mode, true)) return;
  exec();
  engine_.CloseArchive();
}

bool TFormDoRestore::LoadArchive(const std::string& file_name, TRestoreMode mode, bool announce) {
  // Any repair offer left from a previously loaded archive is removed before this one is read.
  repair_->Withdraw();
  setWindowTitle(
      mode == rmVerify
          ? QCoreApplication::translate("salvor::TFormDoRestore", "Verificação de Seguranças")
          : QCoreApplication::translate("salvor::TFormDoRestore", "Reposição de seguranças"));
  bool recognised = false;
  // If opening throws, the half-opened archive is closed and the exception passes on to the
  // caller.
  try {
    recognised = engine_.OpenArchive(file_name, mode);
  } catch (...) {
    engine_.CloseArchive();  // nothing half-read stays behind
    throw;
  }
  if (!recognised) {
    engine_.CloseArchive();
    TMessageBox::Show(
        parentWidget(), TBoxKind::Error,
        QCoreApplication::translate("salvor::TFormDoRestore",
                                    "O ficheiro não é uma cópia de segurança Salvor."),
        {QMessageBox::Ok});
    // A volume 1 whose header was damaged may be one that its recovery data rebuilds; once
    // rebuilt it is intact, so this is offered once.
    if (announce && OfferRepairOfUnopened(parentWidget(), file_name)) {
      return LoadArchive(file_name, mode, announce);
    }
    return false;
  }
  // Left-out warnings are shown only for an announced load, so a reload after a repair stays
  // quiet. They use the same ten-line cap as ProblemsText.
  if (const auto warnings = engine_.LeftOutWarnings(); announce && !warnings.empty()) {
    std::string text =
        FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "Ficam de fora desta cópia:"));
    constexpr size_t kShown = 10;
    for (size_t i = 0; i < warnings.size() && i < kShown; ++i) text += "\n" + ShownText(warnings[i]);
    if (warnings.size() > kShown) {
      text += "\n" +
              FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "(e mais %1)")
                         .arg(ToQt(GroupedCount(static_cast<int64_t>(warnings.size() - kShown)))));
    }
    TMessageBox::Show(parentWidget(), TBoxKind::Warning, text, {QMessageBox::Ok});
  }
  const TMyBackup& catalogue = engine_.Catalogue();
  const QString title = ToQt(TitleLine(catalogue.Title, engine_.Version()));
  SetFittedText(*BTitle, title);
  // The archive's version number only in the tooltip, after the title when it was cut.
  const QString version_tip = ToQt(FormatVersionTip(engine_.Version()));
  // Whether the title was cut is seen by comparing the label's text with the full title.
  BTitle->setToolTip(BTitle->text() == title ? version_tip : title + "\n" + version_tip);
  // The completion date takes the right of the author's line, as wide as it needs.
  const int64_t completed = CompletionTimeOf(file_name);
  const QString date = completed == 0
                           ? QString()
                           : QCoreApplication::translate("salvor::TFormDoRestore", "Cópia de %1")
                                 .arg(ToQt(CompletedDateText(completed)));
  // Four pixels of slack are added to the text's width. A date 120 pixels wide gives 124, so BDate
  // starts at x 289 and the author is 405 - 124 - 8 = 273 wide.
  const int date_width = date.isEmpty() ? 0 : BDate->fontMetrics().horizontalAdvance(date) + 4;
  BDate->setGeometry(413 - date_width, BDate->y(), date_width, BDate->height());
  BDate->setText(date);
  BAuthor->resize(405 - date_width - (date_width > 0 ? 8 : 0), BAuthor->height());
  // Fitted only after the resize above, so the author is cut to its new, narrower width.
  SetFittedText(*BAuthor, ToQt(catalogue.Author));
  ClearRun();
  ShowStage(FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "Inactivo")));
  // What "&Executar" does in this mode.
  ButGo->setToolTip(mode == rmVerify ? tr(kVerifyQuestion) : QString());
  ShowSectionRows(catalogue);
  return true;
}

// Only Ok counts as the disk being inserted; Cancel or any other answer returns false.
bool TFormDoRestore::AskDiskette(int32_t k) {
  return TMessageBox::Show(this, TBoxKind::Information,
                           QCoreApplication::translate("salvor::TFormDoRestore",
                                                       "Introduza a diskette nº %1, por favor...")
                               .arg(k),
                           {QMessageBox::Ok, QMessageBox::Cancel}) == QMessageBox::Ok;
}

void TFormDoRestore::SetStage(const std::string& text) {
  // Engine stages arrive as untranslated source text and are translated here in the
  // "TRestoreEngine" context. Callers in this file therefore pass source strings such as "Erro!".
  ShowStage(Tr("TRestoreEngine", text.c_str()));
}

void TFormDoRestore::ShowError(const std::string& text) {
  // While Run is executing, errors are collected and shown together by ShowRunErrors instead of
  // one box each.
  if (keep_errors_) {
    errors_.push_back(text);
    return;
  }
  TMessageBox::Show(this, TBoxKind::Error, text, {QMessageBox::Cancel});
}

TRestoreView::TNewerAnswer TFormDoRestore::AskReplaceNewer(
    int32_t count, const std::vector<std::string>& examples) {
  // One file takes the singular question and several the plural.
  const bool one = count == 1;
  std::string text =
      FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "Há %1")
                 .arg(ToQt(CountText(count,
                                     FromQt(QCoreApplication::translate(
                                         "salvor::TFormDoRestore",
                                         "ficheiro no destino mais recente do que a sua cópia:")),
                                     FromQt(QCoreApplication::translate(
                                         "salvor::TFormDoRestore",
                                         "ficheiros no destino mais recentes do que as suas "
                                         "cópias:"))))));
  for (const auto& name : examples) text += "\n" + ShownText(name);
  // The examples may be fewer than count, and the rest are counted. With count 5 and 3 examples,
  // the list ends "(e mais 2)".
  if (count > static_cast<int32_t>(examples.size())) {
    text +=
        "\n" + FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "(e mais %1)")
                          .arg(ToQt(GroupedCount(count - static_cast<int32_t>(examples.size())))));
  }
  text += FromQt(one ? QCoreApplication::translate(
                           "salvor::TFormDoRestore",
                           "\n\nSubstituí-lo pela cópia?\nSim: substitui-o. Não: mantém-no (não é "
                           "reposto). Cancelar: não repõe nada.")
                     : QCoreApplication::translate(
                           "salvor::TFormDoRestore",
                           "\n\nSubstituí-los pelas cópias?\nSim: substitui-os. Não: mantém-nos "
                           "(não são repostos). Cancelar: não repõe nada."));
  switch (TMessageBox::Show(this, TBoxKind::Confirmation, text,
                            {QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel})) {
    case QMessageBox::Yes:
      return TNewerAnswer::Replace;
    case QMessageBox::No:
      return TNewerAnswer::Keep;
    // Cancel, or any other way of leaving the box, cancels the whole restore.
    default:
      return TNewerAnswer::Cancel;
  }
}

void TFormDoRestore::ShowReport(const std::string& text) {
  TMessageBox::Show(this, TBoxKind::Information, text, {QMessageBox::Ok});
}

bool TFormDoRestore::Busy() const {
  // Busy while the engine is not idle or a file check is in progress.
  return engine_.Status() != TRestoreStatus::Idle || checking_ != nullptr;
}

// Returns true when the window may close, either now or after the run stops. It returns false only
// when the user declines to interrupt.
bool TFormDoRestore::AskToInterrupt() {
  if (!Busy()) return true;
  if (close_after_run_) return true;  // already asked and stopping
  if (!ConfirmInterruptRun()) return false;
  // The run is told to stop, and the window closes when Run or CheckArchive returns and calls
  // CloseIfAsked.
  close_after_run_ = true;
  // Both the verifier and a running engine are cancelled.
  if (checking_) checking_->RequestCancel();
  if (engine_.Status() == TRestoreStatus::Running) engine_.RequestCancel();
  return true;
}

void TFormDoRestore::reject() {
  // Escape during a run: the same question as closing.
  if (Busy()) {
    AskToInterrupt();
    return;
  }
  QDialog::reject();
}

void TFormDoRestore::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  // Sets details_ to true each time the window is shown.
  details_ = true;
  ResetBusyCursor();
  // OpenBackupChecking and OpenBackupAt wait for this signal to start work once the window is up.
  emit Shown();
}

void TFormDoRestore::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // The window closes once the run has stopped (CloseIfAsked).
    event->ignore();
    AskToInterrupt();
    return;
  }
  QDialog::closeEvent(event);
}

// Runs at the end of Run and CheckArchive. The flag is reset first, and the base reject is called
// so this class's own reject and its Busy question are bypassed.
void TFormDoRestore::CloseIfAsked() {
  if (!close_after_run_) return;
  close_after_run_ = false;
  QDialog::reject();
}

void TFormDoRestore::ButGoClick() {
  // During a check the button is labelled "&Cancelar", and a confirmed click cancels the verifier.
  if (checking_) {
    if (ConfirmInterruptRun()) checking_->RequestCancel();
    return;
  }
  switch (engine_.Status()) {
    case TRestoreStatus::Idle:
      // In verify mode the confirmation asks the verification question; otherwise it asks about
      // restoring.
      if (TMessageBox::Show(this, TBoxKind::Confirmation,
                            engine_.Mode() == rmVerify
                                ? tr(kVerifyQuestion)
                                : QCoreApplication::translate("salvor::TFormDoRestore",
                                                              "Quer mesmo Fazer o Restore ?"),
                            {QMessageBox::Yes, QMessageBox::No}) == QMessageBox::Yes)
        Run();
      break;
    case TRestoreStatus::Running:
      if (ConfirmInterruptRun()) engine_.RequestCancel();
      break;
    // In any other engine status the click does nothing.
    default:
      break;
  }
}

void TFormDoRestore::SetRunButtons(bool running) {
  // "Executar" stays enabled because it becomes "Cancelar" during the run; "Ver Ficheiros" and the
  // details button are left as they are here.
  for (QPushButton* button : {ButSair, BitBtn1, ButVerificar}) button->setEnabled(!running);
  ButGo->setText(running ? QCoreApplication::translate("salvor::TFormDoRestore", "&Cancelar")
                         : QCoreApplication::translate("salvor::TFormDoRestore", "&Executar"));
  GroupProg->setTitle(running
                          ? QCoreApplication::translate("salvor::TFormDoRestore", "Seguranças")
                          : QCoreApplication::translate("salvor::TFormDoRestore", "Inactivo..."));
}

TRepairOutlook TFormDoRestore::OutlookAfter(bool failed) {
  // Reading every block of the volumes against the recovery data is only worth it after damage.
  if (!failed) return TRepairOutlook{};
  ShowStage(FromQt(
      QCoreApplication::translate("salvor::TFormDoRestore", "A ver os dados de recuperação...")));
  // Lets the stage text paint before the recovery data is read, which can take a while.
  QCoreApplication::processEvents();
  TRepairOutlook outlook;
  try {
    outlook = RepairOutlookOf(
        engine_.ArchiveFileName(),
        FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "carregue em «Reparar»")));
  } catch (const std::exception& error) {
    // If reading the recovery data fails, its message becomes the outlook's line and the other
    // fields stay as default-constructed.
    outlook.line = error.what();
  }
  SetStage("Erro!");
  return outlook;
}

void TFormDoRestore::ShowDamage(const std::string& text, const TRepairOutlook& outlook) {
  const std::string file = engine_.ArchiveFileName();
  // Without a possible repair, the text is shown as a plain error with only Ok.
  if (!outlook.repairable) {
    TMessageBox::Show(this, TBoxKind::Error, text, {QMessageBox::Ok});
    return;
  }
  const std::string offer =
      text + FromQt(QCoreApplication::translate(
                 "salvor::TFormDoRestore",
                 "\n\nOs dados de recuperação podem reconstruir os volumes danificados. "
                 "Reparar agora?"));
  if (TMessageBox::Show(this, TBoxKind::Error, offer, {QMessageBox::Yes, QMessageBox::No},
                        {QCoreApplication::translate("salvor::TFormDoRestore", "&Reparar"),
                         QCoreApplication::translate("salvor::TFormDoRestore", "&Fechar")}) ==
      QMessageBox::Yes) {
    // A successful repair emits Repaired, which reloads the archive through AfterRepair.
    repair_->RepairNow(file);
  }
}

void TFormDoRestore::ShowRunErrors(const TRepairOutlook& outlook) {
  std::string text;
  // The collected errors are joined with blank lines between them and then cleared for the next
  // run.
  for (const std::string& error : errors_) text += (text.empty() ? "" : "\n\n") + error;
  errors_.clear();
  // No box is shown when the run reported no errors.
  if (text.empty()) return;
  // Damage that the recovery data found in the volumes is said in words, with what can be done.
  if (outlook.repairable) {
    text += FromQt(
        QCoreApplication::translate("salvor::TFormDoRestore", "\n\nA cópia está danificada."));
  } else if (outlook.present && !outlook.line.empty()) {
    text += "\n\n" + ShownText(outlook.line);
  }
  ShowDamage(text, outlook);
}

void TFormDoRestore::ButVerificarClick() {
  if (!Busy()) CheckArchive();
}

// Runs synchronously. checking_ points at the verifier on this stack frame only while Verify runs,
// so Busy and the cancel paths can reach it, and it is cleared before the verifier goes out of
// scope.
void TFormDoRestore::CheckArchive() {
  repair_->Withdraw();
  SetRunButtons(true);
  // The contents browser stays closed during a check, so nothing can be picked for restore
  // meanwhile.
  ButVerFicheiros->setEnabled(false);
  GroupProg->setTitle(QCoreApplication::translate("salvor::TFormDoRestore", "Verificação"));
  ClearRun();
  ShowSectionRows(engine_.Catalogue());
  ShowStage(FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "Operação em curso...")));
  const std::string file = engine_.ArchiveFileName();
  TArchiveVerifier verifier(*this);
  checking_ = &verifier;
  TVerifyReport report;
  try {
    report = verifier.Verify(file);
  } catch (const std::exception& error) {
    // A failure to verify at all is reported as one more problem, so it takes the damage path
    // below.
    report.problems.push_back(error.what());
  }
  checking_ = nullptr;
  SetRunButtons(false);
  ButVerFicheiros->setEnabled(true);
  ShowCurrentFile(std::string());
  // A cancelled check shows neither success nor damage.
  if (report.cancelled) {
    SetStage("Cancelado");
  } else if (report.problems.empty()) {
    ShowTotalProgress(100);
    SetStage("Terminado");
    const std::string ok =
        FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "OK: %1")
                   .arg(ToQt(CountText(report.files_checked,
                                       FromQt(QCoreApplication::translate("salvor::TFormDoRestore",
                                                                          "ficheiro verificado")),
                                       FromQt(QCoreApplication::translate(
                                           "salvor::TFormDoRestore", "ficheiros verificados"))))));
    ShowRunSummary(ok);
    TMessageBox::Show(this, TBoxKind::Information,
                      report.structure_only.empty() ? ok : ok + "\n\n" + report.structure_only,
                      {QMessageBox::Ok});
  } else {
    SetStage("Erro!");
    const TRepairOutlook outlook = OutlookAfter(true);
    repair_->AfterRun(file, outlook);
    // The recovery data's own line when it cannot mend the damage; the offer when it can.
    ShowDamage(ProblemsText(report) +
                   (outlook.repairable ? std::string() : "\n\n" + RepairOutlookLine(outlook)),
               outlook);
  }
  // Closes the window if a close was asked while the check ran.
  CloseIfAsked();
}

void TFormDoRestore::AfterRepair(const QString& lines) {
  // The file name and mode are read before the archive is closed, since the reload needs both.
  const std::string file = engine_.ArchiveFileName();
  const TRestoreMode mode = engine_.Mode();
  engine_.CloseArchive();
  try {
    // Reloaded with announce false, so no warnings or repair offer are shown. If the repaired file
    // still fails to load, the dialog closes.
    if (!LoadArchive(file, mode, false)) {
      QDialog::reject();
      return;
    }
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
    QDialog::reject();
    return;
  }
  ShowStage(FromQt(QCoreApplication::translate("salvor::TFormDoRestore", "Reparado")));
  ShowRunSummary(lines.toStdString());
}

void TFormDoRestore::Run() {
  repair_->Withdraw();
  // Also disables "Sair", "Mudar destino" and "Verificar" while the engine runs.
  SetRunButtons(true);  // destinations stay as shown for the whole run
  errors_.clear();
  keep_errors_ = true;
  try {
    engine_.Execute();
  } catch (const std::exception& error) {
    // Errors stop being held before the exception box is shown.
    keep_errors_ = false;
    TMessageBox::ShowException(this, error);
  }
  keep_errors_ = false;
  SetRunButtons(false);
  // The recovery data is read only when the engine's last result was an error.
  const TRepairOutlook outlook = OutlookAfter(engine_.LastResult() == TRestoreStatus::Error);
  repair_->AfterRun(engine_.ArchiveFileName(), outlook);
  ShowRunErrors(outlook);
  CloseIfAsked();
}

void TFormDoRestore::OpenBackupChecking(const std::string& file_name) {
  // The connection handle is shared with the lambda so the lambda can disconnect itself and fire
  // only once.
  auto pending = std::make_shared<QMetaObject::Connection>();
  *pending = connect(this, &TFormDoRestore::Shown, this, [this, pending] {
    disconnect(*pending);
    // Deferred with a zero timer so the check starts after the show event has finished and the
    // window is on screen.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !Busy()) CheckArchive();
    });
  });
  OpenBackup(file_name, rmVerify);
  // Also disconnects when the window was never shown, as happens when the load fails.
  disconnect(*pending);
}

void TFormDoRestore::OpenBackupAt(const std::string& file_name, int section, int file) {
  // The browser opens once this window is up, over it.
  auto pending = std::make_shared<QMetaObject::Connection>();
  *pending = connect(this, &TFormDoRestore::Shown, this, [this, pending, section, file] {
    disconnect(*pending);
    QTimer::singleShot(0, this, [this, section, file] { ShowBrowser(section, file); });
  });
  OpenBackup(file_name, rmRestore);
  disconnect(*pending);
}

void TFormDoRestore::ButVerFicheirosClick() { ShowBrowser(-1, -1); }

// Does nothing while the window is hidden. While a run is in progress, the browser opens without a
// restore action.
void TFormDoRestore::ShowBrowser(int section, int file) {
  if (!isVisible()) return;
  TBrowserActions actions;
  if (!Busy()) {
    actions.restore = [this](const TEntryPicks& picks, const std::string& target) {
      RestoreSelection(picks, target);
    };
  }
  actions.into_folder = [this](const std::string& folder, int section) {
    return engine_.IntoFolderPath(folder, section);
  };
  actions.choose_directory = [this](const std::string& start) {
    return picker_.SelectDirectory(start);
  };
  // Shared, so every copy of the lambda uses the one link table; the link action is offered only
  // when the table has entries.
  auto links = std::make_shared<TLinkTargets>(engine_.LinkTargets());
  if (!links->Empty()) {
    actions.link_target = [links](int s, int f) { return links->Of(s, f); };
  }
  browser_.ShowContents(engine_.Catalogue(), std::move(actions), section, file);
}

void TFormDoRestore::RestoreSelection(const TEntryPicks& picks, const std::string& target) {
  if (Busy()) return;
  TMyBackup& catalogue = engine_.Catalogue();
  // The section paths are saved and restored after the run, so a target folder picked for this
  // selection does not remain as the sections' destinations.
  std::vector<std::string> places;
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i)
    places.push_back(catalogue.Section(i)->Path);
  if (!target.empty()) engine_.SetIntoFolder(target);
  engine_.SetSelection(picks);
  // Each row counts the chosen files of its section (and shows where they go), during the run and
  // after it.
  ClearRun();
  SecList->clear();
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) {
    int32_t chosen = 0;
    // Counts, for each section, the files the picks include.
    for (int32_t j = 0; j < catalogue.Section(i)->FileCount; ++j) chosen += IsPicked(picks, i, j);
    AddSectionRow(*SecList, NewSectionRow(chosen, catalogue.Section(i)->Path));
  }
  const TRestoreMode mode = engine_.Mode();
  // The selection is restored in rmRestore mode; the window's mode and an empty selection are put
  // back afterwards.
  engine_.SetMode(rmRestore);  // the chosen files are restored, also from a verification window
  Run();
  engine_.SetMode(mode);
  engine_.SetSelection({});
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) catalogue.Section(i)->Path = places[i];
}

void TFormDoRestore::DetButtonClick() { ToggleDetails(DetButton->isChecked()); }

void TFormDoRestore::BitBtn1Click() {
  TMyBackup& catalogue = engine_.Catalogue();
  const TBackupSection* first = catalogue.Section(0);
  // A catalogue without sections has no destination to change.
  if (!first) return;
  const std::string chosen = picker_.SelectDirectory(first->Path);
  // An empty choice means the picker was cancelled. The Busy check also covers a run that started
  // while the picker was open.
  if (chosen.empty() || Busy()) return;
  engine_.ChangeDestination(chosen);
  // Every row shows where its section will go: row 1 the directory as chosen, the others their
  // new paths below it.
  SetSectionRow(*SecList, 0, RowWithPath(SectionRow(*SecList, 0), chosen));
  for (int32_t i = 1; i < catalogue.SectionCount(); ++i) {
    SetSectionRow(*SecList, i, RowWithPath(SectionRow(*SecList, i), catalogue.Section(i)->Path));
  }
}

}  // namespace salvor
