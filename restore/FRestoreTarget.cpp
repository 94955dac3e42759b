#include "restore/FRestoreTarget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "manager/QtText.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

TFormRestoreTarget::TFormRestoreTarget(
    std::function<std::string(const std::string&)> choose_directory, QWidget* parent)
    : QDialog(parent), choose_directory_(std::move(choose_directory)) {
  setObjectName(QStringLiteral("FormRestoreTarget"));
  SetFixedClientSize(*this, 380, 132);
  setWindowTitle(QStringLiteral("Repor seleccionados"));
  LCount = Place<QLabel>(this, "LCount", 8, 8, 364, 15, true);
  RbOriginal = Place<QRadioButton>(this, "RbOriginal", 8, 30, 364, 17);
  RbOriginal->setText(QStringLiteral("Nos &locais de origem (os directórios das secções)"));
  RbFolder = Place<QRadioButton>(this, "RbFolder", 8, 52, 364, 17);
  RbFolder->setText(QStringLiteral("&Noutra pasta, cada secção abaixo do seu caminho:"));
  EdFolder = Place<QLineEdit>(this, "EdFolder", 26, 72, 262, 21);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 292, 70, 80, 25);
  ButProcurar->setText(QStringLiteral("&Procurar..."));
  ButOk = Place<QPushButton>(this, "ButOk", 216, 102, 75, 25);
  ButOk->setText(QStringLiteral("&Repor"));
  ButOk->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 297, 102, 75, 25);
  ButCancel->setText(QStringLiteral("Cance&lar"));
  RbOriginal->setChecked(true);

  connect(ButProcurar, &QPushButton::clicked, this, &TFormRestoreTarget::ButProcurarClick);
  connect(ButOk, &QPushButton::clicked, this, &TFormRestoreTarget::ButOkClick);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(EdFolder, &QLineEdit::textEdited, this, [this] { RbFolder->setChecked(true); });
}

bool TFormRestoreTarget::AskTarget(int64_t count, std::string& target) {
  LCount->setText(
      ToQt("Repor " + CountText(count, "ficheiro seleccionado:", "ficheiros seleccionados:")));
  CentreOnScreen(*this);
  if (exec() != QDialog::Accepted) return false;
  target = RbFolder->isChecked() ? FileNameFromQt(EdFolder->text().trimmed()) : std::string();
  return true;
}

void TFormRestoreTarget::ButProcurarClick() {
  if (!choose_directory_) return;
  const std::string chosen = choose_directory_(FileNameFromQt(EdFolder->text().trimmed()));
  if (chosen.empty()) return;
  EdFolder->setText(ToQt(chosen));
  RbFolder->setChecked(true);
}

void TFormRestoreTarget::ButOkClick() {
  if (RbFolder->isChecked()) {
    const QString folder = EdFolder->text().trimmed();
    if (folder.isEmpty() || !folder.startsWith('/')) {
      TMessageBox::Show(this, TBoxKind::Error,
                        QStringLiteral("Indique a pasta de destino como caminho completo."),
                        {QMessageBox::Ok});
      return;
    }
  }
  accept();
}

}  // namespace salvor
