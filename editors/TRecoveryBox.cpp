// The box "Dados de recuperação" of the definition editor.
#include "editors/TRecoveryBox.h"

#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "history/KeptSpace.h"
#include "widgets/QtText.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"

namespace salvor {

TRecoveryBox::TRecoveryBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GRecovery"));
  setTitle(QStringLiteral("Dados de recuperação"));
  setFont(DialogFont(true));
  auto* label = Place<QLabel>(this, "LRecovery", 8, 21, 90, 16);
  label->setText(QStringLiteral("Perce&ntagem:"));
  SpRecovery = Place<QSpinBox>(this, "SpRecovery", 100, 18, 84, 22);
  SpRecovery->setRange(0, 100);
  SpRecovery->setSuffix(QStringLiteral(" %"));
  SpRecovery->setSpecialValueText(QStringLiteral("nenhuns"));
  SetDiskettes(false);
  label->setBuddy(SpRecovery);
  LRecoveryCost = Place<QLabel>(this, "LRecoveryCost", 8, 44, 304, 30);
  LRecoveryCost->setWordWrap(true);
  LRecoveryCost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(SpRecovery, &QSpinBox::valueChanged, this, [this] {
    if (loading_) return;
    UpdateCost();
    emit Edited();
  });
  UpdateCost();
}

void TRecoveryBox::Show(int32_t percent) {
  loading_ = true;
  SpRecovery->setValue(std::clamp(percent, 0, 100));
  loading_ = false;
  UpdateCost();
}

int32_t TRecoveryBox::Percent() const { return SpRecovery->value(); }

void TRecoveryBox::ShowBase(int64_t last_archive_bytes, int64_t sources_bytes) {
  last_archive_bytes_ = last_archive_bytes;
  sources_bytes_ = sources_bytes;
  UpdateCost();
}

void TRecoveryBox::SetDiskettes(bool diskettes) {
  const QString what =
      QStringLiteral("Dados que reconstroem volumes danificados ou perdidos, até esta parte da "
                     "cópia (0 = nenhuns)");
  SpRecovery->setToolTip(
      what + (diskettes ? QStringLiteral(": em diskettes, gravados numa diskette de recuperação "
                                         "pedida no fim")
                        : QStringLiteral(": escritos ao lado de cada cópia")));
}

void TRecoveryBox::UpdateCost() {
  const int32_t percent = Percent();
  std::string text;
  if (percent == 0) {
    text = T("Sem dados de recuperação: um volume danificado não pode ser reconstruído.");
  } else if (last_archive_bytes_ <= 0 && sources_bytes_ <= 0) {
    // Nothing to measure yet: the share alone.
    text = T("Ocupam ") + IntToText(percent) + T("% do tamanho de cada cópia.");
  } else {
    const bool measured = last_archive_bytes_ > 0;
    const int64_t base = measured ? last_archive_bytes_ : sources_bytes_;
    text = T("Ocupam cerca de ") + SpaceText(RecoveryCost(base, percent)) + T(" por cópia (") +
           IntToText(percent) + (measured ? T("% da última cópia, ") : T("% das origens, ")) +
           SpaceText(base) + ").";
  }
  LRecoveryCost->setText(ToQt(text));
}

}  // namespace salvor
