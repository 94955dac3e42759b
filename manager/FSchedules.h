// TFormSchedules (namespace salvor): "Agendamentos", from the main window's menu. Lists each
// scheduled definition: its name, when it runs, the next run (or "não vai correr: ..." with what
// to do, in red) and the last scheduled run's time and result, as ScheduleRows gives them. The
// line under the list shows the current row's warning or failure whole; "&Actualizar" reads the
// schedules again.
#pragma once

#include <QDialog>
#include <vector>

#include "schedule/ScheduleRows.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace salvor {

class TFormSchedules : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSchedules(QWidget* parent = nullptr);

  // Shows the rows given (the dialog is not run).
  void ShowRows(const std::vector<TScheduleRow>& rows);

  QLabel* LInfo;
  QTreeWidget* ScheduleList;
  QLabel* LDetail;  // the current row's warning, or its last run's failure, whole
  QPushButton* ButActualizar;
  QPushButton* ButFechar;

 public slots:
  // Reads the installed schedules, the services and the run log, and shows them.
  void ButActualizarClick();

 private slots:
  void ScheduleListChange();

 private:
  std::vector<TScheduleRow> rows_;
};

}  // namespace salvor
