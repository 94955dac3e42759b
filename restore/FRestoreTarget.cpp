/*
 * Implements the restore-target dialog. The constructor lays out fixed-size widgets and wires
 * their signals. AskTarget stores the question in question_, sets the defaults and focus, runs the
 * dialog modally, and reads the outcome from the widgets. ShowCount and ShowExample rebuild their
 * labels from question_ and the current widget state, so they must run after question_ is set.
 * ButOkClick checks the folder before accepting.
 */
#include "restore/FRestoreTarget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

namespace salvor {

// An empty choose_directory is allowed; ButProcurarClick then does nothing.
TFormRestoreTarget::TFormRestoreTarget(
    std::function<std::string(const std::string&)> choose_directory, QWidget* parent)
    : QDialog(parent), choose_directory_(std::move(choose_directory)) {
  setObjectName(QStringLiteral("FormRestoreTarget"));
  SetFixedClientSize(*this, 420, 178);
  setWindowTitle(QCoreApplication::translate("salvor::TFormRestoreTarget", "Repor seleccionados"));
  LCount = Place<QLabel>(this, "LCount", 8, 8, 404, 15, true);
  CbLeaveHidden = Place<QCheckBox>(this, "CbLeaveHidden", 8, 28, 404, 17);
  RbOriginal = Place<QRadioButton>(this, "RbOriginal", 8, 52, 404, 17);
  RbOriginal->setText(QCoreApplication::translate(
      "salvor::TFormRestoreTarget", "Nos locais de &origem (os directórios das secções)"));
  RbFolder = Place<QRadioButton>(this, "RbFolder", 8, 74, 404, 17);
  RbFolder->setText(QCoreApplication::translate(
      "salvor::TFormRestoreTarget", "&Noutra pasta, cada secção numa pasta com o seu nome:"));
  EdFolder = Place<QLineEdit>(this, "EdFolder", 26, 94, 302, 21);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 332, 92, 80, 25);
  ButProcurar->setText(QCoreApplication::translate("salvor::TFormRestoreTarget", "&Procurar..."));
  LExample = Place<QLabel>(this, "LExample", 26, 120, 386, 15);
  ButOk = Place<QPushButton>(this, "ButOk", 256, 146, 75, 25);
  ButOk->setText(QCoreApplication::translate("salvor::TFormRestoreTarget", "&Repor"));
  ButOk->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 337, 146, 75, 25);
  ButCancel->setText(QCoreApplication::translate("salvor::TFormRestoreTarget", "Cance&lar"));
  // This is only the state before any question; AskTarget picks the real default.
  RbOriginal->setChecked(true);

  connect(ButProcurar, &QPushButton::clicked, this, &TFormRestoreTarget::ButProcurarClick);
  connect(ButOk, &QPushButton::clicked, this, &TFormRestoreTarget::ButOkClick);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // textEdited fires only for user edits, not setText, so typing selects the folder option;
  // ButProcurarClick checks it explicitly after its own setText.
  connect(EdFolder, &QLineEdit::textEdited, this, [this] { RbFolder->setChecked(true); });
  connect(EdFolder, &QLineEdit::textChanged, this, &TFormRestoreTarget::ShowExample);
  // toggled fires both on checking and unchecking, so choosing RbOriginal also clears the example.
  connect(RbFolder, &QRadioButton::toggled, this, &TFormRestoreTarget::ShowExample);
  // The count shown depends on whether hidden files are left out.
  connect(CbLeaveHidden, &QCheckBox::toggled, this, &TFormRestoreTarget::ShowCount);
}

bool TFormRestoreTarget::AskTarget(const TTargetQuestion& question, std::string& target,
                                   bool& leave_hidden_out) {
  // Stored before the checkbox and radio buttons change, because their signals call ShowCount and
  // ShowExample, which read question_.
  question_ = question;
  CbLeaveHidden->setVisible(question.hidden > 0);
  CbLeaveHidden->setText(
      QCoreApplication::translate("salvor::TFormRestoreTarget", "&Deixar de fora %1")
          .arg(ToQt(CountText(
              question.hidden,
              FromQt(QCoreApplication::translate("salvor::TFormRestoreTarget",
                                                 "ficheiro seleccionado que o filtro esconde")),
              FromQt(
                  QCoreApplication::translate("salvor::TFormRestoreTarget",
                                              "ficheiros seleccionados que o filtro esconde"))))));
  // With no hidden files, the checkbox is both invisible and unchecked.
  CbLeaveHidden->setChecked(question.hidden > 0);
  // Less than the whole backup: the originals stay as they are unless the user says otherwise.
  const bool whole = question.whole && question.hidden == 0;
  (whole ? RbOriginal : RbFolder)->setChecked(true);
  // Called directly because setChecked emits nothing when the state is unchanged, yet the question
  // itself may differ from the previous call.
  ShowCount();
  ShowExample();
  CentreOnScreen(*this);
  if (whole) {
    ButOk->setFocus();
  } else {
    EdFolder->setFocus();
  }
  // On cancel, target and leave_hidden_out keep whatever values the caller passed in.
  if (exec() != QDialog::Accepted) return false;
  // An empty string stands for the sections' own places.
  target = RbFolder->isChecked() ? FileNameFromQt(EdFolder->text().trimmed()) : std::string();
  // When question.hidden is 0, this is false whatever the invisible checkbox holds.
  leave_hidden_out = question.hidden > 0 && CbLeaveHidden->isChecked();
  return true;
}

void TFormRestoreTarget::ShowCount() {
  // For example, count 10 and hidden 3 with the box ticked gives 7; unticked, it gives 10.
  const int64_t count =
      question_.count - (question_.hidden > 0 && CbLeaveHidden->isChecked() ? question_.hidden : 0);
  LCount->setText(
      QCoreApplication::translate("salvor::TFormRestoreTarget", "Repor %1")
          .arg(ToQt(CountText(count,
                              FromQt(QCoreApplication::translate("salvor::TFormRestoreTarget",
                                                                 "ficheiro seleccionado:")),
                              FromQt(QCoreApplication::translate("salvor::TFormRestoreTarget",
                                                                 "ficheiros seleccionados:"))))));
}

void TFormRestoreTarget::ShowExample() {
  const QString folder = EdFolder->text().trimmed();
  std::string example;
  // Only an absolute path gets an example, so typing "docs" shows nothing; an empty callback
  // result also leaves the label blank.
  if (RbFolder->isChecked() && folder.startsWith('/') && question_.example)
    example = question_.example(FileNameFromQt(folder));
  LExample->setText(
      example.empty() ? QString()
                      : QCoreApplication::translate("salvor::TFormRestoreTarget", "Por exemplo: %1")
                            .arg(ToQt(example)));
  // The tooltip repeats the text in case the fixed 386-pixel width cuts off a long path.
  LExample->setToolTip(LExample->text());
}

void TFormRestoreTarget::ButProcurarClick() {
  if (!choose_directory_) return;
  const std::string chosen = choose_directory_(FileNameFromQt(EdFolder->text().trimmed()));
  // An empty result means the picker was cancelled, so the field and the option stay as they were.
  if (chosen.empty()) return;
  EdFolder->setText(ToQt(chosen));
  RbFolder->setChecked(true);
}

void TFormRestoreTarget::ButOkClick() {
  if (RbFolder->isChecked()) {
    const QString folder = EdFolder->text().trimmed();
    // A missing or relative folder keeps the dialog open after the message, without accepting.
    if (folder.isEmpty() || !folder.startsWith('/')) {
      TMessageBox::Show(
          this, TBoxKind::Error,
          QCoreApplication::translate("salvor::TFormRestoreTarget",
                                      "Indique a pasta de destino como caminho completo."),
          {QMessageBox::Ok});
      return;
    }
  }
  accept();
}

}  // namespace salvor
