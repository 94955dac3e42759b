// The restore window in English, with the program's own catalogue: its captions, its question and
// the stages of a run, the final one among them, which the engine gives as it is.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "backup/TBackupEngine.h"
#include "editors/fSeldir.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "translations/Catalogue.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// A backup view that shows nothing and answers every question with yes.
class TSilentBackupView : public TBackupView {
 public:
  void SetRunning(bool) override {}
  void SetGroupText(const std::string&) override {}
  void SetStage(const std::string&) override {}
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  void ShowDefinition(const TMyBackup&) override {}
  // Details are shown, no formatting is wanted, and each diskette prompt and cancel confirmation
  // is answered true, so the backup in init runs to its end.
  bool DetailsShown() override { return true; }
  bool FormatWanted() override { return false; }
  bool AskDiskette(const std::string&) override { return true; }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string&) override {}
  void ProcessEvents() override {}
};

// Looks the child up by object name as a QLabel first, then as a QPushButton. qFatal ends the test
// run when neither exists, so the empty return only satisfies the compiler.
QString Text(QWidget& form, const char* name) {
  if (auto* label = form.findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
  if (auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name))) return button->text();
  qFatal("no control %s", name);
  return QString();
}

}  // namespace

class TestRestoreWindowLanguage : public QObject {
  Q_OBJECT

 private slots:
  // The English catalogue is installed once for the whole class, before any init, so every caption
  // compared below is its translation.
  void initTestCase() { QVERIFY(InstallCatalogue(TLanguage::English)); }

  // Each test gets a fresh directory with two source files and a definition whose one section is
  // src, not recursive. The real backup run here writes the archive that each test then opens as
  // dest/CONTAS.ZPV.
  void init() {
    // Message boxes go scripted and their record is cleared, so the question a test reads is the
    // front of Asked().
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    test::WriteFile(*tmp_ / "src/um.txt", "um");
    test::WriteFile(*tmp_ / "src/dois.txt", "dois");
    test::WriteFile(*tmp_ / "contas.zdf",
                    "[Info]\r\nTitle=Contas\r\nAuthor=Secretaria\r\nLabel=CONTAS\r\nDestination=" +
                        (*tmp_ / "dest") + "\r\nSections=1\r\nOptions=6\r\n[Section1]\r\nPath=" +
                        (*tmp_ / "src") + "\r\nInclude=*.*\r\nRecurse=0\r\n");
    TSilentBackupView view;
    TBackupEngine engine(view);
    QVERIFY(engine.Open(*tmp_ / "contas.zdf"));
    engine.PrepareList();
    engine.Run();
    QVERIFY(engine.Completed());
  }
  // Scripted mode ends and the directory is dropped after every test, taking the backup with it.
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // Each mode's caption, button and question, and the stages before and after the run.
  void ARunIsSaidInEnglish_data() {
    // The mode is stored as an int column and cast back to TRestoreMode when opened.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::newRow("restore") << static_cast<int>(rmRestore) << "Restore backup"
                             << "Do you really want to restore?";
    QTest::newRow("compare") << static_cast<int>(rmVerify) << "Verify Backup"
                             << "Compare each file of the backup with the one on disk? Nothing "
                                "will be written.";
  }
  // The callback runs while OpenBackup shows the form. It reads the idle texts, clicks Go, reads
  // the texts after the run, then clicks ButSair so the form closes. The checks come afterwards
  // and work on the captured values.
  void ARunIsSaidInEnglish() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString shown_caption, idle, go, stage, group, go_after;
    // The Yes must be queued before the click on ButGo raises the question, or the run would not
    // start.
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    test::WhenShown(form, [&]() {
      shown_caption = form.windowTitle();
      idle = Text(form, "ProgDesc");
      go = Text(form, "ButGo");
      form.findChild<QPushButton*>("ButGo")->click();
      stage = Text(form, "ProgDesc");
      group = form.findChild<QGroupBox*>("GroupProg")->title();
      go_after = Text(form, "ButGo");
      form.findChild<QPushButton*>("ButSair")->click();
    });
    form.OpenBackup(*tmp_ / "dest/CONTAS.ZPV", static_cast<TRestoreMode>(mode));
    QCOMPARE(shown_caption, caption);
    QCOMPARE(idle, QStringLiteral("Idle"));
    QCOMPARE(go, QStringLiteral("R&un"));
    QVERIFY(!TMessageBox::Asked().empty());
    QCOMPARE(TMessageBox::Asked().front().text, question);
    QCOMPARE(stage, QStringLiteral("Finished"));
    QCOMPARE(group, QStringLiteral("Idle..."));
    QCOMPARE(go_after, QStringLiteral("R&un"));
  }

 private:
  // Held by pointer so that init can create it and cleanup destroy it for each test.
  std::unique_ptr<test::TTempDir> tmp_;
};

// The class is defined in this .cpp, so the moc output included below supplies its Q_OBJECT code.
QTEST_MAIN(TestRestoreWindowLanguage)
#include "RestoreWindowLanguage_test.moc"
