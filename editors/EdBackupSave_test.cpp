// The definition editor's "Gravar" (the button and Ctrl+S): the definition is written while the
// window stays open, closing afterwards asks only about later changes, and a save that fails
// keeps the window and its changes.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "editors/EdBackup.h"
#include "platform/IniFile.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

using namespace salvor;

namespace {

// Answers the closing question (a plain QMessageBox) with a button and counts the boxes seen,
// until stopped.
struct TQuestionWatch {
  QMessageBox::StandardButton answer = QMessageBox::Yes;
  int seen = 0;
  QString text;
  bool stop = false;
};

void PollQuestion(std::shared_ptr<TQuestionWatch> watch) {
  if (watch->stop) return;
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      box && box->isVisible()) {
    ++watch->seen;
    watch->text = box->text();
    box->button(watch->answer)->click();
  }
  QTimer::singleShot(10, [watch]() { PollQuestion(watch); });
}

std::shared_ptr<TQuestionWatch> WatchQuestions(QMessageBox::StandardButton answer) {
  auto watch = std::make_shared<TQuestionWatch>();
  watch->answer = answer;
  QTimer::singleShot(0, [watch]() { PollQuestion(watch); });
  return watch;
}

const QRegularExpression kSavedLine(QStringLiteral("^Gravada às [0-2][0-9]:[0-5][0-9]$"));

}  // namespace

class TestEdBackupSave : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallPortugueseNames(); }

  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    test::WriteFile(*tmp_ / "dados/um.doc", "1");
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  void GravarSavesAndTheWindowStaysOpen_data() {
    QTest::addColumn<QString>("how");    // "button" or "Ctrl+S"
    QTest::addColumn<QString>("later");  // typed into the title after saving
    QTest::addColumn<int>("questions");  // closing questions
    QTest::addColumn<QString>("title");  // the title on disk at the end
    QTest::newRow("button, closed unchanged") << "button"
                                              << "" << 0 << "ContasX";
    QTest::newRow("Ctrl+S, closed unchanged") << "Ctrl+S"
                                              << "" << 0 << "ContasX";
    QTest::newRow("button, changed again") << "button"
                                           << "Y" << 1 << "ContasXY";
    QTest::newRow("Ctrl+S, changed again") << "Ctrl+S"
                                           << "Y" << 1 << "ContasXY";
  }
  void GravarSavesAndTheWindowStaysOpen() {
    QFETCH(QString, how);
    QFETCH(QString, later);
    QFETCH(int, questions);
    QFETCH(QString, title);
    const std::string file = Definition();
    TFormEditarBackups editor;
    bool open = false;
    QString caption, saved_line;
    std::string title_on_disk;
    std::vector<std::string> beside;
    std::shared_ptr<TQuestionWatch> watch;
    test::WhenShown(editor, [&]() {
      QTest::keyClicks(editor.EdTitle, "X");
      if (how == "button") {
        editor.ButGravar->click();
      } else {
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(editor.EdTitle, Qt::Key_S, Qt::ControlModifier);
      }
      open = editor.isVisible();
      caption = editor.windowTitle();
      saved_line = editor.LGravada->text();
      title_on_disk = TIniFile(file).ReadString("Info", "Title", "");
      beside = test::ListDir(tmp_->Path());
      if (QTest::currentDataTag() == QLatin1String("button, closed unchanged"))
        test::SaveScreenshot(editor, "editor-save");
      QTest::keyClicks(editor.EdTitle, later);
      watch = WatchQuestions(QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition(file);
    if (watch) watch->stop = true;
    QVERIFY(open);
    QCOMPARE(title_on_disk, std::string("ContasX"));
    QCOMPARE(caption, ToQt("Backup : " + file));  // no longer marked as changed
    QVERIFY2(kSavedLine.match(saved_line).hasMatch(), qPrintable(saved_line));
    // Written in place of the file: no temporary file left beside it.
    QCOMPARE(beside, (std::vector<std::string>{"D1.ZDF", "dados"}));
    QVERIFY(watch);
    QCOMPARE(watch->seen, questions);
    if (questions > 0)
      QCOMPARE(watch->text, QString::fromUtf8("Esta definição foi alterada. Quer gravar ?"));
    QVERIFY(!editor.isVisible());
    QCOMPARE(QString::fromStdString(TIniFile(file).ReadString("Info", "Title", "")), title);
    QCOMPARE(editor.SavedFile(), file);
    QVERIFY(TMessageBox::Asked().empty());
  }

  // A file that cannot be written: the error is shown, the window stays open with the change
  // still marked; once the file can be written, Gravar takes the same change.
  void FailedGravarShowsTheErrorAndKeepsTheChanges() {
    const std::string file = Definition();
    const QString name = ToQt(file);
    const auto writable = QFile::permissions(name);
    QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    TFormEditarBackups editor;
    bool open = false;
    QString caption, typed, saved_line, saved_line_after;
    std::string title_on_disk;
    std::vector<TMessageBox::TRecord> asked;
    std::shared_ptr<TQuestionWatch> watch;
    test::WhenShown(editor, [&]() {
      QTest::keyClicks(editor.EdTitle, "X");
      editor.ButGravar->click();
      open = editor.isVisible();
      caption = editor.windowTitle();
      typed = editor.EdTitle->text();
      saved_line = editor.LGravada->text();
      title_on_disk = TIniFile(file).ReadString("Info", "Title", "");
      asked = TMessageBox::Asked();
      QFile::setPermissions(name, writable);
      editor.ButGravar->click();
      saved_line_after = editor.LGravada->text();
      watch = WatchQuestions(QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    if (watch) watch->stop = true;
    QFile::setPermissions(name, writable);
    QVERIFY(open);
    QCOMPARE(asked.size(), size_t(1));
    QVERIFY(asked[0].kind == TBoxKind::Error);
    QVERIFY2(asked[0].text.contains(name), qPrintable(asked[0].text));
    QCOMPARE(caption, ToQt("Backup : " + file + " [alterado]"));
    QCOMPARE(typed, QStringLiteral("ContasX"));
    QCOMPARE(saved_line, QString());
    QCOMPARE(title_on_disk, std::string("Contas"));
    QVERIFY2(kSavedLine.match(saved_line_after).hasMatch(), qPrintable(saved_line_after));
    QVERIFY(watch);
    QCOMPARE(watch->seen, 0);
    QCOMPARE(TIniFile(file).ReadString("Info", "Title", ""), std::string("ContasX"));
  }

  // A typed value that cannot be taken (an impossible date) is named before saving: No saves
  // nothing, Yes saves the rest and the date stays as it was.
  void GravarWithAValueThatCannotBeTakenAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");  // on disk after Gravar
    QTest::addColumn<bool>("saved");     // the saved line shown
    QTest::newRow("No") << int(QMessageBox::No) << "Contas" << false;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "ContasX" << true;
  }
  void GravarWithAValueThatCannotBeTakenAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(bool, saved);
    const std::string file = Definition();
    TFormEditarBackups editor;
    QString saved_line;
    std::string title_on_disk, date_on_disk;
    std::vector<TMessageBox::TRecord> asked;
    std::shared_ptr<TQuestionWatch> watch;
    test::WhenShown(editor, [&]() {
      QTest::keyClicks(editor.EdTitle, "X");
      editor.EdDate->selectAll();
      QTest::keyClicks(editor.EdDate, "31/02/2025");
      TMessageBox::SetNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
      editor.ButGravar->click();
      asked = TMessageBox::Asked();
      saved_line = editor.LGravada->text();
      title_on_disk = TIniFile(file).ReadString("Info", "Title", "");
      date_on_disk = TIniFile(file).ReadString("Info", "Date", "");
      watch = WatchQuestions(QMessageBox::No);
      editor.close();  // "Quer fechar mesmo assim" takes its default, Yes
    });
    editor.EditDefinition(file);
    if (watch) watch->stop = true;
    QVERIFY(!asked.empty());
    QVERIFY2(asked[0].text.startsWith(QString::fromUtf8("Data impossível: 31/02/2025")) &&
                 asked[0].text.contains(QString::fromUtf8("Quer gravar o resto")),
             qPrintable(asked[0].text));
    QCOMPARE(QString::fromStdString(title_on_disk), title);
    QCOMPARE(date_on_disk, std::string("37622"));
    QCOMPARE(kSavedLine.match(saved_line).hasMatch(), saved);
  }

  // A new definition without a file: Gravar asks for its name once, writes it there and the
  // window goes on with that file.
  void GravarOfANewDefinitionAsksForItsName() {
    const std::string file = *tmp_ / "NOVA.ZDF";
    TFormEditarBackups editor;
    QString caption;
    bool open = false;
    test::WhenShown(editor, [&]() {
      QTest::keyClicks(editor.EdNotes, "n");
      test::WhenShown(*editor.SaveDial, [&]() {
        editor.SaveDial->selectFile(ToQt(file));
        QMetaObject::invokeMethod(editor.SaveDial, "accept");
      });
      editor.ButGravar->click();
      open = editor.isVisible();
      caption = editor.windowTitle();
      editor.close();
    });
    test::WhenShown(*editor.OpenDial, [&]() { editor.OpenDial->reject(); });
    editor.EditDefinition("");
    QVERIFY(open);
    QCOMPARE(caption, ToQt("Backup : " + file));
    QCOMPARE(editor.SavedFile(), file);
    QCOMPARE(TIniFile(file).ReadString("Info", "Notes", ""), std::string("n"));
  }

 private:
  // A definition of one section over the "dados" directory.
  std::string Definition() {
    const std::string file = *tmp_ / "D1.ZDF";
    test::WriteFile(file,
                    "[Info]\r\nTitle=Contas\r\nAuthor=Secretaria\r\nDate=37622\r\n"
                    "Label=CONTAS\r\nDestination=" +
                        *tmp_ / "copias" + "\r\nSections=1\r\n[Section1]\r\nPath=" +
                        *tmp_ / "dados" + "\r\nInclude=*.doc\r\nExclude=\r\nRecurse=0\r\n");
    return file;
  }

  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestEdBackupSave)
#include "EdBackupSave_test.moc"
