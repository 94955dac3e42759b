#include "editors/TScheduleBox.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <ctime>

#include "widgets/QtText.h"
#include "schedule/ScheduleDefinition.h"
#include "schedule/ScheduleStatus.h"
#include "widgets/DialogKit.h"

namespace salvor {

TScheduleBox::TScheduleBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GSchedule"));
  setTitle(QStringLiteral("Agendamento"));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  CbFrequency = Place<QComboBox>(this, "CbFrequency", 8, 18, 120, 22);
  CbFrequency->addItems({QStringLiteral("Nunca"), QStringLiteral("Diariamente"),
                         QStringLiteral("Semanalmente"), QStringLiteral("Mensalmente")});
  CbWeekDay = Place<QComboBox>(this, "CbWeekDay", 136, 18, 110, 22);
  CbWeekDay->addItems({QStringLiteral("Segunda-feira"), QStringLiteral("Terça-feira"),
                       QStringLiteral("Quarta-feira"), QStringLiteral("Quinta-feira"),
                       QStringLiteral("Sexta-feira"), QStringLiteral("Sábado"),
                       QStringLiteral("Domingo")});
  SpMonthDay = Place<QSpinBox>(this, "SpMonthDay", 136, 18, 110, 22);
  SpMonthDay->setRange(1, kLastMonthDay);
  SpMonthDay->setPrefix(QStringLiteral("dia "));
  SpMonthDay->setToolTip(QStringLiteral("Dia do mês (1 a 28: todos os meses o têm)"));
  auto* at = Place<QLabel>(this, "LScheduleAt", 254, 21, 18, 16);
  at->setText(QStringLiteral("às"));
  EdScheduleTime = Place<QTimeEdit>(this, "EdScheduleTime", 276, 18, 70, 22);
  EdScheduleTime->setDisplayFormat(QStringLiteral("HH:mm"));
  LNextRun = Place<QLabel>(this, "LNextRun", 8, 46, 417, 16);
  for (QWidget* w : std::initializer_list<QWidget*>{CbFrequency, CbWeekDay, SpMonthDay, at,
                                                    EdScheduleTime, LNextRun}) {
    QFont regular = w->font();
    regular.setBold(false);
    w->setFont(regular);
  }

  connect(CbFrequency, &QComboBox::currentIndexChanged, this, &TScheduleBox::ControlsChange);
  connect(CbWeekDay, &QComboBox::currentIndexChanged, this, &TScheduleBox::ControlsChange);
  connect(SpMonthDay, &QSpinBox::valueChanged, this, &TScheduleBox::ControlsChange);
  connect(EdScheduleTime, &QTimeEdit::timeChanged, this, &TScheduleBox::ControlsChange);
  Show(TSchedule{});
}

void TScheduleBox::Load(const std::string& definition_file) {
  loaded_ = definition_file.empty() ? TSchedule{}
                                    : InstalledScheduleOf(AbsoluteDefinitionPath(definition_file));
  Show(loaded_);
}

void TScheduleBox::Show(const TSchedule& schedule) {
  loading_ = true;
  CbFrequency->setCurrentIndex(static_cast<int>(schedule.Kind));
  CbWeekDay->setCurrentIndex(schedule.WeekDay - 1);
  SpMonthDay->setValue(schedule.MonthDay);
  EdScheduleTime->setTime(QTime(schedule.Hour, schedule.Minute));
  loading_ = false;
  UpdateControls();
}

TSchedule TScheduleBox::Schedule() const {
  TSchedule s;
  s.Kind = static_cast<TScheduleKind>(CbFrequency->currentIndex());
  if (s.Kind == TScheduleKind::Never) return s;
  s.Hour = EdScheduleTime->time().hour();
  s.Minute = EdScheduleTime->time().minute();
  if (s.Kind == TScheduleKind::Weekly) s.WeekDay = CbWeekDay->currentIndex() + 1;
  if (s.Kind == TScheduleKind::Monthly) s.MonthDay = SpMonthDay->value();
  return s;
}

bool TScheduleBox::Changed() const { return !(Schedule() == loaded_); }

void TScheduleBox::Apply(const std::string& definition_file) {
  if (!Changed()) return;
  const TSchedule shown = Schedule();
  ScheduleDefinition(AbsoluteDefinitionPath(definition_file), shown);
  loaded_ = shown;
  UpdateControls();
}

void TScheduleBox::ControlsChange() {
  if (loading_) return;
  UpdateControls();
  emit Edited();
}

void TScheduleBox::UpdateControls() {
  const TSchedule s = Schedule();
  CbWeekDay->setVisible(s.Kind == TScheduleKind::Weekly);
  SpMonthDay->setVisible(s.Kind == TScheduleKind::Monthly);
  EdScheduleTime->setEnabled(s.Kind != TScheduleKind::Never);
  QString text;
  if (s.Kind == TScheduleKind::Never) {
    text = QStringLiteral("A cópia só é feita quando pedida.");
  } else {
    text = QStringLiteral("Próxima execução: ") + ToQt(RunTimeText(NextRun(s, std::time(nullptr))));
    if (Changed()) text += QStringLiteral(" (instalado ao gravar)");
  }
  LNextRun->setText(text);
}

}  // namespace salvor
