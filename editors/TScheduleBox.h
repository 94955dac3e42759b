// The definition editor's box "Agendamento": when the definition runs by itself (Nunca,
// Diariamente, Semanalmente, Mensalmente, with the day and the time) and when it runs next, or
// "não vai correr: ..." with what to do when the service it needs is not there. It
// shows the schedule installed for the definition file and installs or removes the one shown
// when the definition is saved, through the same core code as `salvor-cli schedule`.
#pragma once

#include <QGroupBox>
#include <string>

#include "schedule/ScheduleService.h"
#include "schedule/TSchedule.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTimeEdit;

namespace salvor {

class TScheduleBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit TScheduleBox(QWidget* parent = nullptr);

  // Shows the schedule installed for the definition file (Nunca for "" or none); it counts as
  // unchanged, unless it is a timer that will not run and that saving puts into the crontab.
  void Load(const std::string& definition_file);
  // The schedule the controls show.
  TSchedule Schedule() const;
  // True when the schedule shown differs from the one loaded.
  bool Changed() const;
  // When changed: installs the schedule shown for the definition file (saved already), or
  // removes it for Nunca; then it counts as loaded. Throws TSalvorError with the reason.
  void Apply(const std::string& definition_file);

  QComboBox* CbFrequency;
  QComboBox* CbWeekDay;
  QSpinBox* SpMonthDay;
  QTimeEdit* EdScheduleTime;
  QLabel* LNextRun;

 signals:
  // The user changed the schedule shown.
  void Edited();

 private slots:
  void ControlsChange();

 private:
  void Show(const TSchedule& schedule);
  void UpdateControls();

  TSchedule loaded_;
  TSchedulerKind installed_ = TSchedulerKind::None;  // the service of the loaded schedule
  TScheduleServices services_;                       // what the machine offered at Load
  bool moves_ = false;  // the loaded timer will not run; saving moves it to the crontab
  bool loading_ = false;
};

}  // namespace salvor
