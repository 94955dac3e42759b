// The box "Histórico" of the definition editor.
#include "editors/THistoryBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// Every count a spin box offers; a larger one read from a file widens its box's range.
constexpr int kMostShown = 9999;

// One row: the label (with its accelerator, the spin box as its buddy), the box, the unit.
QSpinBox* NewRow(QWidget* parent, const char* name, const QString& caption, const QString& unit,
                 const QString& tip, int y) {
  // The label is named "L" plus the box's name and sits at y + 3 to line up with the 22-pixel spin
  // box.
  auto* label = Place<QLabel>(parent, (std::string("L") + name).c_str(), 8, y + 3, 178, 16);
  label->setText(caption);
  auto* spin = Place<QSpinBox>(parent, name, 188, y, 64, 22);
  // The lowest value, 0, shows as "não" instead of a number, through the special value text.
  spin->setRange(0, kMostShown);
  spin->setSpecialValueText(QCoreApplication::translate("salvor::THistoryBox", "não"));
  spin->setToolTip(tip);
  label->setBuddy(spin);
  // The unit label, named "U" plus the box's name, is added only for a non-empty unit; SpKeepLast
  // has none.
  if (!unit.isEmpty()) {
    auto* after = Place<QLabel>(parent, (std::string("U") + name).c_str(), 258, y + 3, 56, 16);
    after->setText(unit);
  }
  return spin;
}

void ShowCount(QSpinBox* spin, int32_t value) {
  // The maximum is widened before setValue, which would otherwise clamp. 12000 read from a file
  // sets the maximum to 12000, and a later definition with 30 sets it back to 9999.
  spin->setMaximum(std::max(kMostShown, value));
  spin->setValue(value);
}

}  // namespace

THistoryBox::THistoryBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GHistory"));
  setTitle(QCoreApplication::translate("salvor::THistoryBox", "Histórico"));
  setFont(DialogFont(true));
  // The five rows are 24 pixels apart, from y 18 to 114.
  SpKeepLast = NewRow(
      this, "SpKeepLast",
      QCoreApplication::translate("salvor::THistoryBox", "Manter as últimas &cópias:"), QString(),
      QCoreApplication::translate("salvor::THistoryBox",
                                  "As cópias mais recentes que ficam (0 = só a última)"),
      18);
  SpKeepDaily = NewRow(
      this, "SpKeepDaily",
      QCoreApplication::translate("salvor::THistoryBox", "Uma por &dia, nos últimos:"),
      QCoreApplication::translate("salvor::THistoryBox", "dias"),
      QCoreApplication::translate("salvor::THistoryBox",
                                  "A mais recente de cada um dos últimos dias com cópia (0 = não)"),
      42);
  SpKeepWeekly =
      NewRow(this, "SpKeepWeekly",
             QCoreApplication::translate("salvor::THistoryBox", "Uma por s&emana, nas últimas:"),
             QCoreApplication::translate("salvor::THistoryBox", "semanas"),
             QCoreApplication::translate(
                 "salvor::THistoryBox",
                 "A mais recente de cada uma das últimas semanas com cópia (0 = não)"),
             66);
  SpKeepMonthly = NewRow(
      this, "SpKeepMonthly",
      QCoreApplication::translate("salvor::THistoryBox", "Uma por mês, nos últi&mos:"),
      QCoreApplication::translate("salvor::THistoryBox", "meses"),
      QCoreApplication::translate(
          "salvor::THistoryBox", "A mais recente de cada um dos últimos meses com cópia (0 = não)"),
      90);
  SpFullEvery = NewRow(
      this, "SpFullEvery",
      QCoreApplication::translate("salvor::THistoryBox", "Cóp&ia completa a cada:"),
      QCoreApplication::translate("salvor::THistoryBox", "dias"),
      QCoreApplication::translate(
          "salvor::THistoryBox",
          "No formato completo cada cópia guarda só o que mudou; a cada tantos dias uma guarda "
          "tudo, sem precisar das anteriores, para levar consigo (0 = não)"),
      114);
  // Two lines sit under the rows: what the destination's sets take now, and the estimate for the
  // rule.
  LKeptSpace = Place<QLabel>(this, "LKeptSpace", 8, 142, 304, 16);
  LKeepEstimate = Place<QLabel>(this, "LKeepEstimate", 8, 160, 304, 30);
  LKeepEstimate->setWordWrap(true);
  LKeepEstimate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QSpinBox* spin : {SpKeepLast, SpKeepDaily, SpKeepWeekly, SpKeepMonthly, SpFullEvery}) {
    // During Show each setValue fires here. loading_ skips both the refresh and Edited, and Show
    // refreshes once at the end.
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      if (loading_) return;
      UpdateLines();
      emit Edited();
    });
  }
  // Fills both lines once, before Show or ShowSpace is called.
  UpdateLines();
}

void THistoryBox::Show(const TKeepRule& rule, int32_t full_every) {
  loading_ = true;
  ShowCount(SpFullEvery, full_every);
  ShowCount(SpKeepLast, rule.last);
  ShowCount(SpKeepDaily, rule.daily);
  ShowCount(SpKeepWeekly, rule.weekly);
  ShowCount(SpKeepMonthly, rule.monthly);
  loading_ = false;
  UpdateLines();
}

int32_t THistoryBox::FullEvery() const { return SpFullEvery->value(); }

TKeepRule THistoryBox::Rule() const {
  // The fields are given in the order last, daily, weekly, monthly, the same ones Show reads from
  // the rule.
  return {SpKeepLast->value(), SpKeepDaily->value(), SpKeepWeekly->value(),
          SpKeepMonthly->value()};
}

void THistoryBox::ShowSpace(const TKeptSpace& space, int64_t sources_bytes,
                            const std::string& problem) {
  // The figures are kept so that later spin box changes can recompute the estimate without being
  // given them again.
  space_ = space;
  sources_bytes_ = sources_bytes;
  problem_ = problem;
  UpdateLines();
}

void THistoryBox::SetDiskettes(bool diskettes) {
  diskettes_ = diskettes;
  // The whole box, spin boxes included, is disabled on diskettes; the values stay as they are.
  setEnabled(!diskettes);
  UpdateLines();
}

void THistoryBox::UpdateLines() {
  // On diskettes both lines state that a single copy is kept, and nothing is computed.
  if (diskettes_) {
    LKeptSpace->setText(
        QCoreApplication::translate("salvor::THistoryBox", "Em diskettes fica uma só cópia."));
    LKeepEstimate->setText(QCoreApplication::translate(
        "salvor::THistoryBox", "As diskettes são a sua rotação: cada cópia substitui a anterior."));
    return;
  }
  // one and many are the singular and plural handed to CountText.
  const std::string one = FromQt(QCoreApplication::translate("salvor::THistoryBox", "cópia")),
                    many = FromQt(QCoreApplication::translate("salvor::THistoryBox", "cópias"));
  QString today;
  // A read problem takes precedence over the figures. With no problem and no sets, the destination
  // is reported empty.
  if (!problem_.empty()) {
    today = QCoreApplication::translate("salvor::THistoryBox", "Não é possível ler o destino: %1")
                .arg(ToQt(problem_));
  } else if (space_.sets == 0) {
    today = QCoreApplication::translate("salvor::THistoryBox", "Ainda não há cópias no destino.");
  } else {
    today = QCoreApplication::translate("salvor::THistoryBox", "Ocupam hoje: %1, %2.")
                .arg(ToQt(CountText(space_.sets, one, many)), ToQt(SpaceText(space_.bytes)));
  }
  LKeptSpace->setText(today);
  LKeptSpace->setToolTip(LKeptSpace->text());
  const TKeepRule rule = Rule();
  const bool measured = space_.sets > 0;
  // The newest set's size is used when the destination has sets, else the size of the sources.
  // With 3 sets and newest_bytes 2 000 000, the estimate starts from 2 000 000; with none, from
  // sources_bytes_.
  const int64_t set_bytes = measured ? space_.newest_bytes : sources_bytes_;
  // The most sets the rule keeps also decides the wording: 1 means no history, so no count is
  // shown.
  const int64_t sets = MostKeptSets(rule);
  const QString kept = ToQt(CountText(sets, one, many));
  QString estimate;
  if (set_bytes <= 0) {
    // Nothing to measure yet (no backup, no file in the sources): no figure rather than "0 kB".
    estimate = sets == 1
                   ? QCoreApplication::translate("salvor::THistoryBox",
                                                 "Sem histórico: cada cópia substitui a anterior.")
                   : QCoreApplication::translate("salvor::THistoryBox", "Com esta regra: até %1.")
                         .arg(kept);
  } else {
    // The size is RuleEstimate of the single set's bytes under the rule, formatted by SpaceText.
    const QString size = ToQt(SpaceText(RuleEstimate(set_bytes, rule)));
    // With one set kept each run replaces the last, so the text says there is no history instead
    // of giving a count.
    if (sets == 1) {
      estimate = measured ? QCoreApplication::translate(
                                "salvor::THistoryBox",
                                "Sem histórico: cada cópia substitui a anterior, cerca de %1 (pela "
                                "última cópia).")
                                .arg(size)
                          : QCoreApplication::translate(
                                "salvor::THistoryBox",
                                "Sem histórico: cada cópia substitui a anterior, cerca de %1 (pelo "
                                "tamanho das origens).")
                                .arg(size);
    } else {
      // With more than one set, the text gives the count and the size, each time saying where the
      // size came from.
      estimate = measured ? QCoreApplication::translate(
                                "salvor::THistoryBox",
                                "Com esta regra: até %1, cerca de %2 (pela última cópia).")
                                .arg(kept, size)
                          : QCoreApplication::translate(
                                "salvor::THistoryBox",
                                "Com esta regra: até %1, cerca de %2 (pelo tamanho das origens).")
                                .arg(kept, size);
    }
  }
  LKeepEstimate->setText(estimate);
}

}  // namespace salvor
