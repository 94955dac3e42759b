// The main window with the program's real windows over a temporary tree: the first start, adding
// and running a definition to "Terminado", the recent list and its limit, restoring from the
// recent list, editing, removing, the popup menu, and screenshots.
#include "manager/BackGest.h"

#include <stdlib.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "archive/SetManifest.h"
#include "backup/DoBackup.h"
#include "editors/EdBackup.h"
#include "editors/fSeldir.h"
#include "history/DefinitionHistory.h"
#include "manager/FFindFile.h"
#include "manager/FVersions.h"
#include "manager/ListEntry.h"
#include "widgets/QtText.h"
#include "manager/SettingsLocation.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "routines/Wrotinas.h"
#include "tests/support/CutTexts.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TElidedLineEdit.h"

using namespace salvor;

namespace {

// Answers the next modal QMessageBox (within about five seconds) with a button.
void AnswerNextBox(QMessageBox::StandardButton answer, int* seen) {
  // The polling closure reaches itself through this shared pointer, so it can re-arm its own
  // timer. Clearing *poll ends the chain, because every pending timer checks *poll before calling
  // it.
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [answer, seen, tries, poll]() {
    // A box counts only once it is the application's modal widget. The answer must be one of that
    // box's buttons, since the result of button() is clicked without a check.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++*seen;
      box->button(answer)->click();
      *poll = nullptr;
      return;
    }
    // 500 tries spaced 10 ms apart give up after about 5 s. *seen then stays unchanged, so the
    // caller's count comparison fails instead of the test hanging.
    if (++*tries > 500) {
      *poll = nullptr;
      return;
    }
    QTimer::singleShot(10, [poll]() {
      if (*poll) (*poll)();
    });
  };
  // The first poll is deferred to the event loop, so it runs once the caller has gone on into
  // whatever opens the modal box (for example the editor's close asking "Quer gravar ?").
  QTimer::singleShot(0, [poll]() {
    if (*poll) (*poll)();
  });
}

// Matches the last-run text shown in the lists, such as "Qua, 08/Jan/2003, 18:00:00": a Portuguese
// three-letter weekday, then day/month/year, then the time with seconds.
const QRegularExpression kLastRun(
    QStringLiteral("^(Dom|Seg|Ter|Qua|Qui|Sex|Sáb), \\d\\d/\\w{3}/\\d{4}, \\d\\d:\\d\\d:\\d\\d$"));

}  // namespace

// Each test runs on a fresh temporary tree with new windows, made in init and torn down in
// cleanup, so no settings or lists carry over from one test to the next.
class TestBackGest : public QObject {
  Q_OBJECT

 private slots:
  // The Portuguese names make the weekday and month texts match kLastRun and the expected
  // captions.
  void initTestCase() {
    InstallPortugueseNames();
    // Kept because showing the window changes the current directory to the settings directory;
    // cleanup goes back here.
    start_dir_ = CurrentDirectory();
  }

  // The tests read what each scripted box asked from Asked(), with its kind, text and buttons, and
  // set the next answer with SetNextAnswer; the recorded questions are cleared for each test.
  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    settings_dir_ = *tmp_ / "conf";
    // The window finds its settings through this variable, so it reads and writes under the
    // temporary tree; "conf" itself is not made here.
    setenv(kSettingsDirVariable, settings_dir_.c_str(), 1);
    // Two data files, 3000 and 6 bytes: the recent popup's check expects "OK: 2 ficheiros
    // verificados".
    test::WriteFile(*tmp_ / "dados/contas.txt", std::string(3000, 'c'));
    test::WriteFile(*tmp_ / "dados/saldos.txt", "saldo\n");
    MakePath(*tmp_ / "copias");
    // With Label CONTAS and Destination copias, a run of this definition is expected to write
    // copias/CONTAS.ZPV; Recurse=0 keeps the search to the "dados" directory itself.
    definition_ = *tmp_ / "defs/CONTAS.ZDF";
    test::WriteFile(definition_,
                    "[Info]\r\nTitle=Contabilidade\r\nAuthor=Secretaria\r\nDate=37622\r\n"
                    "Notes=" +
                        Utf8ToCp1252("Cópia semanal dos documentos") +  // a Windows-1252 file
                        "\r\nLabel=CONTAS\r\n"
                        "Destination=" +
                        *tmp_ / "copias" +
                        "\r\nSections=1\r\nOptions=6\r\n"
                        "[Section1]\r\nPath=" +
                        *tmp_ / "dados" +
                        "\r\nInclude=*.*\r\nExclude=\r\n"
                        "Recurse=0\r\n");
    // The run, restore and editor windows are made after the main window and handed to it through
    // SetWindows. The restore window takes the browser and the folder picker, so those two are
    // made before it.
    manager_ = std::make_unique<TFormBackupManager>();
    browser_ = std::make_unique<TFormBackupBrowser>();
    picker_ = std::make_unique<TFormSelDir>();
    do_backup_ = std::make_unique<TFormDoBackup>();
    do_restore_ = std::make_unique<TFormDoRestore>(*browser_, *picker_);
    editor_ = std::make_unique<TFormEditarBackups>();
    manager_->SetWindows(do_backup_.get(), do_restore_.get(), editor_.get());
  }

  // The main window is closed first, so its settings are written while the windows it uses still
  // exist. The restore window goes before the browser and picker it was given.
  void cleanup() {
    if (manager_->isVisible()) manager_->close();
    editor_.reset();
    do_restore_.reset();
    do_backup_.reset();
    picker_.reset();
    browser_.reset();
    manager_.reset();
    // The environment and current directory are restored before the temporary tree is removed, so
    // that tree is no longer the current directory when it goes.
    unsetenv(kSettingsDirVariable);
    SetCurrentDirectory(start_dir_);
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // On a first start, showing the window writes nothing, and it moves into the settings directory.
  // Closing it then writes empty lists with Selected=-1. Maxfiles stays absent, reported through
  // Value's "<missing>" default.
  void FirstStartWithoutSettings() {
    manager_->show();
    QCOMPARE(manager_->windowTitle(), QStringLiteral("Salvor V6.0 (01-01-2003)"));
    QCOMPARE(manager_->PageControl1->currentIndex(), 0);
    QCOMPARE(manager_->BackList->count(), 0);
    QCOMPARE(manager_->RestList->count(), 0);
    QVERIFY(manager_->BackList->selectedItems().isEmpty());
    QCOMPARE(manager_->NameLabel->text(), QStringLiteral("..."));
    QCOMPARE(CurrentDirectory(), settings_dir_);
    QVERIFY(!test::Exists(Settings()));

    manager_->close();
    QCOMPARE(Value("BackupList", "Files"), std::string("0"));
    QCOMPARE(Value("BackupList", "Selected"), std::string("-1"));
    QCOMPARE(Value("RestoreList", "Files"), std::string("0"));
    QCOMPARE(Value("RestoreList", "Maxfiles"), std::string("<missing>"));
  }

  // HOME points into the tree so that a new definition's default destination is home/Cópias. It is
  // put back right after the click, whatever the outcome.
  void FirstStartMakesANewDefinitionAndListsIt() {
    const std::string home = *tmp_ / "casa";
    MakePath(home);
    const char* old_home = getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    manager_->show();
    // Read before adding, since the hint over the definitions list hides once the list holds an
    // entry.
    const bool hint_at_start = manager_->LDica->isVisible();
    test::SaveScreenshot(*manager_, "main-first-start");
    const std::string file = home + "/Fotos de 2024.zdf";
    QString title, label, destination, caption;
    int asked = 0;
    // Both handlers are set before the click: the file dialog and then the editor run modally
    // inside it, and the click returns only after both have closed.
    test::WhenShown(*manager_->NewDialog, [&]() {
      manager_->NewDialog->selectFile(ToQt(file));
      QMetaObject::invokeMethod(manager_->NewDialog, "accept");
    });
    test::WhenShown(*editor_, [&]() {
      title = editor_->EdTitle->text();
      label = editor_->EdLabel->text();
      destination = editor_->EdDest->text();
      caption = editor_->windowTitle();
      // Armed before close(), because closing a changed definition raises "Quer gravar ?" as a
      // modal box.
      AnswerNextBox(QMessageBox::Yes, &asked);  // Quer gravar ?
      editor_->close();
    });
    manager_->ButNova->click();
    if (old_home) {
      setenv("HOME", saved_home.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    // The expected label, FOTOSDE2, is "Fotos de 2024" in capitals without spaces, cut to eight
    // characters.
    QVERIFY(hint_at_start);
    QCOMPARE(asked, 1);
    QCOMPARE(title, QStringLiteral("Fotos de 2024"));
    QCOMPARE(label, QStringLiteral("FOTOSDE2"));
    QCOMPARE(destination, ToQt(home + "/" + T("Cópias")));
    // A new definition opens marked as changed, which is why closing the editor asks to save
    // (asked is 1).
    QVERIFY(caption.endsWith(QStringLiteral("[alterado]")));
    QCOMPARE(manager_->BackList->count(), 1);
    QVERIFY(manager_->BackList->item(0)->isSelected());
    QCOMPARE(EntryFileName(Entry(manager_->BackList, 0)), file);
    QVERIFY(!manager_->LDica->isVisible());
    QVERIFY(DirectoryExists(home + "/" + T("Cópias")));
    // Saving it again from the editor does not list it twice.
    test::WhenShown(*editor_, [&]() { editor_->close(); });
    manager_->BitBtn2->click();
    QCOMPARE(manager_->BackList->count(), 1);
  }

  // "conf" under a plain file cannot be made. Showing the window reports one error and leaves the
  // lists empty, and closing it neither writes the settings nor raises a second box.
  void SettingsDirectoryThatCannotBeMadeLeavesTheListsEmpty() {
    test::WriteFile(*tmp_ / "ficheiro", "x");
    const std::string blocked = *tmp_ / "ficheiro/conf";
    setenv(kSettingsDirVariable, blocked.c_str(), 1);
    manager_->show();
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Error);
    QCOMPARE(manager_->BackList->count(), 0);
    manager_->close();
    QVERIFY(!test::Exists(SettingsFileIn(blocked)));
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));  // nothing written, nothing reported
  }

  // Adds through OpenDialog1, then tries a text file through the "any file" filter. That file is
  // refused without a new entry, and an entry never run shows "nunca..." as its last field.
  void AddedDefinitionRunsAndBecomesARecentEntry() {
    manager_->show();
    AddThroughDialog(definition_);
    QCOMPARE(manager_->BackList->count(), 1);
    AddThroughDialog(*tmp_ / "dados/saldos.txt", true);  // not a definition: nothing added
    QCOMPARE(manager_->BackList->count(), 1);
    QCOMPARE(LastField(manager_->BackList, 0), QStringLiteral("nunca..."));

    manager_->BackList->setCurrentRow(0);
    // The run ends in "Terminado" and the entry's last field becomes the run's date, matched
    // against kLastRun.
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));

    QCOMPARE(manager_->BackList->count(), 1);
    QVERIFY(manager_->BackList->item(0)->isSelected());
    const QString last_run = LastField(manager_->BackList, 0);
    QVERIFY2(kLastRun.match(last_run).hasMatch(), qPrintable(last_run));
    QCOMPARE(manager_->RestList->count(), 1);
    const std::string volume = *tmp_ / "copias/CONTAS.ZPV";
    QVERIFY(test::Exists(volume));
    // A recent entry's fields are joined by '\r': volume, title, author, notes, then the date of
    // the run.
    QCOMPARE(Entry(manager_->RestList, 0), volume + "\rContabilidade\rSecretaria\r" +
                                               T("Cópia semanal dos documentos") + "\r" +
                                               FromQt(last_run));

    // Closing writes each list to its group: File0 and Selected under BackupList, and one
    // RestoreFileN group per recent backup holding its Filename and Lastdate.
    manager_->close();
    QCOMPARE(Value("BackupList", "Files"), std::string("1"));
    QCOMPARE(Value("BackupList", "Selected"), std::string("0"));
    QCOMPARE(Value("BackupList", "File0"), definition_);
    QCOMPARE(Value("RestoreList", "Files"), std::string("1"));
    QCOMPARE(Value("RestoreFile0", "Filename"), volume);
    QCOMPARE(Value("RestoreFile0", "Lastdate"), FromQt(last_run));

    // The next start reads both lists back.
    manager_->show();
    QCOMPARE(manager_->BackList->count(), 1);
    QVERIFY(manager_->BackList->item(0)->isSelected());
    QCOMPARE(manager_->RestList->count(), 1);
    QCOMPARE(LastField(manager_->BackList, 0), last_run);
  }

  // Eight recent entries, V0 to V7, with the definition selected. This test expects the limit to
  // be eight.
  void LimitOfEightKeepsEight() {
    std::string text = "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" + definition_ +
                       "\r\n[RestoreList]\r\nFiles=8\r\n";
    for (int i = 0; i < 8; ++i) {
      text +=
          "[RestoreFile" + std::to_string(i) + "]\r\nFilename=V" + std::to_string(i) + ".ZPV\r\n";
    }
    test::WriteFile(Settings(), text);
    manager_->show();
    QCOMPARE(manager_->RestList->count(), 8);
    // After the run the new volume heads the list and the oldest drops off: [V0..V7] becomes
    // [CONTAS.ZPV, V0..V6], still eight.
    QCOMPARE(RunSelected(true), QStringLiteral("Terminado"));  // a double click runs it too
    QCOMPARE(manager_->RestList->count(), 8);
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 0)), *tmp_ / "copias/CONTAS.ZPV");
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 1)), std::string("V0.ZPV"));
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 7)), std::string("V6.ZPV"));
  }

  // The volume already listed at row 1 moves to the top instead of being listed twice: [V0,
  // CONTAS, V2] becomes [CONTAS, V0, V2], still three.
  void ABackupOverTheSameVolumeReplacesItsRecentEntry() {
    const std::string volume = *tmp_ / "copias/CONTAS.ZPV";
    std::string text = "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" + definition_ +
                       "\r\n[RestoreList]\r\nFiles=3\r\n";
    const std::string names[] = {"V0.ZPV", volume, "V2.ZPV"};
    for (int i = 0; i < 3; ++i) {
      text += "[RestoreFile" + std::to_string(i) + "]\r\nFilename=" + names[i] + "\r\n";
    }
    test::WriteFile(Settings(), text);
    manager_->show();
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    QCOMPARE(manager_->RestList->count(), 3);
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 0)), volume);
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 1)), std::string("V0.ZPV"));
    QCOMPARE(EntryFileName(Entry(manager_->RestList, 2)), std::string("V2.ZPV"));
  }

  // A single click on a recent entry shows its file in NameLabel. A double click opens the restore
  // window in its checking form ("Verificação de Seguranças"), while ButDoRest opens it for
  // restoring. Neither one changes the list or asks anything.
  void RecentEntryOpensTheRestoreWindow() {
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    manager_->PageControl1->setCurrentIndex(1);

    QString verify_caption, restore_caption;
    test::WhenShown(*do_restore_, [&]() {
      verify_caption = do_restore_->windowTitle();
      do_restore_->reject();
    });
    const QRect rect = manager_->RestList->visualItemRect(manager_->RestList->item(0));
    QTest::mouseClick(manager_->RestList->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(manager_->NameLabel->text(), ToQt(*tmp_ / "copias/CONTAS.ZPV"));
    QTest::mouseDClick(manager_->RestList->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(verify_caption, QStringLiteral("Verificação de Seguranças"));

    test::WhenShown(*do_restore_, [&]() {
      restore_caption = do_restore_->windowTitle();
      do_restore_->reject();
    });
    manager_->ButDoRest->click();
    QCOMPARE(restore_caption, QStringLiteral("Reposição de seguranças"));
    QCOMPARE(manager_->RestList->count(), 1);
    QVERIFY(TMessageBox::Asked().empty());
  }

  // "Repôr" with no backup chosen says how to choose one, from the list or through "Outro...",
  // and opens nothing.
  void RestoreWithoutAChoiceSaysHow() {
    // Each case is the recent list's settings and the start of the one Information box expected.
    struct TCase {
      std::string recent;  // the [RestoreList] group's lines
      QString begins;
    };
    const QList<TCase> cases = {
        {"Files=0\r\n", QStringLiteral("Ainda não há cópias recentes")},
        {"Files=1\r\n[RestoreFile0]\r\nFilename=" + *tmp_ / "copias/CONTAS.ZPV" + "\r\n",
         QStringLiteral("Escolha primeiro")},
    };
    // Each case gets its own window on the stack, so it reads the settings written just before.
    // The selection is cleared so that "Repôr" has nothing to act on: an empty list says "Ainda
    // não há cópias recentes", a list with entries says "Escolha primeiro".
    for (const TCase& c : cases) {
      test::WriteFile(SettingsFileIn(settings_dir_),
                      "[BackupList]\r\nFiles=0\r\n[RestoreList]\r\n" + c.recent);
      TMessageBox::ClearAsked();
      TFormBackupManager manager;
      manager.SetWindows(do_backup_.get(), do_restore_.get(), editor_.get());
      manager.show();
      manager.RestList->setCurrentRow(-1);
      manager.RestList->clearSelection();
      manager.ButDoRest->click();
      QCOMPARE(TMessageBox::Asked().size(), size_t(1));
      QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Information);
      QVERIFY2(TMessageBox::Asked()[0].text.startsWith(c.begins),
               qPrintable(TMessageBox::Asked()[0].text));
      QVERIFY(!do_restore_->isVisible());
      manager.close();
    }
  }

  // The recent list's popup menu opens the restore window on the selected backup with its
  // "&Verificar" started.
  void RecentPopupMenuVerifies() {
    // The menu is found by its object name and its item triggered directly, without opening the
    // popup.
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    manager_->PageControl1->setCurrentIndex(1);
    auto* menu = manager_->findChild<QMenu*>(QStringLiteral("RestMenu"));
    QVERIFY(menu);
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("&Repôr"), QStringLiteral("&Verificar")}));
    manager_->RestList->setCurrentRow(0);
    QString caption, stage;
    test::WhenShown(*do_restore_, [&]() {
      caption = do_restore_->windowTitle();
      // Waits until the check has reported in a box and the window is no longer busy, before the
      // stage label is read.
      QTRY_VERIFY(!TMessageBox::Asked().empty() && !do_restore_->Busy());
      stage = do_restore_->findChild<QLabel*>("ProgDesc")->text();
      do_restore_->reject();
    });
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("&Verificar")) action->trigger();
    }
    QCOMPARE(caption, QStringLiteral("Verificação de Seguranças"));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(TMessageBox::Asked().back().text, QStringLiteral("OK: 2 ficheiros verificados"));
  }

  // Closing the main window during a run asks over the run's window: Não, the run goes on; Sim,
  // it is cancelled and both windows close.
  void ClosingDuringARunAsks() {
    // 40 files of 20000 bytes (800000 bytes in all) make the run last long enough for the queued
    // close to arrive while it is still going.
    for (int i = 0; i < 40; ++i) {
      test::WriteFile(*tmp_ / ("dados/mais" + std::to_string(i) + ".txt"), std::string(20000, 'm'));
    }
    const struct {
      QMessageBox::StandardButton answer;
      QString stage;
      bool closed;
    } cases[] = {{QMessageBox::No, QStringLiteral("Terminado"), false},
                 {QMessageBox::Yes, QStringLiteral("Cancelado"), true}};
    // Não lets the run reach "Terminado" with both windows open. Sim gives "Cancelado" and closes
    // both. The second case reuses the entry added in the first.
    for (const auto& c : cases) {
      TMessageBox::ClearAsked();
      manager_->show();
      if (manager_->BackList->count() == 0) AddThroughDialog(definition_);
      manager_->BackList->setCurrentRow(0);
      QString stage;
      bool backup_shown_after = false, contents_during = true;
      test::WhenShown(*do_backup_, [&]() {
        // The run window does not block the main window (its close button reaches it); the
        // main window's contents are disabled instead.
        contents_during = manager_->PageControl1->isEnabled();
        // Queued with zero delay, so the close happens inside the run started by the click below,
        // while the run's window is showing.
        QTimer::singleShot(0, [&]() {
          TMessageBox::SetNextAnswer(c.answer);
          manager_->close();
        });
        do_backup_->findChild<QPushButton*>("ButGo")->click();
        stage = do_backup_->findChild<QLabel*>("ProgDesc")->text();
        // Lets the closing finish before checking whether the run window is still up. It is left
        // through ButSair only when it stayed open.
        QCoreApplication::processEvents();
        backup_shown_after = do_backup_->isVisible();
        if (backup_shown_after) do_backup_->findChild<QPushButton*>("ButSair")->click();
      });
      manager_->BitBtn1->click();
      QCoreApplication::processEvents();
      QCOMPARE(stage, c.stage);
      QVERIFY(!contents_during);
      // The run window is window-modal and still has no parent widget.
      QCOMPARE(do_backup_->windowModality(), Qt::WindowModal);
      QVERIFY(!do_backup_->parentWidget());
      QCOMPARE(backup_shown_after, !c.closed);
      QCOMPARE(manager_->isVisible(), !c.closed);
      // Both answers come after exactly one question, asked during the run.
      QCOMPARE(TMessageBox::Asked().size(), size_t(1));
      QCOMPARE(TMessageBox::Asked()[0].text, QStringLiteral("Quer mesmo interromper ?"));
    }
  }

  // Closing the main window while an idle run window is open over it closes that one first,
  // without a question, and then itself.
  void ClosingWithARunWindowOpenClosesItFirst() {
    // Closing from inside the handler of the idle run window leaves the main window visible at
    // first: it closes the run window first and only then itself, with no question asked.
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
    bool main_shown_meanwhile = false;
    test::WhenShown(*do_backup_, [&]() {
      manager_->close();
      main_shown_meanwhile = manager_->isVisible();
    });
    manager_->BitBtn1->click();
    QCoreApplication::processEvents();
    QVERIFY(main_shown_meanwhile);
    QVERIFY(!do_backup_->isVisible());
    QVERIFY(!manager_->isVisible());
    QVERIFY(TMessageBox::Asked().empty());
  }

  // Runs the definition once so copias/CONTAS.ZPV exists, then searches the recent backups for
  // SALDOS.
  void FindFileOpensTheBrowserOnTheMatch() {
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    // A second recent entry whose volume is gone: searched, counted as unread.
    auto* gone = new QListWidgetItem(manager_->RestList);
    gone->setData(Qt::UserRole + 1, QByteArray::fromStdString(*tmp_ / "copias/FALTA.ZPV"));
    manager_->PageControl1->setCurrentIndex(1);
    QStringList found;
    QString status, current_file;
    int current_section = -1;
    // The find dialog is made on the stack inside ButProcurarClick, so it can only be reached by
    // looking among the top-level windows once it is up.
    WhenTopLevelShown<TFormFindFile>([&](TFormFindFile& find) {
      find.EdMask->setText("SALDOS");
      find.ButProcurar->click();
      for (int i = 0; i < find.ResultList->topLevelItemCount(); ++i)
        found << find.ResultList->topLevelItem(i)->text(0) + " " +
                     find.ResultList->topLevelItem(i)->text(1);
      status = find.LStatus->text();
      test::WhenShown(*browser_, [&]() {
        auto* dirs = browser_->findChild<QTreeWidget*>("DirList");
        current_section = dirs->indexOfTopLevelItem(dirs->currentItem());
        current_file = browser_->findChild<QTreeWidget*>("ListView1")->currentItem()->text(0);
        browser_->reject();
        do_restore_->reject();
      });
      // "Abrir" on the one match opens the browser on the first section with saldos.txt current.
      // The browser and then the restore window are closed from there.
      find.ButAbrir->click();
    });
    manager_->ButProcurar->click();
    QCOMPARE(found, QStringList{"saldos.txt " + ToQt(*tmp_ / "dados")});
    QCOMPARE(status, QStringLiteral("1 ficheiro encontrado. 1 cópia não pôde ser lida."));
    QCOMPARE(current_section, 0);
    QCOMPARE(current_file, QStringLiteral("saldos.txt"));
  }

  // The search ignores accents as well as case, and its columns are as wide as what they show.
  void FindFileIgnoresAccentsAndFitsItsColumns() {
    // A name with accents, commas and a year, to test matching without regard to accents or case.
    test::WriteFile(*tmp_ / T("dados/Relatório março de 2026, versão final.odt"), "r");
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    manager_->PageControl1->setCurrentIndex(1);
    struct TCase {
      QString typed;
      QStringList names;
    };
    // Plain text matches part of a name, as "relatorio" shows, and masks with "*" work too.
    // "relatorios" finds nothing, since no name holds it.
    const QList<TCase> cases = {
        {QStringLiteral("relatorio"), {QStringLiteral("Relatório março de 2026, versão final.odt")}},
        {QStringLiteral("RELATÓRIO MARCO"), {QStringLiteral("Relatório março de 2026, versão final.odt")}},
        {QStringLiteral("*versao*.ODT"), {QStringLiteral("Relatório março de 2026, versão final.odt")}},
        {QStringLiteral("sáldos"), {QStringLiteral("saldos.txt")}},
        {QStringLiteral("relatorios"), {}},
    };
    QList<QStringList> found;
    QStringList narrow;
    WhenTopLevelShown<TFormFindFile>([&](TFormFindFile& find) {
      for (const TCase& c : cases) {
        find.EdMask->setText(c.typed);
        find.ButProcurar->click();
        QStringList names;
        for (int i = 0; i < find.ResultList->topLevelItemCount(); ++i)
          names << find.ResultList->topLevelItem(i)->text(0);
        found << names;
        // A column's needed width is the larger of its header hint and the widest row text. Any
        // column narrower than that is recorded, and none may be.
        for (int col = 0; col < find.ResultList->columnCount(); ++col) {
          int needed = find.ResultList->header()->sectionSizeHint(col);
          for (int i = 0; i < find.ResultList->topLevelItemCount(); ++i) {
            needed = std::max(needed, find.ResultList->fontMetrics().horizontalAdvance(
                                          find.ResultList->topLevelItem(i)->text(col)));
          }
          if (find.ResultList->columnWidth(col) < needed)
            narrow << c.typed + ": " + find.ResultList->headerItem()->text(col);
        }
      }
      // Searched again after the cases so that the screenshot shows a result.
      find.EdMask->setText(QStringLiteral("relatorio"));
      find.ButProcurar->click();
      test::SaveScreenshot(find, "find");
      find.reject();
    });
    manager_->ButProcurar->click();
    QCOMPARE(found.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) QVERIFY2(found[i] == cases[i].names, qPrintable(cases[i].typed));
    QCOMPARE(narrow, QStringList());
  }

  // The search tells which backup it reads, and Escape stops it between two catalogues
  // instead of closing the dialog.
  void FindFileShowsProgressAndStopsOnEscape() {
    // The three volumes do not exist, so reading any of them finds nothing. The search is
    // interrupted before the first is done.
    TFormFindFile find;
    const std::vector<std::string> volumes = {*tmp_ / "copias/A.ZPV", *tmp_ / "copias/B.ZPV",
                                              *tmp_ / "copias/C.ZPV"};
    QString progress, status;
    bool open_after = false;
    test::WhenShown(find, [&]() {
      find.EdMask->setText("saldos");
      // Queued with zero delay, so it runs while the search is reading its first volume: the
      // progress text is taken, then Escape is pressed.
      QTimer::singleShot(0, &find, [&]() {
        progress = find.LStatus->text();
        QTest::keyClick(&find, Qt::Key_Escape);
      });
      find.ButProcurar->click();
      status = find.LStatus->text();
      open_after = find.isVisible();
      find.reject();
    });
    // FindIn runs the dialog over the given volumes and returns false here, with no file chosen.
    TFoundFile chosen;
    QVERIFY(!find.FindIn(volumes, chosen));
    // Reading starts at copy 1 of 3, and the status counts 0 of 3 read. The dialog is still open
    // after Escape.
    QCOMPARE(progress, ToQt("A ler a cópia 1 de 3: " + volumes[0]));
    QCOMPARE(status, QStringLiteral("Procura interrompida: 0 de 3 cópias lidas. "
                                    "Nenhum ficheiro encontrado."));
    QVERIFY(open_after);
  }

  // A definition that keeps its last three backups, run three times through the window with
  // saldos.txt changed, then deleted: "saldo 1", "saldo 2", none.
  std::vector<std::string> ThreeRunsWithHistory() {
    // An empty text stands for deleting saldos.txt. Any run that does not end in "Terminado"
    // returns an empty vector, which fails the callers' size checks.
    ListDefinitionKeepingThree();
    for (const char* saldo : {"saldo 1", "saldo 2", ""}) {
      if (*saldo != 0) {
        test::WriteFile(*tmp_ / "dados/saldos.txt", saldo);
      } else {
        DeleteFile(*tmp_ / "dados/saldos.txt");
      }
      if (RunSelected() != QStringLiteral("Terminado")) return {};
    }
    // Only volume names are kept. After sorting, the dated sets "CONTAS-…" come before
    // "CONTAS.ZPV", since '-' sorts before '.'.
    std::vector<std::string> volumes = test::ListDir(*tmp_ / "copias");
    std::erase_if(volumes, [](const std::string& name) { return name.find(".ZPV") == std::string::npos; });
    std::sort(volumes.begin(), volumes.end());
    return volumes;  // the two dated sets, oldest first, then CONTAS.ZPV
  }

  // Ctrl+H on the definitions list opens its versions, newest first; Down and Enter open the
  // one below in the restore window, which says when that backup completed.
  void VersionsWindowListsAndOpensAVersionFromTheKeyboard() {
    const std::vector<std::string> volumes = ThreeRunsWithHistory();
    QCOMPARE(volumes.size(), size_t{3});
    QCOMPARE(volumes[2], std::string("CONTAS.ZPV"));
    // The window must be active with the list focused so that Ctrl+H reaches LMVers' shortcut.
    manager_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(manager_.get()));
    manager_->BackList->setFocus();
    QStringList rows, tips, cut;
    QString caption, opened_date, opened_caption, opened_title;
    bool abrir_default = false;
    WhenTopLevelShown<TFormVersions>([&](TFormVersions& versions) {
      caption = versions.windowTitle();
      for (int i = 0; i < versions.VersionList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = versions.VersionList->topLevelItem(i);
        rows << row->text(1) + " | " + row->text(3);
        tips << row->toolTip(0);
      }
      abrir_default = versions.ButAbrir->isDefault();
      test::SaveScreenshot(versions, "versions");
      cut << test::CutTexts(versions);
      test::WhenShown(*do_restore_, [&]() {
        cut << test::CutTexts(*do_restore_);
        opened_caption = do_restore_->windowTitle();
        opened_date = do_restore_->findChild<QLabel*>("BDate")->text();
        opened_title = do_restore_->findChild<QLabel*>("BTitle")->text();
        do_restore_->reject();
      });
      QTest::keyClick(versions.VersionList, Qt::Key_Down);
      QTest::keyClick(versions.VersionList, Qt::Key_Return);
    });
    // Newest first: the tooltips run volumes[2], [1], [0]. Down then Return opens volumes[1], the
    // middle version, and "Abrir" is the default button.
    QTest::keyClick(manager_->BackList, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(caption, QStringLiteral("Versões de Contabilidade"));
    QCOMPARE(rows, (QStringList{"1 | mais recente, últimas", "2 | últimas", "2 | últimas"}));
    const std::string dir = *tmp_ / "copias/";
    QCOMPARE(tips, (QStringList{ToQt(dir + volumes[2]), ToQt(dir + volumes[1]), ToQt(dir + volumes[0])}));
    QVERIFY(abrir_default);
    QCOMPARE(opened_caption, QStringLiteral("Reposição de seguranças"));
    QCOMPARE(opened_title, QStringLiteral("Contabilidade (V.102)"));
    // The local time at which the version opened completed, as its manifest records it (its
    // dated name says the same unless two runs of one second made it take the next second).
    const TManifestRead manifest = ReadSetManifest(dir + volumes[1]);
    QCOMPARE(int(manifest.state), int(TManifestState::Good));
    QCOMPARE(opened_date, ToQt("Cópia de " + CompletedDateText(manifest.manifest.completed)));
    // CutTexts reports every text shown cut short in the versions and restore windows; none may
    // be.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
  }

  // In the full format each version stores only what changed: the versions window says what it
  // added and which earlier versions it reads the rest from, and the first one is kept for them.
  void VersionsWindowSaysWhatEachVersionAddedAndNeeds() {
    // Inserted right after "[Info]\r\n", whose 8 characters the +8 skips.
    std::string text = test::ReadFile(definition_);
    text.insert(text.find("[Info]\r\n") + 8, "Format=full\r\n");
    test::WriteFile(definition_, text);
    const std::vector<std::string> volumes = ThreeRunsWithHistory();
    QCOMPARE(volumes.size(), size_t{3});
    QStringList sizes, tips;
    WhenTopLevelShown<TFormVersions>([&](TFormVersions& versions) {
      for (int i = 0; i < versions.VersionList->topLevelItemCount(); ++i) {
        sizes << versions.VersionList->topLevelItem(i)->text(2);
        tips << versions.VersionList->topLevelItem(i)->toolTip(2);
      }
      test::SaveScreenshot(versions, "versions-full");
      versions.ButFechar->click();
    });
    // Triggered directly, without the keyboard. The newest row says "novos: " with what it needs
    // in its tooltip; the oldest, kept for the others, does not.
    manager_->LMVers->trigger();
    QCOMPARE(sizes.size(), 3);
    QVERIFY2(sizes[0].startsWith(QStringLiteral("novos: ")), qPrintable(sizes[0]));
    QVERIFY2(tips[0].contains(QStringLiteral("; precisa de: ")), qPrintable(tips[0]));
    QVERIFY2(!sizes[2].startsWith(QStringLiteral("novos: ")), qPrintable(sizes[2]));
  }

  // A versions row that is not a whole archive is shown as such and cannot be opened.
  void VersionsWindowShowsADamagedSetAsIncomplete() {
    ListDefinitionKeepingThree();
    QCOMPARE(RunSelected(), QStringLiteral("Terminado"));
    // Junk under a dated set name, older than the real run, so it is listed after the newest.
    test::WriteFile(*tmp_ / "copias/CONTAS-20200101-000000.ZPV", "lixo, não é uma cópia");
    QStringList rows;
    bool open_on_damaged = true;
    QString info;
    WhenTopLevelShown<TFormVersions>([&](TFormVersions& versions) {
      for (int i = 0; i < versions.VersionList->topLevelItemCount(); ++i)
        rows << versions.VersionList->topLevelItem(i)->text(3);
      info = versions.LInfo->text();
      // Clicking, double-clicking and End must neither open the damaged row nor make it current,
      // and the row must not be enabled.
      QTreeWidgetItem* damaged = versions.VersionList->topLevelItem(1);
      const QRect rect = versions.VersionList->visualItemRect(damaged);
      QTest::mouseClick(versions.VersionList->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(versions.VersionList->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::keyClick(versions.VersionList, Qt::Key_End);
      open_on_damaged = !versions.isVisible() || versions.VersionList->currentItem() == damaged ||
                        damaged->flags().testFlag(Qt::ItemIsEnabled);
      versions.ButFechar->click();
    });
    manager_->LMVers->trigger();
    // One real version plus the junk: the damaged row says why it is incomplete, and the summary
    // counts one of each.
    QCOMPARE(rows, (QStringList{"mais recente, últimas", "incompleto: não é uma cópia"}));
    QVERIFY(!open_on_damaged);
    QCOMPARE(info, QStringLiteral("1 versão que pode ser aberta, 1 incompleta."));
  }

  // Procurar ficheiro searches the earlier versions too: a file deleted before the newest run is
  // found in the two older versions, newest first, each with its version's date.
  void FindFileListsTheVersionsThatHoldTheFileNewestFirst() {
    // The third run deleted saldos.txt, so only the two older versions hold it, listed newest
    // first: volumes[1], then volumes[0].
    const std::vector<std::string> volumes = ThreeRunsWithHistory();
    QCOMPARE(volumes.size(), size_t{3});
    manager_->PageControl1->setCurrentIndex(1);
    QStringList found, dates, cut;
    WhenTopLevelShown<TFormFindFile>([&](TFormFindFile& find) {
      find.EdMask->setText("saldos");
      find.ButProcurar->click();
      cut = test::CutTexts(find);
      for (int i = 0; i < find.ResultList->topLevelItemCount(); ++i) {
        // Column 4 holds the version's file and column 5 its date, which must match kLastRun.
        found << find.ResultList->topLevelItem(i)->text(4);
        dates << find.ResultList->topLevelItem(i)->text(5);
      }
      find.reject();
    });
    manager_->ButProcurar->click();
    const std::string dir = *tmp_ / "copias/";
    QCOMPARE(found, (QStringList{ToQt(dir + volumes[1]), ToQt(dir + volumes[0])}));
    for (const QString& date : dates) QVERIFY2(kLastRun.match(date).hasMatch(), qPrintable(date));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
  }

  // A recent entry whose volume is missing: "Repôr" shows one error naming the file, opens
  // nothing, and keeps the entry.
  void RestoreOfAMissingVolumeShowsTheErrorAndTheFile() {
    test::WriteFile(Settings(), "[RestoreList]\r\nFiles=1\r\n[RestoreFile0]\r\nFilename=" +
                                    *tmp_ / "copias/FALTA.ZPV" + "\r\n");
    manager_->show();
    manager_->RestList->setCurrentRow(0);
    manager_->ButDoRest->click();
    QVERIFY(!do_restore_->isVisible());
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Error);
    QVERIFY(TMessageBox::Asked()[0].text.contains(ToQt(*tmp_ / "copias/FALTA.ZPV")));
    QCOMPARE(manager_->RestList->count(), 1);
  }

  void EditRebuildsTheSelectedEntry() {
    test::WriteFile(Settings(), "[BackupList]\r\nFiles=1\r\nFile0=" + definition_ + "\r\n");
    manager_->show();
    QString caption;
    int answered = 0;
    // The title is changed and the save is confirmed, so the entry is expected to be rebuilt from
    // the saved file and left selected.
    test::WhenShown(*editor_, [&]() {
      caption = editor_->windowTitle();
      editor_->EdTitle->setText(QStringLiteral("Contas novas"));
      AnswerNextBox(QMessageBox::Yes, &answered);
      editor_->close();
    });
    manager_->BitBtn2->click();
    // The editor's caption is "Backup : " followed by the definition's path.
    QCOMPARE(caption, ToQt("Backup : " + definition_));
    QCOMPARE(answered, 1);
    QCOMPARE(SplitEntry(Entry(manager_->BackList, 0))[1], std::string("Contas novas"));
    QVERIFY(manager_->BackList->item(0)->isSelected());
  }

  // Settings may list the same definition twice, and both entries are shown. Nothing is selected,
  // so only "Adicionar" is enabled, and "Executar" stays the menu's default action.
  void PopupMenuAndRemove() {
    test::WriteFile(Settings(), "[BackupList]\r\nFiles=2\r\nSelected=-1\r\nFile0=" + definition_ +
                                    "\r\nFile1=" + definition_ + "\r\n");
    manager_->show();
    QCOMPARE(manager_->BackList->count(), 2);  // the same definition may be listed twice
    manager_->ListMenuPopup();
    QVERIFY(!manager_->LMExec->isEnabled());
    QVERIFY(!manager_->LMEdit->isEnabled());
    QVERIFY(!manager_->LMRem->isEnabled());
    QVERIFY(manager_->LMAdd->isEnabled());
    QCOMPARE(manager_->ListMenu->defaultAction(), manager_->LMExec);

    // With nothing selected the buttons cannot be used either.
    QVERIFY(!manager_->BitBtn1->isEnabled());
    QVERIFY(!manager_->BitBtn2->isEnabled());

    manager_->BackList->setCurrentRow(1);
    manager_->ListMenuPopup();
    QVERIFY(manager_->LMExec->isEnabled());
    QVERIFY(manager_->LMEdit->isEnabled());
    QVERIFY(manager_->LMRem->isEnabled());
    QVERIFY(manager_->BitBtn1->isEnabled());
    QVERIFY(manager_->BitBtn2->isEnabled());
    // Removing takes only the list entry: the definition file stays on disk. With nothing selected
    // afterwards, the buttons are disabled again, and the close saves one entry with Selected=-1.
    manager_->LMRem->trigger();
    QCOMPARE(manager_->BackList->count(), 1);
    QVERIFY(manager_->BackList->selectedItems().isEmpty());
    QVERIFY(!manager_->BitBtn1->isEnabled());
    QVERIFY(!manager_->BitBtn2->isEnabled());
    QVERIFY(test::Exists(definition_));
    manager_->close();
    QCOMPARE(Value("BackupList", "Files"), std::string("1"));
    QCOMPARE(Value("BackupList", "Selected"), std::string("-1"));
  }

  // A definition whose file is gone stays listed, marked; Executar and Editar say so and offer
  // to take the entry out of the list.
  void DefinitionFileThatIsGoneIsSaidAndCanBeRemoved() {
    // The second entry names a definition file that does not exist. It is shown by its file name,
    // marked as missing.
    const std::string gone = *tmp_ / "defs/FOTOS.ZDF";
    test::WriteFile(Settings(), "[BackupList]\r\nFiles=2\r\nSelected=1\r\nFile0=" + definition_ +
                                    "\r\nFile1=" + gone + "\r\n");
    manager_->show();
    QCOMPARE(manager_->BackList->count(), 2);
    QCOMPARE(SplitEntry(Entry(manager_->BackList, 1))[1], std::string("FOTOS.ZDF (ficheiro em falta)"));
    QVERIFY(!test::SaveScreenshot(*manager_, "main-missing-file").isEmpty());
    const QString said = ToQt(T("O ficheiro de definição ") + gone +
                              T(" já não existe.\nQuer retirá-lo da lista ?"));
    struct TCase {
      QPushButton* button;
      QMessageBox::StandardButton answer;
      int entries_after;
    };
    // Não leaves both entries after "Executar" and "Editar". Sim on "Editar" removes the entry.
    // Each time there is one question with Sim and Não, and no window opens.
    const TCase cases[] = {{manager_->BitBtn1, QMessageBox::No, 2},
                           {manager_->BitBtn2, QMessageBox::No, 2},
                           {manager_->BitBtn2, QMessageBox::Yes, 1}};
    for (const TCase& c : cases) {
      TMessageBox::ClearAsked();
      manager_->BackList->setCurrentRow(1);
      TMessageBox::SetNextAnswer(c.answer);
      c.button->click();
      QCOMPARE(TMessageBox::Asked().size(), size_t(1));
      QCOMPARE(TMessageBox::Asked()[0].text, said);
      QCOMPARE(TMessageBox::Asked()[0].buttons,
               (std::vector<TMessageBox::TButton>{QMessageBox::Yes, QMessageBox::No}));
      QCOMPARE(manager_->BackList->count(), c.entries_after);
    }
    QCOMPARE(EntryFileName(Entry(manager_->BackList, 0)), definition_);
    QVERIFY(!do_backup_->isVisible() && !editor_->isVisible());
    manager_->close();
    QCOMPARE(Value("BackupList", "Files"), std::string("1"));
  }

  // The entry that has the keyboard is drawn with a frame that the others do not have.
  void EntryWithTheFocusIsMarked() {
    test::WriteFile(Settings(), "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" + definition_ + "\r\n");
    manager_->show();
    QListWidget* list = manager_->BackList;
    // Paints entry 0 through the list's delegate into a 409×66 image with the given state flags,
    // so that images can be compared pixel for pixel.
    auto render = [list](bool focus, bool selected) {
      QStyleOptionViewItem option;
      option.initFrom(list);
      option.rect = QRect(0, 0, 409, 66);
      option.state = QStyle::State_Enabled;
      if (focus) option.state |= QStyle::State_HasFocus;
      if (selected) option.state |= QStyle::State_Selected;
      QImage image(409, 66, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      list->itemDelegate()->paint(&painter, option, list->model()->index(0, 0));
      return image;
    };
    for (bool selected : {false, true}) QVERIFY(render(true, selected) != render(false, selected));
  }

  // A selected entry carries the highlight colour in its image place, with or without the focus
  // and whatever the inactive colours are; an entry not selected does not.
  void SelectedEntryShowsTheHighlightWithoutFocus() {
    test::WriteFile(Settings(), "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" + definition_ + "\r\n");
    manager_->show();
    QListWidget* list = manager_->BackList;
    QPalette palette = list->palette();
    // The inactive highlight is set to the button colour, so an unfocused selected entry shows the
    // highlight only if the delegate does not take it from the inactive group.
    const QColor highlight(0, 0, 128);
    palette.setColor(QPalette::Active, QPalette::Highlight, highlight);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Button));
    const struct {
      bool focus, selected, marked;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (const auto& c : cases) {
      QStyleOptionViewItem option;
      option.initFrom(list);
      option.palette = palette;
      option.palette.setCurrentColorGroup(c.focus ? QPalette::Active : QPalette::Inactive);
      option.rect = QRect(0, 0, 409, 66);
      option.state = QStyle::State_Enabled;
      if (c.focus) option.state |= QStyle::State_HasFocus | QStyle::State_Active;
      if (c.selected) option.state |= QStyle::State_Selected;
      QImage image(409, 66, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      list->itemDelegate()->paint(&painter, option, list->model()->index(0, 0));
      painter.end();
      // (10, 33) lies in the image place at mid-height of the 66-pixel entry.
      QCOMPARE(QColor(image.pixel(10, 33)) == highlight, c.marked);
    }
  }

  void Screenshots() {
    // A second definition with a LastDate, so that both entries show real texts in the
    // screenshots.
    test::WriteFile(*tmp_ / "defs/FOTOS.ZDF",
                    "[Info]\r\nTitle=Fotografias\r\nAuthor=Ana Lopes\r\nDate=37622\r\n"
                    "Notes=" +
                        Utf8ToCp1252("Álbuns de família, todos os anos") + "\r\nLastDate=37629.75\r\n");
    // Recent entry 0 carries its own title, author, notes and date in the settings. Entry 1 has
    // only its file name.
    std::string text =
        "[BackupList]\r\nFiles=2\r\nSelected=1\r\nFile0=" + definition_ +
        "\r\nFile1=" + *tmp_ / "defs/FOTOS.ZDF" +
        "\r\n[RestoreList]\r\nFiles=2\r\n[RestoreFile0]\r\nFilename=" + *tmp_ / "copias/FOTOS.ZPV" +
        "\r\nTitle=Fotografias\r\nAuthor=Ana Lopes\r\nNotes=" +
        Utf8ToCp1252("Álbuns de família, todos os anos") +
        "\r\nLastdate=Qua, 08/Jan/2003, 18:00:00\r\n[RestoreFile1]\r\nFilename=" +
        *tmp_ / "copias/CONTAS.ZPV" + "\r\n";
    test::WriteFile(Settings(), text);
    manager_->show();
    QVERIFY(!test::SaveScreenshot(*manager_, "main-definitions").isEmpty());
    manager_->PageControl1->setCurrentIndex(1);
    manager_->RestList->setCurrentRow(0);
    QVERIFY(!test::SaveScreenshot(*manager_, "main-recent").isEmpty());
  }

 private:
  // The definition, made to keep its last three backups, added to the window's list and selected.
  void ListDefinitionKeepingThree() {
    std::string text = test::ReadFile(definition_);
    // Inserted right after "[Info]\r\n" (8 characters), like the Format key elsewhere.
    text.insert(text.find("[Info]\r\n") + 8, "KeepLast=3\r\n");
    test::WriteFile(definition_, text);
    manager_->show();
    AddThroughDialog(definition_);
    manager_->BackList->setCurrentRow(0);
  }

  std::string Settings() const { return SettingsFileIn(settings_dir_); }

  // Runs action on the first visible top-level W once one is up (a dialog made on the stack).
  template <class W>
  static void WhenTopLevelShown(std::function<void(W&)> action, int tries = 0) {
    // Polls the top-level windows every 10 ms, up to 500 times, through a timer chain that passes
    // tries + 1. After about 5 s it gives up silently, leaving whatever the action would have
    // filled empty for the assertions to catch.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
        action(*found);
        return;
      }
    }
    if (tries < 500)
      QTimer::singleShot(10, [action, tries]() { WhenTopLevelShown<W>(action, tries + 1); });
  }

  std::string Value(const std::string& group, const std::string& key) const {
    // A fresh reader each time, so it sees what the last close wrote. Missing keys read as
    // "<missing>".
    return TIniFile(Settings()).ReadString(group, key, "<missing>");
  }

  static std::string Entry(QListWidget* list, int row) {
    // Entries are raw bytes under Qt::UserRole + 1, and the copy keeps their size. Their fields
    // are separated by '\r'.
    const QByteArray bytes = list->item(row)->data(Qt::UserRole + 1).toByteArray();
    return std::string(bytes.constData(), bytes.size());
  }

  static QString LastField(QListWidget* list, int row) {
    // The last field: the date of the last run, or "nunca..." for a definition never run.
    return ToQt(SplitEntry(Entry(list, row)).back());
  }

  // "Adicionar definição" with the file chosen in OpenDialog1.
  void AddThroughDialog(const std::string& file, bool any_file = false) {
    test::WhenShown(*manager_->OpenDialog1, [&]() {
      // The second name filter lets files other than definitions be chosen.
      if (any_file)
        manager_->OpenDialog1->selectNameFilter(manager_->OpenDialog1->nameFilters()[1]);
      // The dialog keeps its last choice in its name box; start from an empty one.
      manager_->OpenDialog1->findChild<QLineEdit*>("fileNameEdit")->clear();
      manager_->OpenDialog1->selectFile(ToQt(file));
      QMetaObject::invokeMethod(manager_->OpenDialog1, "accept");
    });
    // The dialog runs modally inside the trigger, so the handler above must be set before it.
    manager_->LMAdd->trigger();
  }

  // "&Executar" on the selected definition: runs the backup window to its end and leaves it.
  QString RunSelected(bool double_click = false) {
    QString stage;
    test::WhenShown(*do_backup_, [&]() {
      // The run completes inside the click, so ProgDesc holds its final stage before ButSair
      // closes the window.
      do_backup_->findChild<QPushButton*>("ButGo")->click();
      stage = do_backup_->findChild<QLabel*>("ProgDesc")->text();
      do_backup_->findChild<QPushButton*>("ButSair")->click();
    });
    if (double_click) {
      // The double-click path needs a current item, so the callers set the current row first.
      const QRect rect = manager_->BackList->visualItemRect(manager_->BackList->currentItem());
      // A double click is a click followed by a second press that the system reports as double.
      QTest::mouseClick(manager_->BackList->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(manager_->BackList->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
      manager_->BitBtn1->click();
    }
    return stage;
  }

  std::string start_dir_;
  std::unique_ptr<test::TTempDir> tmp_;
  std::string settings_dir_;
  std::string definition_;
  std::unique_ptr<TFormBackupManager> manager_;
  std::unique_ptr<TFormBackupBrowser> browser_;
  std::unique_ptr<TFormSelDir> picker_;
  std::unique_ptr<TFormDoBackup> do_backup_;
  std::unique_ptr<TFormDoRestore> do_restore_;
  std::unique_ptr<TFormEditarBackups> editor_;
};

// QTEST_MAIN makes the QApplication that the widgets, timers and modal boxes need, then runs every
// private slot as a test.
QTEST_MAIN(TestBackGest)
#include "BackGest_test.moc"
