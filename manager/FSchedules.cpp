// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/FSchedules.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <ctime>

#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// Column indices; kColumns is their count (5) and sizes the width array.
enum { kName, kWhen, kNext, kLastTime, kLastResult, kColumns };

// The dark red used for warning cells and for the line under the list.
const QColor kWarning(160, 0, 0);

}  // namespace

// Widgets sit at fixed places in an 800×330 client area. The detail label is word-wrapped and 44
// pixels high, so a long warning can take more than one line.
TFormSchedules::TFormSchedules(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSchedules"));
  SetFixedClientSize(*this, 800, 330);
  setWindowTitle(QCoreApplication::translate("salvor::TFormSchedules", "Agendamentos"));
  LInfo = Place<QLabel>(this, "LInfo", 8, 8, 784, 15);
  ScheduleList = Place<QTreeWidget>(this, "ScheduleList", 8, 28, 784, 212);
  ScheduleList->setRootIsDecorated(false);
  ScheduleList->setUniformRowHeights(true);
  ScheduleList->setAllColumnsShowFocus(true);
  ScheduleList->setHeaderLabels(
      {QCoreApplication::translate("salvor::TFormSchedules", "Definição"),
       QCoreApplication::translate("salvor::TFormSchedules", "Quando"),
       QCoreApplication::translate("salvor::TFormSchedules", "Próxima execução"),
       QCoreApplication::translate("salvor::TFormSchedules", "Última execução"),
       QCoreApplication::translate("salvor::TFormSchedules", "Resultado")});
  const int widths[kColumns] = {130, 150, 160, 150, 110};
  for (int c = 0; c < kColumns; ++c) ScheduleList->setColumnWidth(c, widths[c]);
  LDetail = Place<QLabel>(this, "LDetail", 8, 246, 784, 44);
  LDetail->setWordWrap(true);
  LDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the command can be copied
  ButActualizar = Place<QPushButton>(this, "ButActualizar", 636, 297, 75, 25);
  ButActualizar->setText(QCoreApplication::translate("salvor::TFormSchedules", "&Actualizar"));
  WidenToFit(ButActualizar, 120);
  // Whatever width WidenToFit leaves, moving it keeps its right edge at 711, 6 pixels left of
  // ButFechar at 717.
  ButActualizar->move(711 - ButActualizar->width(), ButActualizar->y());
  ButActualizar->setAutoDefault(false);
  ButFechar = Place<QPushButton>(this, "ButFechar", 717, 297, 75, 25);
  ButFechar->setText(QCoreApplication::translate("salvor::TFormSchedules", "&Fechar"));
  ButFechar->setDefault(true);

  connect(ButActualizar, &QPushButton::clicked, this, &TFormSchedules::ButActualizarClick);
  connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
  // Changing the current row refreshes the line under the list.
  connect(ScheduleList, &QTreeWidget::currentItemChanged, this,
          &TFormSchedules::ScheduleListChange);
}

// Statuses are read as of now, turned into rows and shown.
void TFormSchedules::ButActualizarClick() {
  ShowRows(ScheduleRows(ScheduleStatuses(std::time(nullptr))));
}

// The rows are kept in rows_ so that ScheduleListChange can look up the current row by its index.
void TFormSchedules::ShowRows(const std::vector<TScheduleRow>& rows) {
  rows_ = rows;
  ScheduleList->clear();
  QList<QTreeWidgetItem*> items;
  int not_running = 0;
  for (const TScheduleRow& row : rows_) {
    auto* item =
        new QTreeWidgetItem({ToQt(ShownText(row.Name)), ToQt(row.When), ToQt(ShownText(row.Next)),
                             ToQt(row.LastTime), ToQt(ShownText(row.LastResult))});
    // The tooltips hold the full definition path and the whole next-run and result texts, which
    // the columns may cut.
    item->setToolTip(kName, ToQt(ShownText(row.Definition)));
    item->setToolTip(kNext, ToQt(ShownText(row.Next)));
    item->setToolTip(kLastResult, ToQt(ShownText(row.LastResult)));
    // A row that will not run gets a red next-run cell and is counted for the summary line.
    if (row.WillNotRun) {
      item->setForeground(kNext, kWarning);
      ++not_running;
    }
    if (row.LastFailed) item->setForeground(kLastResult, kWarning);
    items << item;
  }
  ScheduleList->addTopLevelItems(items);
  // The columns fit their texts; a warning is cut to the width of a time (the line under the list
  // holds it whole) and the result takes what is left.
  for (int c : {kName, kWhen, kNext, kLastTime}) ScheduleList->resizeColumnToContents(c);
  // With warnings, the next-run column takes the width of a sample time text or of its header,
  // whichever is wider, plus 16 pixels. The long warning is cut there, and the result column is
  // left to fill the rest.
  if (not_running > 0) {
    const QFontMetrics metrics(ScheduleList->font());
    ScheduleList->setColumnWidth(
        kNext, std::max(metrics.horizontalAdvance(QStringLiteral("Qua, 30/Dez/2026, 21:30:00")),
                        metrics.horizontalAdvance(ScheduleList->headerItem()->text(kNext))) +
                   16);
  }
  // For example, two rows of which two will not run give "2 definições agendadas, 2 não vão
  // correr." An empty list gets its own sentence, which is why the final full stop is added only
  // when there are rows.
  std::string info =
      rows_.empty()
          ? FromQt(QCoreApplication::translate("salvor::TFormSchedules",
                                               "Nenhuma definição está agendada."))
          : CountText(
                static_cast<int>(rows_.size()),
                FromQt(QCoreApplication::translate("salvor::TFormSchedules", "definição agendada")),
                FromQt(
                    QCoreApplication::translate("salvor::TFormSchedules", "definições agendadas")));
  if (not_running > 0) {
    info +=
        ", " +
        CountText(not_running,
                  FromQt(QCoreApplication::translate("salvor::TFormSchedules", "não vai correr")),
                  FromQt(QCoreApplication::translate("salvor::TFormSchedules", "não vão correr")));
  }
  if (!rows_.empty()) info += ".";
  LInfo->setText(ToQt(info));
  // The first row that will not run is shown first, with its warning whole below the list.
  int current = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].WillNotRun) {
      current = static_cast<int>(i);
      break;
    }
  }
  if (!items.isEmpty()) ScheduleList->setCurrentItem(items[current]);
  // setCurrentItem signals only when the current item changes; this direct call also covers an
  // empty list, so an old detail text is cleared.
  ScheduleListChange();
}

// A will-not-run warning wins over a last-run failure. Any other row, or no current row (index
// -1), leaves the line empty. The red colour is set every time, since the line never shows
// anything else.
void TFormSchedules::ScheduleListChange() {
  const int index = ScheduleList->indexOfTopLevelItem(ScheduleList->currentItem());
  QString text;
  QPalette palette = LDetail->palette();
  palette.setColor(QPalette::WindowText, kWarning);
  if (index >= 0 && static_cast<size_t>(index) < rows_.size()) {
    const TScheduleRow& row = rows_[index];
    if (row.WillNotRun) {
      // For example, "Casa: não vai correr: o serviço cron não está a correr: ..." as the tests
      // expect.
      text = ToQt(ShownText(row.Name + ": " + row.Next));
    } else if (row.LastFailed) {
      text =
          QCoreApplication::translate("salvor::TFormSchedules", "%1: a última execução falhou: %2")
              .arg(ToQt(ShownText(row.Name)), ToQt(ShownText(row.LastResult)));
    }
  }
  LDetail->setPalette(palette);
  LDetail->setText(text);
}

}  // namespace salvor
