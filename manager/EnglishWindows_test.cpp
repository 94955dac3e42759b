// The windows in English: every text a window shows changes when the English catalogue is
// installed, so a text left out of the translation system (still Portuguese) is named here. The
// layout and access-key tests run a second time in English (their *_en runs).
#include <stdlib.h>

#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "manager/Language.h"
#include "manager/SettingsLocation.h"
#include "routines/Wrotinas.h"
#include "schedule/TScheduler.h"
#include "tests/support/EveryWindow.h"
#include "tests/support/ListedDefinition.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "translations/Catalogue.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// Texts that read the same in both languages: names, numbers, key names, units.
bool SameInBothLanguages(const QString& text) {
  static const QRegularExpression kNoWords(QStringLiteral("^[^A-Za-zÀ-ÿ]*$"));
  static const QStringList kSame = {
      QStringLiteral("Salvor"), QStringLiteral("OK"), QStringLiteral("Total"),
      QStringLiteral("zstd"), QStringLiteral("Qt"), QStringLiteral("&OK"),
      QStringLiteral("Volumes:"), QStringLiteral("kbytes"), QStringLiteral("Diskettes"),
      QStringLiteral("Vol"),
      // Each language is named in itself.
      QStringLiteral("&Português"), QStringLiteral("&English"),
  };
  // The program's name and version; masks of file names.
  if (text.startsWith(QStringLiteral("Salvor "))) return true;
  if (text.contains('*') && !text.contains(' ')) return true;
  return kNoWords.match(text).hasMatch() || kSame.contains(text);
}

// The texts of every window, in the order they were made, each prefixed by its window's name.
QStringList TextsOfEveryWindow() {
  test::TEveryWindow every;
  QStringList texts;
  for (QWidget* window : every.All()) {
    for (const QString& text : test::ShownTexts(*window)) {
      texts << window->objectName() + "\t" + text;
    }
  }
  return texts;
}

}  // namespace

class TestEnglishWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    TMessageBox::SetScripted(true);
    tmp_ = std::make_unique<test::TTempDir>();
    setenv(kSettingsDirVariable, (*tmp_ / "conf").c_str(), 1);
  }
  void cleanup() {
    unsetenv(kSettingsDirVariable);
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // The Portuguese windows, then the same windows in English.
  void EveryTextChangesInEnglish() {
    InstallPortugueseNames();
    const QStringList portuguese = TextsOfEveryWindow();
    QVERIFY(InstallCatalogue(TLanguage::English));
    QCOMPARE(LanguageInUse(), TLanguage::English);
    const QStringList english = TextsOfEveryWindow();
    QCOMPARE(english.size(), portuguese.size());
    QStringList untranslated;
    for (int i = 0; i < portuguese.size(); ++i) {
      if (portuguese[i] == english[i] && !SameInBothLanguages(english[i].section('\t', 1))) {
        untranslated << english[i];
      }
    }
    untranslated.removeDuplicates();
    for (const QString& text : untranslated) qWarning("still Portuguese: %s", qPrintable(text));
    QCOMPARE(untranslated.size(), 0);
  }

  // The main window (its definition scheduled while cron is stopped), the editor, the schedules
  // window and the help, in English, as docs/screenshots shows them.
  void Screenshots() {
    QVERIFY(InstallCatalogue(TLanguage::English));
    test::TScheduleSandbox box({.crontab = true, .cron_running = false});
    const std::string definition = test::WriteListedDefinition(*tmp_);
    InstallSchedule({definition, "CONTAS", {TScheduleKind::Daily, 1, 1, 21, 30},
                     "/usr/bin/salvor-cli"});
    TFormBackupManager manager;
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    QVERIFY(!test::SaveScreenshot(manager, "en-main").isEmpty());
    TFormSchedules schedules;
    schedules.ButActualizarClick();
    schedules.show();
    QVERIFY(QTest::qWaitForWindowExposed(&schedules));
    QVERIFY(!test::SaveScreenshot(schedules, "en-schedules").isEmpty());
    TFormEditarBackups editor;
    QString shot;
    test::WhenShown(editor, [&]() {
      shot = test::SaveScreenshot(editor, "en-editor");
      editor.reject();
    });
    editor.EditDefinition(definition);
    QVERIFY(!shot.isEmpty());
    THelpWindow help;
    help.ShowTopic(QStringLiteral("formatos"));
    QVERIFY(help.HelpText->toPlainText().contains(QStringLiteral("Formats: Compatible and Complete")));
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QVERIFY(!test::SaveScreenshot(help, "en-help").isEmpty());
    manager.close();
  }

 private:
  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestEnglishWindows)
#include "EnglishWindows_test.moc"
