// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "widgets/RepairOffer.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include "integrity/RecoveryRepair.h"
#include "routines/ShownText.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

namespace salvor {

// The window is the QObject parent, so the offer lives as long as the window does. The button
// starts at the other button's geometry and stays hidden until AfterRun offers it.
TRepairOffer::TRepairOffer(QWidget& window, QPushButton& in_place_of)
    : QObject(&window), window_(window), other_(in_place_of) {
  button_ = new QPushButton(&window);
  button_->setObjectName(QStringLiteral("RepairButton"));
  button_->setText(QCoreApplication::translate("salvor::TRepairOffer", "&Reparar"));
  button_->setGeometry(other_.geometry());
  button_->hide();
  connect(button_, &QPushButton::clicked, this, &TRepairOffer::Repair);
}

void TRepairOffer::AfterRun(const std::string& first_volume, const TRepairOutlook& outlook) {
  // Withdrawing first means a run that cannot be repaired leaves the other button shown and this
  // one hidden. first_volume_ is only overwritten when the button is offered, so Repair always
  // acts on the archive of the last offered run.
  Withdraw();
  if (!outlook.repairable) return;
  first_volume_ = first_volume;
  // The geometry is copied again on each offer, so the button covers the other button even if that
  // button moved or was resized after construction.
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

// Rebuilds first_volume's damaged volumes and says which; the lines of the volumes rebuilt
// ("" when none was).
std::string RepairShowingLines(QWidget* parent, const std::string& first_volume) {
  try {
    std::string text;
    // The lines are joined with "\n" and the first gets no separator, so for the lines "a" and "b"
    // the text becomes "a\nb".
    for (const std::string& line : RepairVolumes(ScanForRepair(first_volume))) {
      text += (text.empty() ? "" : "\n") + line;
    }
    // An empty text means nothing was rebuilt; the box then says "Nada a reparar." and the
    // function still returns "".
    TMessageBox::Show(parent, TBoxKind::Information,
                      text.empty()
                          ? QCoreApplication::translate("salvor::TRepairOffer", "Nada a reparar.")
                          : ToQt(text),
                      {QMessageBox::Ok});
    return text;
  } catch (const std::exception& error) {
    TMessageBox::ShowException(parent, error);
    return std::string();
  }
}

}  // namespace

void TRepairOffer::Repair() {
  // Any answer other than Yes, including closing the box, returns without touching the volumes.
  if (TMessageBox::Show(&window_, TBoxKind::Confirmation,
                        QCoreApplication::translate(
                            "salvor::TRepairOffer",
                            "Reconstruir os volumes danificados de %1 com os dados de recuperação?")
                            .arg(ToQt(ShownText(first_volume_))),
                        {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return;
  }
  RepairNow(first_volume_);
}

void TRepairOffer::RepairNow(const std::string& first_volume) {
  const std::string lines = RepairShowingLines(&window_, first_volume);
  // When nothing was rebuilt, the button stays offered and Repaired is not emitted.
  if (lines.empty()) return;
  Withdraw();
  emit Repaired(QString::fromStdString(lines));
}

std::string RepairOutlookLine(const TRepairOutlook& outlook) {
  // Only a missing recovery file gets the fixed sentence. Otherwise the outlook's own line is
  // returned whether or not it is repairable.
  if (!outlook.present) {
    return FromQt(QCoreApplication::translate(
        "salvor::TRepairOffer", "Esta cópia não tem dados de recuperação: não pode ser reparada."));
  }
  return outlook.line;
}

bool OfferRepairOfUnopened(QWidget* parent, const std::string& first_volume) {
  // No box is shown unless the outlook says the archive is repairable.
  if (!RepairOutlookOf(first_volume, "Reparar").repairable) return false;
  if (TMessageBox::Show(parent, TBoxKind::Confirmation,
                        QCoreApplication::translate("salvor::TRepairOffer",
                                                    "Os dados de recuperação podem reconstruir os "
                                                    "volumes danificados ou em falta de %1. "
                                                    "Reparar agora?")
                            .arg(ToQt(ShownText(first_volume))),
                        {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return false;
  }
  // This is true only when some volume was rebuilt. An exception and "nothing to repair" both give
  // false.
  return !RepairShowingLines(parent, first_volume).empty();
}

}  // namespace salvor
