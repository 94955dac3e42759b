// The definition editor's box "Agendamento" over real definition files and fake systemd and cron
// services: a schedule set, saved, reopened, changed and removed, a diskette definition refused,
// the hours and minutes typed after a click, and a schedule that will not run.
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include "editors/EdBackup.h"
#include "editors/TScheduleBox.h"
#include "widgets/QtText.h"
#include "routines/Wrotinas.h"
#include "schedule/ScheduleStatus.h"
#include "schedule/TScheduler.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// Answers the editor's closing question ("Quer gravar ?") with a button once it appears.
void AnswerClosingQuestion(QMessageBox::StandardButton answer, int* seen) {
  auto poll = std::make_shared<std::function<void(int)>>();
  *poll = [answer, seen, poll](int tries) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++*seen;
      box->button(answer)->click();
      return;
    }
    if (tries < 500) QTimer::singleShot(10, [poll, tries]() { (*poll)(tries + 1); });
  };
  QTimer::singleShot(0, [poll]() { (*poll)(0); });
}

struct TShown {
  int frequency = -1;
  int week_day = -1;
  int month_day = -1;
  QString time;
  QString caption;
  QString next_run;
};

}  // namespace

class TestScheduleBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallPortugueseNames(); }

  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    Sandbox({.systemd = true});
    test::WriteFile(*tmp_ / "dados/um.doc", "1");
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    box_.reset();
    tmp_.reset();
  }

  void AScheduleIsSetSavedReopenedChangedAndRemoved() {
    const std::string file = Definition("");
    int questions = 0;

    // Set: Semanalmente, sexta-feira, 21:15; saved on closing.
    TShown first = Edit(
        file,
        [](TScheduleBox& box) {
          box.CbFrequency->setCurrentIndex(2);
          box.CbWeekDay->setCurrentIndex(4);
          box.EdScheduleTime->setTime(QTime(21, 15));
        },
        &questions);
    QCOMPARE(first.frequency, 0);
    QVERIFY(first.caption.endsWith(QStringLiteral(" [alterado]")));
    QCOMPARE(questions, 1);
    QCOMPARE(Timers(), QStringList{QStringLiteral("OnCalendar=Fri *-*-* 21:15:00")});

    // Reopened: the installed schedule is shown, unchanged; then changed to the 3rd at 06:00.
    TShown second = Edit(
        file,
        [](TScheduleBox& box) {
          box.CbFrequency->setCurrentIndex(3);
          box.SpMonthDay->setValue(3);
          box.EdScheduleTime->setTime(QTime(6, 0));
        },
        &questions);
    QCOMPARE(second.frequency, 2);
    QCOMPARE(second.week_day, 4);
    QCOMPARE(second.time, QStringLiteral("21:15"));
    QVERIFY(second.next_run.startsWith(QStringLiteral("Próxima execução: Sex, ")));
    QCOMPARE(questions, 2);
    QCOMPARE(Timers(), QStringList{QStringLiteral("OnCalendar=*-*-03 06:00:00")});

    // Reopened once more, then removed with "Nunca".
    TShown third = Edit(
        file, [](TScheduleBox& box) { box.CbFrequency->setCurrentIndex(0); }, &questions);
    QCOMPARE(third.frequency, 3);
    QCOMPARE(third.month_day, 3);
    QCOMPARE(third.time, QStringLiteral("06:00"));
    QCOMPARE(questions, 3);
    QVERIFY(Timers().isEmpty());
    QCOMPARE(InstalledScheduleOf(file).Kind, TScheduleKind::Never);

    // Nothing changed: the window closes without a question.
    Edit(
        file, [](TScheduleBox&) {}, nullptr);
    QVERIFY(TMessageBox::Asked().empty());
  }

  void ADisketteDefinitionIsRefusedAndTheWindowStaysOpen() {
    const std::string file = Definition("Options=17\r\n");
    TFormEditarBackups editor;
    int questions = 0;
    bool open_after_refusal = false;
    test::WhenShown(editor, [&]() {
      editor.GSchedule->CbFrequency->setCurrentIndex(1);
      AnswerClosingQuestion(QMessageBox::Yes, &questions);
      editor.close();
      open_after_refusal = editor.isVisible();
      editor.GSchedule->CbFrequency->setCurrentIndex(0);  // back to Nunca: nothing to save
      editor.close();
    });
    editor.EditDefinition(file);
    QVERIFY(open_after_refusal);
    QCOMPARE(questions, 1);
    QVERIFY(!TMessageBox::Asked().empty());
    QVERIFY(TMessageBox::Asked().back().text.contains(QStringLiteral("diskettes")));
    QVERIFY(Timers().isEmpty());
  }

  // One click on the hours or the minutes, wherever in them, and the digits typed replace them.
  void TypedDigitsReplaceTheClickedSection() {
    struct Case {
      int caret;  // where the click puts the caret: 0 "|00:00", 2 "00|:00", 5 "00:00|"
      const char* keys;
      QTime time;
    } cases[] = {
        {2, "21", QTime(21, 0)},  // a click just after the hours' "00"
        {1, "21", QTime(21, 0)},
        {0, "21", QTime(21, 0)},
        {2, "7", QTime(7, 0)},
        {2, "09", QTime(9, 0)},
        {5, "45", QTime(0, 45)},  // a click after the minutes
        {4, "30", QTime(0, 30)},
    };
    TScheduleBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.CbFrequency->setCurrentIndex(1);
    auto* edit = box.EdScheduleTime->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    for (const Case& c : cases) {
      box.EdScheduleTime->setTime(QTime(0, 0));
      QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, PointAt(*edit, c.caret));
      QTest::keyClicks(box.EdScheduleTime, QString::fromLatin1(c.keys));
      QCOMPARE(box.EdScheduleTime->time(), c.time);
    }
  }

  // The box says when a schedule will not run, and a timer left without its user manager is put
  // into the crontab when the definition is saved.
  void TheBoxSaysWhenTheScheduleWillNotRun() {
    enum Placed { kNothing, kTimer, kCron };
    struct Case {
      const char* name;
      test::TFakeTools tools;
      Placed placed;
      QString line;  // what LNextRun says ("%1": the next run)
      bool changed;
    } cases[] = {
        {"systemd", {.systemd = true}, kTimer, QStringLiteral("Próxima execução: %1"), false},
        {"cron stopped",
         {.crontab = true, .cron_running = false},
         kCron,
         QStringLiteral("não vai correr: o serviço cron não está a correr: inicie-o com "
                        "'sudo systemctl enable --now cron'"),
         false},
        {"no user manager, cron running",
         {.crontab = true},
         kTimer,
         QStringLiteral("Próxima execução: %1 (passa para o cron ao gravar)"),
         true},
        {"no service, a new schedule",
         {},
         kNothing,
         QStringLiteral("não vai correr: não há serviço de agendamento: instale o cron com "
                        "'sudo apt install cron'"),
         true},
    };
    const TSchedule daily{TScheduleKind::Daily, 1, 1, 21, 30};
    for (const Case& c : cases) {
      Sandbox(c.tools);
      const std::string file = Definition("");
      const TScheduledJob job{file, "CONTAS", daily, box_->Root() + "/bin/salvor-cli"};
      if (c.placed == kTimer) {
        test::WriteFile(box_->UnitDir() + "/" + UnitBaseName(job) + ".timer", TimerUnitText(job));
        test::WriteFile(box_->UnitDir() + "/" + UnitBaseName(job) + ".service",
                        ServiceUnitText(job));
      }
      if (c.placed == kCron) box_->SetCrontab(CronLines(job)[0] + "\n" + CronLines(job)[1] + "\n");
      TScheduleBox box;
      box.Load(file);
      if (c.placed == kNothing) box.CbFrequency->setCurrentIndex(1);
      box.EdScheduleTime->setTime(QTime(21, 30));
      QCOMPARE(box.Changed(), c.changed);
      QString expected = c.line;
      if (expected.contains(QStringLiteral("%1")))
        expected = expected.arg(ToQt(RunTimeText(NextRun(daily, std::time(nullptr)))));
      QCOMPARE(box.LNextRun->text(), expected);
      if (c.placed == kCron) {
        box.resize(433, 72);  // as the editor places it
        test::SaveScreenshot(box, "editor-schedule-warning");
      }
      if (c.placed == kTimer && c.changed) {
        box.Apply(file);
        QVERIFY(Timers().isEmpty());
        QCOMPARE(InstalledSchedules().size(), size_t{1});
        QCOMPARE(InstalledSchedules()[0].Through, TSchedulerKind::Cron);
        QVERIFY(!box.Changed());
        box.Load(file);
        QCOMPARE(box.LNextRun->text(), QStringLiteral("Próxima execução: ") +
                                           ToQt(RunTimeText(NextRun(daily, std::time(nullptr)))));
      }
    }
  }

 private:
  // The point of the line edit where a click puts the caret at position caret.
  static QPoint PointAt(QLineEdit& edit, int caret) {
    const int y = edit.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < edit.width(); ++x) {
      if (edit.cursorPositionAt(QPoint(x, y)) != caret) continue;
      if (first < 0) first = x;
      last = x;
    }
    return QPoint(first < 0 ? 0 : (first + last) / 2, y);
  }

  // A sandbox of the tools given, with a salvor-cli for the schedules to name.
  void Sandbox(const test::TFakeTools& tools) {
    box_.reset();
    box_ = std::make_unique<test::TScheduleSandbox>(tools);
    test::WriteFile(box_->Root() + "/bin/salvor-cli", "#!/bin/sh\nexit 0\n");
    ::chmod((box_->Root() + "/bin/salvor-cli").c_str(), 0755);
  }

  // Opens the editor on the file, records what the box shows, applies the change and closes the
  // window, answering Yes when asked to save (questions null: no question is expected).
  TShown Edit(const std::string& file, const std::function<void(TScheduleBox&)>& change,
              int* questions) {
    TFormEditarBackups editor;
    TShown shown;
    test::WhenShown(editor, [&]() {
      TScheduleBox& box = *editor.GSchedule;
      shown.frequency = box.CbFrequency->currentIndex();
      shown.week_day = box.CbWeekDay->currentIndex();
      shown.month_day = box.SpMonthDay->value();
      shown.time = box.EdScheduleTime->time().toString(QStringLiteral("HH:mm"));
      shown.next_run = box.LNextRun->text();
      change(box);
      shown.caption = editor.windowTitle();
      if (questions != nullptr) AnswerClosingQuestion(QMessageBox::Yes, questions);
      editor.close();
    });
    editor.EditDefinition(file);
    return shown;
  }

  // The OnCalendar line of every timer installed.
  QStringList Timers() const {
    QStringList lines;
    for (const std::string& name : test::ListDir(box_->UnitDir())) {
      if (name.size() < 6 || name.substr(name.size() - 6) != ".timer") continue;
      for (const QString& line :
           QString::fromStdString(test::ReadFile(box_->UnitDir() + "/" + name)).split('\n')) {
        if (line.startsWith(QStringLiteral("OnCalendar="))) lines << line;
      }
    }
    return lines;
  }

  std::string Definition(const std::string& extra) {
    const std::string file = *tmp_ / ("D" + std::to_string(++count_) + ".ZDF");
    test::WriteFile(file,
                    "[Info]\r\nTitle=Contas\r\nAuthor=Secretaria\r\nDate=37622\r\n"
                    "Label=CONTAS\r\nDestination=" +
                        *tmp_ / "copias" + "\r\n" + extra + "Sections=1\r\n[Section1]\r\nPath=" +
                        *tmp_ / "dados" + "\r\nInclude=*.doc\r\nExclude=\r\nRecurse=0\r\n");
    return file;
  }

  std::unique_ptr<test::TTempDir> tmp_;
  std::unique_ptr<test::TScheduleSandbox> box_;
  int count_ = 0;
};

QTEST_MAIN(TestScheduleBox)
#include "ScheduleBox_test.moc"
