// The box "Dados de recuperação" of the definition editor.
#include "editors/TRecoveryBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "history/KeptSpace.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

TRecoveryBox::TRecoveryBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GRecovery"));
  setTitle(QCoreApplication::translate("salvor::TRecoveryBox", "Dados de recuperação"));
  setFont(DialogFont(true));
  auto* label = Place<QLabel>(this, "LRecovery", 8, 21, 90, 16);
  label->setText(QCoreApplication::translate("salvor::TRecoveryBox", "Perce&ntagem:"));
  SpRecovery = Place<QSpinBox>(this, "SpRecovery", 100, 18, 84, 22);
  SpRecovery->setRange(0, 100);
  SpRecovery->setSuffix(QStringLiteral(" %"));
  SpRecovery->setSpecialValueText(QCoreApplication::translate("salvor::TRecoveryBox", "nenhuns"));
  // Gives the spin box the tool tip for recovery data written beside each archive.
  // SetDiskettes(true) replaces it later for a diskette definition.
  SetDiskettes(false);
  label->setBuddy(SpRecovery);
  LRecoveryCost = Place<QLabel>(this, "LRecoveryCost", 8, 44, 304, 30);
  LRecoveryCost->setWordWrap(true);
  LRecoveryCost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(SpRecovery, &QSpinBox::valueChanged, this, [this] {
    // loading_ is set only inside Show, so a value set by code neither emits Edited nor recomputes
    // the cost line twice.
    if (loading_) return;
    UpdateCost();
    emit Edited();
  });
  // Fills the cost line while both bases are still 0. Until ShowBase is called it shows only the
  // share, or the "none" text when the value is 0.
  UpdateCost();
}

void TRecoveryBox::Show(int32_t percent) {
  loading_ = true;
  // Values outside 0..100 are clamped, so 150 shows as 100. With loading_ set, the change does not
  // reach Edited.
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
  SpRecovery->setToolTip(
      diskettes ? QCoreApplication::translate(
                      "salvor::TRecoveryBox",
                      "Dados que reconstroem volumes danificados ou perdidos, até esta parte da "
                      "cópia (0 = nenhuns): em diskettes, gravados numa diskette de recuperação "
                      "pedida no fim")
                : QCoreApplication::translate(
                      "salvor::TRecoveryBox",
                      "Dados que reconstroem volumes danificados ou perdidos, até esta parte da "
                      "cópia (0 = nenhuns): escritos ao lado de cada cópia"));
}

void TRecoveryBox::UpdateCost() {
  const int32_t percent = Percent();
  QString text;
  // At 0 the spin box shows its special text "nenhuns" and this line warns that nothing can be
  // rebuilt.
  if (percent == 0) {
    text = QCoreApplication::translate(
        "salvor::TRecoveryBox",
        "Sem dados de recuperação: um volume danificado não pode ser reconstruído.");
  } else if (last_archive_bytes_ <= 0 && sources_bytes_ <= 0) {
    // Nothing to measure yet: the share alone.
    text =
        QCoreApplication::translate("salvor::TRecoveryBox", "Ocupam %1% do tamanho de cada cópia.")
            .arg(percent);
  } else {
    // The last archive's size takes precedence; the sources' total is the base only when no
    // archive was measured. For example, with last 0, sources 2 GB and 10 %, the cost is
    // RecoveryCost(2 GB, 10) and the wording says "das origens".
    const bool measured = last_archive_bytes_ > 0;
    const int64_t base = measured ? last_archive_bytes_ : sources_bytes_;
    const QString cost = ToQt(SpaceText(RecoveryCost(base, percent)));
    const QString share = QString::number(percent);
    text =
        measured
            ? QCoreApplication::translate("salvor::TRecoveryBox",
                                          "Ocupam cerca de %1 por cópia (%2% da última cópia, %3).")
                  .arg(cost, share, ToQt(SpaceText(base)))
            : QCoreApplication::translate("salvor::TRecoveryBox",
                                          "Ocupam cerca de %1 por cópia (%2% das origens, %3).")
                  .arg(cost, share, ToQt(SpaceText(base)));
  }
  LRecoveryCost->setText(text);
}

}  // namespace salvor
