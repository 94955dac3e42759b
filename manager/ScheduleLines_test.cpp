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
  // The run times in the expected lines are formatted with the Portuguese names.
  void initTestCase() { InstallPortugueseNames(); }

  void ScheduledEntriesShowTheNextRunAndAFailure() {
    // The schedules and the run log written below stay inside this sandbox, which has systemd
    // tools.
    test::TScheduleSandbox box({.systemd = true});
    const std::string a = "/copias/a.zdf", b = "/copias/b.zdf", c = "/copias/c.zdf";
    const TSchedule daily{TScheduleKind::Daily, 1, 1, 2, 30};
    const TSchedule weekly{TScheduleKind::Weekly, 1, 1, 3, 0};
    InstallSchedule({a, "A", daily, "/usr/bin/salvor-cli"});
    InstallSchedule({b, "B", weekly, "/usr/bin/salvor-cli"});
    TRunRecord failed{"2026-12-08 02:30:00", b, "Erro!", 0, 0, 5, "Disk full: /copias/B.ZPV"};
    // a's last run finished and b's failed, so only b should get a second line.
    TRunRecord done{"2026-12-07 02:30:00", a, "Terminado", 3, 30, 5, "/copias/A.ZPV"};
    AppendRunRecord(failed);
    AppendRunRecord(done);

    QListWidget list;
    auto* delegate = new TEntryDelegate(&list);
    list.setItemDelegate(delegate);
    // c gets an entry but no schedule, so its schedule role must stay empty.
    for (const std::string& file : {a, b, c}) {
      auto* item = new QListWidgetItem(&list);
      const std::string entry = JoinEntry({file, "T", "A", "N", "nunca..."});
      item->setData(kEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    ShowSchedules(&list);
    const std::time_t now = std::time(nullptr);
    // The expected next run is computed here with the same NextRun and RunTimeText that the status
    // uses.
    QCOMPARE(list.item(0)->data(kScheduleRole).toStringList(),
             QStringList{ToQt(RunTimeText(NextRun(daily, now)))});
    QCOMPARE(list.item(1)->data(kScheduleRole).toStringList(),
             (QStringList{ToQt(RunTimeText(NextRun(weekly, now))),
                          QStringLiteral("Disk full: /copias/B.ZPV")}));
    QVERIFY(list.item(2)->data(kScheduleRole).isNull());
    QStyleOptionViewItem option;
    // One scheduled entry makes every entry one schedule line taller, including entry 0, which has
    // no failure line.
    QCOMPARE(delegate->sizeHint(option, list.model()->index(0, 0)).height(),
             kEntryHeight + kScheduleLineHeight);
    // Drawn without a fault, selected and not.
    list.resize(409, 268);
    // With entry 1 selected, the two-line entry is drawn in its selected state.
    list.setCurrentRow(1);
    QImage image(list.size(), QImage::Format_ARGB32);
    list.render(&image);

    // Once both schedules are removed, a second ShowSchedules must clear the roles and return the
    // height to kEntryHeight.
    RemoveSchedule(a);
    RemoveSchedule(b);
    ShowSchedules(&list);
    QVERIFY(list.item(0)->data(kScheduleRole).isNull());
    QVERIFY(list.item(1)->data(kScheduleRole).isNull());
    QCOMPARE(delegate->sizeHint(option, list.model()->index(0, 0)).height(), kEntryHeight);
  }

  // A schedule whose service cannot run it says so, with what to do, instead of a next run that
  // will not happen; the entries grow by a second line for it.
  void AScheduleThatWillNotRunSaysWhatToDo() {
    // An empty line means the entry should show the next run; otherwise it holds the exact warning
    // text expected.
    struct Case {
      test::TFakeTools tools;
      QString line;  // "" : the next run
    } cases[] = {
        {{.crontab = true}, QString()},
        {{.crontab = true, .cron_running = false},
         QStringLiteral("não vai correr: o serviço cron não está a correr: inicie-o com "
                        "'sudo systemctl enable --now cron'")},
        {{.crontab = true, .cron_running = false, .systemd_boot = false},
         QStringLiteral("não vai correr: o serviço cron não está a correr: inicie-o com "
                        "'sudo service cron start'")},
    };
    for (const Case& c : cases) {
      test::TScheduleSandbox box(c.tools);
      const std::string a = "/copias/a.zdf";
      const TSchedule daily{TScheduleKind::Daily, 1, 1, 21, 30};
      InstallSchedule({a, "A", daily, "/usr/bin/salvor-cli"});
      // The failed run gives every case a second line, so the warning only changes the first line.
      AppendRunRecord({"2026-12-08 21:30:00", a, "Erro!", 0, 0, 5, "Disk full: /copias/A.ZPV"});

      QListWidget list;
      auto* delegate = new TEntryDelegate(&list);
      list.setItemDelegate(delegate);
      auto* item = new QListWidgetItem(&list);
      const std::string entry = JoinEntry({a, "T", "A", "N", "nunca..."});
      item->setData(kEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
      ShowSchedules(&list);
      const QString next =
          c.line.isEmpty() ? ToQt(RunTimeText(NextRun(daily, std::time(nullptr)))) : c.line;
      QCOMPARE(item->data(kScheduleRole).toStringList(),
               (QStringList{next, QStringLiteral("Disk full: /copias/A.ZPV")}));
      // The warning role and the tooltip are set only when the schedule will not run, and the
      // tooltip repeats the warning line.
      QCOMPARE(item->data(kScheduleWarningRole).toBool(), !c.line.isEmpty());
      QCOMPARE(item->toolTip(), c.line);
      QStyleOptionViewItem option;
      // The entry grows by one schedule line, or by two when the warning is shown.
      QCOMPARE(delegate->sizeHint(option, list.model()->index(0, 0)).height(),
               kEntryHeight + (c.line.isEmpty() ? 1 : 2) * kScheduleLineHeight);
      list.resize(409, 268);
      QImage image(list.size(), QImage::Format_ARGB32);
      list.render(&image);  // drawn without a fault
    }
  }
};

QTEST_MAIN(TestScheduleLines)
#include "ScheduleLines_test.moc"
