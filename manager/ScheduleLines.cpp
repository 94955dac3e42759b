/*
 * Fills each definitions-list item's schedule roles from statuses keyed by absolute definition
 * path, and clears the roles of items that have no status. Afterwards the delegate learns whether
 * any item has a line and any has a warning, and the list is laid out again so that item heights
 * follow.
 */
#include "manager/ScheduleLines.h"

#include <QCoreApplication>
#include <QListWidget>
#include <ctime>

#include "manager/ListEntry.h"
#include "manager/TEntryDelegate.h"
#include "schedule/ScheduleStatus.h"
#include "widgets/QtText.h"

namespace salvor {

void ShowSchedules(QListWidget* list) {
  // The statuses are read once, at the current time, for every item in the list.
  const auto statuses = ScheduleStatuses(std::time(nullptr));
  bool any = false, warning = false;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const QByteArray bytes = item->data(kEntryRole).toByteArray();
    const std::string file =
        AbsoluteDefinitionPath(EntryFileName(std::string(bytes.constData(), bytes.size())));
    const auto found = statuses.find(file);
    if (found == statuses.end()) {
      item->setData(kScheduleRole, QVariant());
      item->setData(kScheduleWarningRole, QVariant());
      item->setData(Qt::ToolTipRole, QVariant());
      continue;
    }
    const TScheduleStatus& status = found->second;
    const bool not_running = !status.NotRunning.empty();
    // The first line shows the reason the schedule will not run if there is one, otherwise the
    // next run time, or "?" when Next is 0.
    QStringList line{not_running        ? ToQt(WillNotRunText(status.NotRunning))
                     : status.Next != 0 ? ToQt(RunTimeText(status.Next))
                                        : QStringLiteral("?")};
    item->setData(kScheduleWarningRole, not_running ? QVariant(true) : QVariant());
    item->setData(Qt::ToolTipRole, not_running ? line[0] : QVariant());
    warning = warning || not_running;
    // A second line is added only when the last run failed. It uses the run's text, or its result
    // word when the text is empty, and a cancelled run is prefixed with "Cancelado - ".
    if (status.Last && status.Last->Failed()) {
      const TRunRecord& last = *status.Last;
      const QString text = ToQt(last.Text.empty() ? last.Result : last.Text);
      // The run log's result word, as the run wrote it.
      line << (last.Result == "Cancelado"
                   ? QCoreApplication::translate("ScheduleLines", "Cancelado - %1").arg(text)
                   : text);
    }
    item->setData(kScheduleRole, line);
    any = true;
  }
  // Only a TEntryDelegate can grow the entries. doItemsLayout makes the list ask for the size
  // hints again, which have now changed.
  if (auto* delegate = qobject_cast<TEntryDelegate*>(list->itemDelegate())) {
    delegate->SetScheduleLine(any, warning);
    list->doItemsLayout();
  }
}

}  // namespace salvor
