// The schedule line of the definitions list: the next run of each scheduled definition, the
// failure of its last scheduled run, and the entries' height.
#include "manager/ScheduleLines.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QtTest>
#include <ctime>

#include "manager/ListEntry.h"
#include "widgets/QtText.h"
#include "manager/TEntryDelegate.h"
#include "platform/Cp1252.h"
#include "routines/Wrotinas.h"
#include "schedule/RunLog.h"
#include "schedule/ScheduleStatus.h"
#include "schedule/TScheduler.h"
#include "tests/support/ScheduleTestSupport.h"

using namespace salvor;

class TestScheduleLines : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallPortugueseNames(); }

  void ScheduledEntriesShowTheNextRunAndAFailure() {
    test::TScheduleSandbox box({.systemd = true});
    const std::string a = "/copias/a.zdf", b = "/copias/b.zdf", c = "/copias/c.zdf";
    const TSchedule daily{TScheduleKind::Daily, 1, 1, 2, 30};
    const TSchedule weekly{TScheduleKind::Weekly, 1, 1, 3, 0};
    InstallSchedule({a, "A", daily, "/usr/bin/salvor-cli"});
    InstallSchedule({b, "B", weekly, "/usr/bin/salvor-cli"});
    TRunRecord failed{"2026-12-08 02:30:00", b, "Erro!", 0, 0, 5, "Disk full: /copias/B.ZPV"};
    TRunRecord done{"2026-12-07 02:30:00", a, "Terminado", 3, 30, 5, "/copias/A.ZPV"};
    AppendRunRecord(failed);
    AppendRunRecord(done);

    QListWidget list;
    auto* delegate = new TEntryDelegate(&list);
    list.setItemDelegate(delegate);
    for (const std::string& file : {a, b, c}) {
      auto* item = new QListWidgetItem(&list);
      const std::string entry = JoinEntry({file, "T", "A", "N", "nunca..."});
      item->setData(kEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    ShowSchedules(&list);
    const std::time_t now = std::time(nullptr);
    QCOMPARE(list.item(0)->data(kScheduleRole).toStringList(),
             QStringList{ToQt(RunTimeText(NextRun(daily, now)))});
    QCOMPARE(list.item(1)->data(kScheduleRole).toStringList(),
             (QStringList{ToQt(RunTimeText(NextRun(weekly, now))),
                          QStringLiteral("Disk full: /copias/B.ZPV")}));
    QVERIFY(list.item(2)->data(kScheduleRole).isNull());
    QStyleOptionViewItem option;
    QCOMPARE(delegate->sizeHint(option, list.model()->index(0, 0)).height(),
             kEntryHeight + kScheduleLineHeight);
    // Drawn without a fault, selected and not.
    list.resize(409, 268);
    list.setCurrentRow(1);
    QImage image(list.size(), QImage::Format_ARGB32);
    list.render(&image);

    RemoveSchedule(a);
    RemoveSchedule(b);
    ShowSchedules(&list);
    QVERIFY(list.item(0)->data(kScheduleRole).isNull());
    QVERIFY(list.item(1)->data(kScheduleRole).isNull());
    QCOMPARE(delegate->sizeHint(option, list.model()->index(0, 0)).height(), kEntryHeight);
  }
};

QTEST_MAIN(TestScheduleLines)
#include "ScheduleLines_test.moc"
