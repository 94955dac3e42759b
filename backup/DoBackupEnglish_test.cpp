// The backup window in English: its own texts, the run's stages and the note of a cancelled run
// come from the English catalogue, and a cancelled run is still told apart from one that ended.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

#include "backup/DoBackup.h"
#include "manager/Language.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "translations/Catalogue.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

class TestDoBackupEnglish : public QObject {
  Q_OBJECT

 private slots:
  // Every test in this class fails if the English catalogue cannot be installed.
  void initTestCase() { QVERIFY(InstallCatalogue(TLanguage::English)); }
  void init() {
    // Scripted boxes record their texts and take their answers from SetNextAnswer instead of
    // waiting for a user.
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    // Enough to read that a click on Cancelar comes while the first file is being stored.
    test::WriteFile(*tmp_ / "src/um.txt", std::string(400000, 'u'));
    test::WriteFile(*tmp_ / "src/dois.txt", std::string(300000, 'd'));
    definition_ = *tmp_ / "contas.zdf";
    // One section over src with Recurse=0, written to dest under the temporary directory.
    test::WriteFile(definition_, "[Info]\r\nTitle=Contabilidade\r\nAuthor=Secretaria\r\nLabel=CONTAS\r\n"
                                 "Destination=" + (*tmp_ / "dest") +
                                     "\r\nSections=1\r\nOptions=6\r\n[Section1]\r\nPath=" +
                                     (*tmp_ / "src") +
                                     "\r\nInclude=*.*\r\nExclude=\r\nRecurse=0\r\n");
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  void TextsAndStagesAreEnglish() {
    TFormDoBackup form;
    // Before Execute, the title is the constructor's translated one, without a file name.
    QCOMPARE(form.windowTitle(), QStringLiteral("Run Backup"));
    std::string name = definition_;
    QString caption, go, go_during, leave, format, stage, group, group_during;
    test::WhenShown(form, [&]() {
      caption = form.windowTitle();
      go = Button(form, "ButGo")->text();
      leave = Button(form, "ButSair")->text();
      format = form.findChild<QCheckBox*>("FormatDisq")->text();
      // Fires while the run started by the click below is under way, so it captures the texts
      // shown during a run.
      QTimer::singleShot(0, [&]() {
        go_during = Button(form, "ButGo")->text();
        group_during = form.findChild<QGroupBox*>("GroupProg")->title();
      });
      Button(form, "ButGo")->click();
      stage = form.findChild<QLabel*>("ProgDesc")->text();
      group = form.findChild<QGroupBox*>("GroupProg")->title();
      Button(form, "ButSair")->click();
    });
    // A run that reached its end makes Execute return true.
    QVERIFY(form.Execute(name));
    QCOMPARE(caption, QString::fromStdString("Run backup : " + definition_));
    QCOMPARE(go, QStringLiteral("&Run"));
    QCOMPARE(leave, QStringLiteral("E&xit"));
    QCOMPARE(format, QStringLiteral("Format diskettes"));
    QCOMPARE(go_during, QStringLiteral("&Cancel"));
    QCOMPARE(group_during, QStringLiteral("Running backup"));
    QCOMPARE(stage, QStringLiteral("Finished"));
    QCOMPARE(group, QStringLiteral("Idle..."));
  }

  // The window knows a cancelled run by its stage, whatever the language: the bar then says that
  // no backup was made.
  void CancelledRunIsToldInEnglish() {
    TFormDoBackup form;
    std::string name = definition_;
    QString stage, bar_tip;
    // Sim to the interrupt question asked by the second click.
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    test::WhenShown(form, [&]() {
      // During the run ButGo reads Cancel, so this click asks the question answered above.
      QTimer::singleShot(0, [&]() { Button(form, "ButGo")->click(); });
      Button(form, "ButGo")->click();
      stage = form.findChild<QLabel*>("ProgDesc")->text();
      QTextDocument tip;
      // The tooltip is rich text; QTextDocument gives it back as the lines a user reads.
      tip.setHtml(form.findChild<QProgressBar*>("PTotal")->toolTip());
      bar_tip = tip.toPlainText();
      Button(form, "ButSair")->click();
    });
    // A cancelled run makes Execute return false.
    QVERIFY(!form.Execute(name));
    QCOMPARE(stage, QStringLiteral("Cancelled"));
    QVERIFY2(bar_tip.endsWith(QStringLiteral("%  \u2013  Cancelled \u2014 no backup was made.")),
             qPrintable(bar_tip));
  }

 private:
  static QPushButton* Button(QWidget& form, const char* name) {
    auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
    // A missing button aborts the whole test run rather than dereferencing null.
    if (!button) qFatal("no button %s", name);
    return button;
  }

  std::unique_ptr<test::TTempDir> tmp_;
  std::string definition_;
};

QTEST_MAIN(TestDoBackupEnglish)
#include "DoBackupEnglish_test.moc"
