#include "widgets/RepairOffer.h"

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
  button_->setGeometry(other_.geometry());
  button_->hide();
  connect(button_, &QPushButton::clicked, this, &TRepairOffer::Repair);
}

void TRepairOffer::AfterRun(const std::string& first_volume, bool failed) {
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

namespace {

// Rebuilds first_volume's damaged volumes and says which; true when some were rebuilt.
bool RepairShowingLines(QWidget* parent, const std::string& first_volume) {
  try {
    std::string text;
    for (const std::string& line : RepairVolumes(ScanForRepair(first_volume))) {
      text += (text.empty() ? "" : "\n") + line;
    }
    TMessageBox::Show(parent, TBoxKind::Information,
                      text.empty() ? std::string("Nada a reparar.") : text, {QMessageBox::Ok});
    return !text.empty();
  } catch (const std::exception& error) {
    TMessageBox::ShowException(parent, error);
    return false;
  }
}

}  // namespace

void TRepairOffer::Repair() {
  if (TMessageBox::Show(&window_, TBoxKind::Confirmation,
                        "Reconstruir os volumes danificados de " + ShownText(first_volume_) +
                            " com os dados de recuperação?",
                        {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return;
  }
  if (RepairShowingLines(&window_, first_volume_)) Withdraw();
}

bool OfferRepairOfUnopened(QWidget* parent, const std::string& first_volume) {
  if (!RepairOutlookOf(first_volume, "Reparar").repairable) return false;
  if (TMessageBox::Show(parent, TBoxKind::Confirmation,
                        "Os dados de recuperação podem reconstruir os volumes danificados ou em "
                        "falta de " +
                            ShownText(first_volume) + ". Reparar agora?",
                        {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return false;
  }
  return RepairShowingLines(parent, first_volume);
}

}  // namespace salvor
