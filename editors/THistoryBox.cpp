// The box "Histórico" of the definition editor.
#include "editors/THistoryBox.h"

#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "widgets/QtText.h"
#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "widgets/DialogKit.h"

namespace salvor {

namespace {

// Every count a spin box offers; a larger one read from a file widens its box's range.
constexpr int kMostShown = 9999;

// One row: the label (with its accelerator, the spin box as its buddy), the box, the unit.
QSpinBox* NewRow(QWidget* parent, const char* name, const char* caption, const char* unit,
                 const char* tip, int y) {
  auto* label = Place<QLabel>(parent, (std::string("L") + name).c_str(), 8, y + 3, 178, 16);
  label->setText(QString::fromUtf8(caption));
  auto* spin = Place<QSpinBox>(parent, name, 188, y, 64, 22);
  spin->setRange(0, kMostShown);
  spin->setSpecialValueText(QStringLiteral("não"));
  spin->setToolTip(QString::fromUtf8(tip));
  label->setBuddy(spin);
  if (*unit != '\0') {
    auto* after = Place<QLabel>(parent, (std::string("U") + name).c_str(), 258, y + 3, 56, 16);
    after->setText(QString::fromUtf8(unit));
  }
  return spin;
}

void ShowCount(QSpinBox* spin, int32_t value) {
  spin->setMaximum(std::max(kMostShown, value));
  spin->setValue(value);
}

}  // namespace

THistoryBox::THistoryBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GHistory"));
  setTitle(QStringLiteral("Histórico"));
  setFont(DialogFont(true));
  SpKeepLast = NewRow(this, "SpKeepLast", "Manter as últimas &cópias:", "",
                      "As cópias mais recentes que ficam (0 = só a última)", 18);
  SpKeepDaily = NewRow(this, "SpKeepDaily", "Uma por &dia, nos últimos:", "dias",
                       "A mais recente de cada um dos últimos dias com cópia (0 = não)", 42);
  SpKeepWeekly = NewRow(this, "SpKeepWeekly", "Uma por s&emana, nas últimas:", "semanas",
                        "A mais recente de cada uma das últimas semanas com cópia (0 = não)", 66);
  SpKeepMonthly = NewRow(this, "SpKeepMonthly", "Uma por mês, nos últi&mos:", "meses",
                         "A mais recente de cada um dos últimos meses com cópia (0 = não)", 90);
  LKeptSpace = Place<QLabel>(this, "LKeptSpace", 8, 118, 304, 16);
  LKeepEstimate = Place<QLabel>(this, "LKeepEstimate", 8, 136, 304, 30);
  LKeepEstimate->setWordWrap(true);
  LKeepEstimate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QSpinBox* spin : {SpKeepLast, SpKeepDaily, SpKeepWeekly, SpKeepMonthly}) {
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      if (loading_) return;
      UpdateLines();
      emit Edited();
    });
  }
  UpdateLines();
}

void THistoryBox::Show(const TKeepRule& rule) {
  loading_ = true;
  ShowCount(SpKeepLast, rule.last);
  ShowCount(SpKeepDaily, rule.daily);
  ShowCount(SpKeepWeekly, rule.weekly);
  ShowCount(SpKeepMonthly, rule.monthly);
  loading_ = false;
  UpdateLines();
}

TKeepRule THistoryBox::Rule() const {
  return {SpKeepLast->value(), SpKeepDaily->value(), SpKeepWeekly->value(),
          SpKeepMonthly->value()};
}

void THistoryBox::ShowSpace(const TKeptSpace& space, int64_t sources_bytes,
                            const std::string& problem) {
  space_ = space;
  sources_bytes_ = sources_bytes;
  problem_ = problem;
  UpdateLines();
}

void THistoryBox::SetDiskettes(bool diskettes) {
  diskettes_ = diskettes;
  setEnabled(!diskettes);
  UpdateLines();
}

void THistoryBox::UpdateLines() {
  if (diskettes_) {
    LKeptSpace->setText(QStringLiteral("Em diskettes fica uma só cópia."));
    LKeepEstimate->setText(
        QStringLiteral("As diskettes são a sua rotação: cada cópia substitui a anterior."));
    return;
  }
  std::string today;
  if (!problem_.empty()) {
    today = T("Não é possível ler o destino: ") + problem_;
  } else if (space_.sets == 0) {
    today = T("Ainda não há cópias no destino.");
  } else {
    today = T("Ocupam hoje: ") + CountText(space_.sets, T("cópia"), T("cópias")) + ", " +
            SpaceText(space_.bytes) + ".";
  }
  LKeptSpace->setText(ToQt(today));
  LKeptSpace->setToolTip(LKeptSpace->text());
  const TKeepRule rule = Rule();
  const bool measured = space_.sets > 0;
  const int64_t set_bytes = measured ? space_.newest_bytes : sources_bytes_;
  const int64_t sets = MostKeptSets(rule);
  std::string estimate = sets == 1 ? T("Sem histórico: cada cópia substitui a anterior")
                                   : T("Com esta regra: até ") +
                                         CountText(sets, T("cópia"), T("cópias"));
  if (set_bytes > 0) {
    // Nothing to measure yet (no backup, no file in the sources): no figure rather than "0 kB".
    estimate += ", cerca de " + SpaceText(RuleEstimate(set_bytes, rule)) +
                (measured ? T(" (pela última cópia)") : T(" (pelo tamanho das origens)"));
  }
  estimate += ".";
  LKeepEstimate->setText(ToQt(estimate));
}

}  // namespace salvor
