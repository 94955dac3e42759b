// Draws one entry of the main window's lists, 66 pixels high, on a button face: raised, or
// pressed when selected; the title in bold, the author, the notes, and "Última execução:" with
// the last-run text in bold (navy when not selected). The entry text (UTF-8, fields joined
// by carriage returns) is the item's kEntryRole data.
#pragma once

#include <QStyledItemDelegate>

namespace salvor {

// Item data role holding the entry's UTF-8 bytes (QByteArray).
constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kEntryHeight = 66;
// Item data role of a scheduled definition (QStringList): the next run's text, then the text of
// the last scheduled run's failure when it failed. Shown on a sixth line, "Próxima execução:".
constexpr int kScheduleRole = Qt::UserRole + 2;
constexpr int kScheduleLineHeight = 15;
// Item data role (bool): the schedule will not run; its line then holds "não vai correr: ..." with
// what to do, in red over two lines (and the failure after it).
constexpr int kScheduleWarningRole = Qt::UserRole + 3;

class TEntryDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Every entry gets room for the schedule line while on, and for a second one while a schedule
  // will not run (the list's items keep one height).
  void SetScheduleLine(bool on, bool warning = false) {
    schedule_line_ = on;
    warning_line_ = on && warning;
  }

 private:
  bool schedule_line_ = false;
  bool warning_line_ = false;
};

}  // namespace salvor
