/*
 * Offers a repair button in place of another button after a failed run. The constructor makes a
 * hidden button owned by the window, on the other button's spot. AfterRun swaps the two when
 * RepairOutlookOf says the archive can be repaired. Repair asks for confirmation, runs
 * ScanForRepair then RepairVolumes and shows their lines. Withdraw puts the other button back.
 */
#include "restore/RepairOffer.h"

#include <QPushButton>
#include <QWidget>

#include "integrity/RecoveryRepair.h"
#include "routines/ShownText.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

TRepairOffer::TRepairOffer(QWidget& window, QPushButton& in_place_of)
    : QObject(&window), window_(window), other_(in_place_of) {
  button_ = new QPushButton(&window);
  button_->setObjectName(QStringLiteral("RepairButton"));
  button_->setText(QStringLiteral("&Reparar"));
  // Placed over the other button so the swap keeps the layout; set again at each offer in case it
  // moved.
  button_->setGeometry(other_.geometry());
  button_->hide();
  connect(button_, &QPushButton::clicked, this, &TRepairOffer::Repair);
}

void TRepairOffer::AfterRun(const std::string& first_volume, bool failed) {
  // Withdrawn first, so an offer from an earlier run never outlives a successful or unrepairable
  // one.
  Withdraw();
  if (!failed) return;
  const TRepairOutlook outlook = RepairOutlookOf(first_volume, "Reparar");
  if (!outlook.repairable) return;
  first_volume_ = first_volume;
  button_->setGeometry(other_.geometry());
  button_->setToolTip(QString::fromStdString(ShownText(outlook.line)));
  other_.hide();
  button_->show();
}

void TRepairOffer::Withdraw() {
  button_->hide();
  other_.show();
}

void TRepairOffer::Repair() {
  if (TMessageBox::Show(&window_, TBoxKind::Confirmation,
                        "Reconstruir os volumes danificados de " + ShownText(first_volume_) +
                            " com os dados de recuperação?",
                        {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return;
  }
  try {
    std::string text;
    for (const std::string& line : RepairVolumes(ScanForRepair(first_volume_))) {
      // Lines are joined with newlines and no leading one; no lines at all shows "Nada a
      // reparar.".
      text += (text.empty() ? "" : "\n") + line;
    }
    // Withdrawn only when the repair returns; if it throws, the button stays so the user can try
    // again.
    Withdraw();
    TMessageBox::Show(&window_, TBoxKind::Information,
                      text.empty() ? std::string("Nada a reparar.") : text, {QMessageBox::Ok});
  } catch (const std::exception& error) {
    TMessageBox::ShowException(&window_, error);
  }
}

}  // namespace salvor
