// "Agendamentos" over fake systemctl and crontab programs and a made-up process table: the rows
// of the scheduled definitions with their last runs, a stopped cron shown as "não vai correr"
// with what to do, "Actualizar" once it runs, and the window opened from the main window's menu.
#include "manager/FSchedules.h"

#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "manager/BackGest.h"
#include "manager/SettingsLocation.h"
#include "routines/Wrotinas.h"
#include "schedule/RunLog.h"
#include "schedule/TScheduler.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

using namespace salvor;

namespace {

// The cases below expect these to read "diariamente às 21:30" and "mensalmente, dia 5 às 02:00".
const TSchedule kDaily{TScheduleKind::Daily, 1, 1, 21, 30};
const TSchedule kMonthly{TScheduleKind::Monthly, 1, 5, 2, 0};

// The result is empty when the row does not exist, so a missing row fails the comparison instead
// of crashing.
QStringList RowTexts(const QTreeWidget& list, int row) {
  QStringList texts;
  const QTreeWidgetItem* item = list.topLevelItem(row);
  for (int c = 0; item != nullptr && c < list.columnCount(); ++c) texts << item->text(c);
  return texts;
}

}  // namespace

class TestSchedules : public QObject {
  Q_OBJECT

 private slots:
  // Installed once, so every expected text below is the Portuguese one.
  void initTestCase() { InstallPortugueseNames(); }

  // Each test gets a fresh temporary directory holding the two definitions; contas_ and casa_ are
  // their paths.
  void init() {
    TMessageBox::SetScripted(true);
    tmp_ = std::make_unique<test::TTempDir>();
    contas_ = Definition("CONTAS.ZDF", "Contabilidade");
    casa_ = Definition("CASA.ZDF", "Casa");
  }
  // The settings variable is unset here because TheMenuOpensIt sets it.
  void cleanup() {
    TMessageBox::SetScripted(false);
    unsetenv(kSettingsDirVariable);
    tmp_.reset();
  }

  // Each scheduled definition with when, the next run or why there is none, and its last run.
  void RowsShowEachScheduleAndWhetherItWillRun() {
    struct Case {
      const char* name;
      test::TFakeTools tools;
      QString next_start;  // how each row's next run begins
      QString info;
      QString detail;  // the line under the list, for the first row shown
    } cases[] = {
        {"systemd",
         {.systemd = true},
         QString(),
         QStringLiteral("2 definições agendadas."),
         QStringLiteral(
             "Contabilidade: a última execução falhou: Erro!: Disk full: /copias/X.ZPV")},
        {"cron running",
         {.crontab = true},
         QString(),
         QStringLiteral("2 definições agendadas."),
         QStringLiteral(
             "Contabilidade: a última execução falhou: Erro!: Disk full: /copias/X.ZPV")},
        {"cron stopped",
         {.crontab = true, .cron_running = false},
         QStringLiteral("não vai correr: o serviço cron não está a correr: inicie-o com "
                        "'sudo systemctl enable --now cron'"),
         QStringLiteral("2 definições agendadas, 2 não vão correr."),
         QStringLiteral("Casa: não vai correr: o serviço cron não está a correr: inicie-o com "
                        "'sudo systemctl enable --now cron'")},
    };
    // Each case builds its own sandbox, so the schedules and the run record are installed again
    // for it.
    for (const Case& c : cases) {
      test::TScheduleSandbox box(c.tools);
      InstallSchedule({contas_, "CONTAS", kDaily, "/usr/bin/salvor-cli"});
      InstallSchedule({casa_, "CASA", kMonthly, "/usr/bin/salvor-cli"});
      // Only Contabilidade has a run, a failed one; Casa is expected with an empty last time and
      // "nunca".
      AppendRunRecord(
          {"2026-12-07 21:30:04", contas_, "Erro!", 0, 0, 5, "Disk full: /copias/X.ZPV"});

      TFormSchedules window;
      window.ButActualizarClick();
      QTreeWidget& list = *window.ScheduleList;
      QCOMPARE(list.topLevelItemCount(), 2);
      const std::time_t now = std::time(nullptr);
      // Expected next runs are computed from the clock after the window has read it, unless the
      // case expects a warning instead.
      const QString next_casa =
          c.next_start.isEmpty() ? ToQt(RunTimeText(NextRun(kMonthly, now))) : c.next_start;
      const QString next_contas =
          c.next_start.isEmpty() ? ToQt(RunTimeText(NextRun(kDaily, now))) : c.next_start;
      // Casa is expected first even though it was installed second.
      QCOMPARE(RowTexts(list, 0),
               (QStringList{"Casa", "mensalmente, dia 5 às 02:00", next_casa, "", "nunca"}));
      QCOMPARE(RowTexts(list, 1),
               (QStringList{"Contabilidade", "diariamente às 21:30", next_contas,
                            "Seg, 07/Dez/2026, 21:30:04", "Erro!: Disk full: /copias/X.ZPV"}));
      QCOMPARE(window.LInfo->text(), c.info);
      // A warning and a failure stand out in red; the rest as the list's text.
      const bool warned = !c.next_start.isEmpty();
      QCOMPARE(list.topLevelItem(0)->foreground(2).color() == QColor(160, 0, 0), warned);
      QCOMPARE(list.topLevelItem(1)->foreground(4).color(), QColor(160, 0, 0));
      // When nothing warns, ShowRows leaves row 0 current, and Casa has neither a warning nor a
      // failure, so its detail is empty. Row 1 is selected to see the failure line.
      if (!warned) list.setCurrentItem(list.topLevelItem(1));
      QCOMPARE(window.LDetail->text(), c.detail);
      // Shown only for the warning case, where the detail line must be visible and a screenshot is
      // saved.
      if (warned) {
        window.show();
        QVERIFY(window.LDetail->isVisible());
        test::SaveScreenshot(window, "schedules");
      }
    }
  }

  // Once the daemon runs, "Actualizar" shows the next runs.
  void ActualizarShowsWhatChanged() {
    test::TScheduleSandbox box({.crontab = true, .cron_running = false});
    InstallSchedule({contas_, "CONTAS", kDaily, "/usr/bin/salvor-cli"});
    TFormSchedules window;
    window.ButActualizarClick();
    QVERIFY(window.ScheduleList->topLevelItem(0)->text(2).startsWith("não vai correr: "));
    // Adds a process named cron to the sandbox's process table, so the next read finds the daemon
    // running.
    test::WriteFile(box.Root() + "/system/proc/700/comm", "cron\n");
    // Clicking goes through the connected slot, as the user would.
    window.ButActualizar->click();
    QCOMPARE(window.ScheduleList->topLevelItem(0)->text(2),
             ToQt(RunTimeText(NextRun(kDaily, std::time(nullptr)))));
    QCOMPARE(window.LInfo->text(), QStringLiteral("1 definição agendada."));
    // With cron running and no failed run, nothing is left for the line under the list.
    QCOMPARE(window.LDetail->text(), QString());
  }

  void NothingScheduledSaysSo() {
    test::TScheduleSandbox box({.systemd = true});
    TFormSchedules window;
    window.ButActualizarClick();
    // With nothing installed, the list is empty and the summary uses its own sentence, with no
    // count.
    QCOMPARE(window.ScheduleList->topLevelItemCount(), 0);
    QCOMPARE(window.LInfo->text(), QStringLiteral("Nenhuma definição está agendada."));
  }

  // "Agendamentos" in the "Cópias" menu opens the window, with the rows already read.
  void TheMenuOpensIt() {
    test::TScheduleSandbox box({.crontab = true, .cron_running = false});
    InstallSchedule({contas_, "CONTAS", kDaily, "/usr/bin/salvor-cli"});
    const std::string settings = *tmp_ / "conf";
    setenv(kSettingsDirVariable, settings.c_str(), 1);
    // The settings list contas_ as the only backup definition, so the main window's BackList has
    // one row to check.
    test::WriteFile(SettingsFileIn(settings), "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" +
                                                  contas_ + "\r\n[RestoreList]\r\nFiles=0\r\n");
    TFormBackupManager manager;
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    // The definitions list says it too, with what to do, where it said the next run.
    QCOMPARE(manager.BackList->item(0)->toolTip(),
             QStringLiteral("não vai correr: o serviço cron não está a correr: inicie-o com "
                            "'sudo systemctl enable --now cron'"));
    test::SaveScreenshot(manager, "main-schedule-warning");
    QAction* item = manager.MainMenu->findChild<QAction*>(QStringLiteral("MIAgendamentos"));
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QStringLiteral("&Agendamentos..."));
    QStringList seen;
    // Queued before trigger, because trigger opens the dialog modally and blocks; Close runs
    // inside the dialog's event loop.
    QTimer::singleShot(0, [&] { Close(seen, 0); });
    item->trigger();
    // Object name, title, then row 0's name and next-run text, as Close recorded them.
    QCOMPARE(seen, (QStringList{"FormSchedules", "Agendamentos", "Contabilidade",
                                "não vai correr: o serviço cron não está a correr: inicie-o com "
                                "'sudo systemctl enable --now cron'"}));
    manager.close();
  }

 private:
  // Records the schedules window once it shows, and closes it.
  static void Close(QStringList& seen, int tries) {
    // Polls every 10 milliseconds, up to 500 tries. If the window never shows, seen stays short
    // and the comparison above fails.
    if (auto* window = qobject_cast<TFormSchedules*>(QApplication::activeModalWidget())) {
      seen << window->objectName() << window->windowTitle();
      if (QTreeWidgetItem* row = window->ScheduleList->topLevelItem(0))
        seen << row->text(0) << row->text(2);
      window->ButFechar->click();
      return;
    }
    if (tries < 500) QTimer::singleShot(10, [&seen, tries] { Close(seen, tries + 1); });
  }

  // Writes a minimal definition with the given title and a destination under the temporary
  // directory, and returns its path.
  std::string Definition(const std::string& name, const std::string& title) {
    const std::string file = *tmp_ / name;
    test::WriteFile(file, "[Info]\r\nTitle=" + title +
                              "\r\nAuthor=Ana\r\nDate=37622\r\nLabel=X\r\nDestination=" +
                              *tmp_ / "copias" + "\r\nSections=0\r\n");
    return file;
  }

  std::unique_ptr<test::TTempDir> tmp_;
  std::string contas_, casa_;
};

QTEST_MAIN(TestSchedules)
#include "FSchedules_test.moc"
