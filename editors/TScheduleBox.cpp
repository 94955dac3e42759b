/*
 * Edits when a definition runs by itself. Load asks the machine which schedule services exist and
 * which schedule is installed for the definition file; Show then puts that schedule into the
 * frequency, week-day, month-day and time controls while loading_ is set, so no Edited is emitted.
 * Each user change goes through ControlsChange to UpdateControls, which hides the controls the
 * frequency does not use and rewrites the next-run line. Schedule reads the controls back, Changed
 * compares the result with loaded_, and Apply installs the shown schedule after the definition is
 * saved and then treats it as loaded.
 */
#include "editors/TScheduleBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <ctime>

#include "schedule/ScheduleDefinition.h"
#include "schedule/ScheduleStatus.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// The time of day: a click on the hours or the minutes selects them whole, so that the digits
// typed next replace them ("21" gives 21); a plain QTimeEdit leaves the caret where it was
// clicked, after the "00", where no digit fits, and keeps 00.
class TClockEdit : public QTimeEdit {
 public:
  explicit TClockEdit(QWidget* parent) : QTimeEdit(parent) { lineEdit()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The line edit handles the release first, so the caret and the current section follow the
      // click. Returning true afterwards keeps the event from being delivered a second time.
      static_cast<QObject*>(lineEdit())->event(event);  // the caret is placed first
      // A drag that already selected text keeps its own selection; otherwise the whole clicked
      // section is selected.
      if (!lineEdit()->hasSelectedText() && currentSection() != NoSection) {
        setSelectedSection(currentSection());
      }
      return true;
    }
    return QTimeEdit::eventFilter(watched, event);
  }
};

}  // namespace

TScheduleBox::TScheduleBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GSchedule"));
  setTitle(QCoreApplication::translate("salvor::TScheduleBox", "Agendamento"));
  // The whole box starts bold for its title. The loop below sets each child back to regular
  // weight.
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  CbFrequency = Place<QComboBox>(this, "CbFrequency", 8, 18, 120, 22);
  // The item order must follow TScheduleKind's values, because Show and Schedule cast directly
  // between this index and the kind.
  CbFrequency->addItems({QCoreApplication::translate("salvor::TScheduleBox", "Nunca"),
                         QCoreApplication::translate("salvor::TScheduleBox", "Diariamente"),
                         QCoreApplication::translate("salvor::TScheduleBox", "Semanalmente"),
                         QCoreApplication::translate("salvor::TScheduleBox", "Mensalmente")});
  CbWeekDay = Place<QComboBox>(this, "CbWeekDay", 136, 18, 110, 22);
  // Monday is index 0, so WeekDay 1 means Monday: Show subtracts 1 and Schedule adds 1.
  CbWeekDay->addItems({QCoreApplication::translate("salvor::TScheduleBox", "Segunda-feira"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Terça-feira"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Quarta-feira"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Quinta-feira"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Sexta-feira"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Sábado"),
                       QCoreApplication::translate("salvor::TScheduleBox", "Domingo")});
  SpMonthDay = Place<QSpinBox>(this, "SpMonthDay", 136, 18, 110, 22);
  SpMonthDay->setRange(1, kLastMonthDay);
  SpMonthDay->setPrefix(QCoreApplication::translate("salvor::TScheduleBox", "dia "));
  SpMonthDay->setToolTip(QCoreApplication::translate("salvor::TScheduleBox",
                                                     "Dia do mês (1 a 28: todos os meses o têm)"));
  auto* at = Place<QLabel>(this, "LScheduleAt", 254, 21, 18, 16);
  at->setText(QCoreApplication::translate("salvor::TScheduleBox", "às"));
  EdScheduleTime = Place<TClockEdit>(this, "EdScheduleTime", 276, 18, 70, 22);
  EdScheduleTime->setDisplayFormat(QStringLiteral("HH:mm"));
  LNextRun = Place<QLabel>(this, "LNextRun", 8, 44, 417, 26);
  LNextRun->setWordWrap(true);  // "não vai correr: ..." and what to do take two lines
  LNextRun->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
  // Shows a default TSchedule so that the visible controls and the next-run line are set before
  // any Load.
  Show(TSchedule{});
}

void TScheduleBox::Load(const std::string& definition_file) {
  services_ = ProbeScheduleServices();
  TScheduleStatus status;
  // With an empty file name, status stays default-constructed, so loaded_ and installed_ take its
  // defaults.
  if (!definition_file.empty()) {
    status =
        ScheduleStatusOf(AbsoluteDefinitionPath(definition_file), std::time(nullptr), services_);
  }
  loaded_ = status.When;
  installed_ = status.Through;
  moves_ = status.MovesToCron;
  // Show emits no Edited, so the loaded schedule does not count as a user change.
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
  // For Never, the hour, minute and days keep TSchedule's defaults. Two Never schedules therefore
  // compare equal whatever the hidden controls hold.
  if (s.Kind == TScheduleKind::Never) return s;
  s.Hour = EdScheduleTime->time().hour();
  s.Minute = EdScheduleTime->time().minute();
  // Only the day field of the chosen kind is read; the other keeps its default.
  if (s.Kind == TScheduleKind::Weekly) s.WeekDay = CbWeekDay->currentIndex() + 1;
  if (s.Kind == TScheduleKind::Monthly) s.MonthDay = SpMonthDay->value();
  return s;
}

// moves_ makes an unchanged schedule count as changed, so saving reinstalls it and the timer that
// will not run goes into the crontab.
bool TScheduleBox::Changed() const { return !(Schedule() == loaded_) || moves_; }

void TScheduleBox::Apply(const std::string& definition_file) {
  if (!Changed()) return;
  const TSchedule shown = Schedule();
  // If ScheduleDefinition throws, loaded_ and moves_ keep their old values, so Changed stays true
  // and the next save tries again.
  installed_ = ScheduleDefinition(AbsoluteDefinitionPath(definition_file), shown);
  loaded_ = shown;
  moves_ = false;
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
  // The second argument says whether the shown schedule differs from the loaded one, so the line
  // can describe one that is not saved yet.
  const std::string line =
      ScheduleBoxLine(s, !(s == loaded_), installed_, services_, std::time(nullptr));
  LNextRun->setText(ToQt(line));
  QPalette palette = LNextRun->palette();
  // WillNotRunText("") gives the prefix, and rfind at position 0 tests for it. A match paints the
  // line dark red; any other line gets the box's own text colour back.
  palette.setColor(QPalette::WindowText, line.rfind(WillNotRunText(""), 0) == 0
                                             ? QColor(160, 0, 0)
                                             : this->palette().color(QPalette::WindowText));
  LNextRun->setPalette(palette);
}

}  // namespace salvor
