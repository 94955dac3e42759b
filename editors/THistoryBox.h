// The definition editor's box "Histórico": how many earlier backups the definition keeps (the
// last N, one a day, a week, a month; 0 = not), what its kept sets take in the destination today
// and what the rule shown would take; and every how many days a version in the full format
// holds every file's contents itself, without needing the earlier ones. Diskette definitions keep one set: the box says so and
// cannot be changed.
#pragma once

#include <QGroupBox>

#include "definitions/TKeepRule.h"
#include "history/KeptSpace.h"

class QLabel;
class QSpinBox;

namespace salvor {

class THistoryBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit THistoryBox(QWidget* parent = nullptr);

  // Shows a rule, and every how many days a version holds every content itself (FullEvery),
  // without emitting Edited.
  void Show(const TKeepRule& rule, int32_t full_every = 0);
  // The days between versions that hold every content itself (0: never).
  int32_t FullEvery() const;
  // The rule the spin boxes show.
  TKeepRule Rule() const;
  // The figures of the destination and of the definition's sources; problem, when not "", says
  // why the destination could not be read.
  void ShowSpace(const TKeptSpace& space, int64_t sources_bytes, const std::string& problem);
  // For diskettes the box only says that one set is kept, and is disabled.
  void SetDiskettes(bool diskettes);

  QSpinBox* SpKeepLast;
  QSpinBox* SpKeepDaily;
  QSpinBox* SpKeepWeekly;
  QSpinBox* SpKeepMonthly;
  QSpinBox* SpFullEvery;
  QLabel* LKeptSpace;     // what the kept sets take today
  QLabel* LKeepEstimate;  // what the rule shown would take

 signals:
  // The user changed the rule shown.
  void Edited();

 private:
  void UpdateLines();

  TKeptSpace space_;
  int64_t sources_bytes_ = 0;
  std::string problem_;
  bool diskettes_ = false;
  bool loading_ = false;
};

}  // namespace salvor
