// Every window at the size it opens with: no label, button, box title or column header shows its
// text cut off, with a definition listed and loaded (its long title, paths and lines) as well as
// empty.
#include <stdlib.h>

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "editors/EdBackup.h"
#include "manager/BackGest.h"
#include "manager/Language.h"
#include "manager/SettingsLocation.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "tests/support/CutTexts.h"
#include "tests/support/EveryWindow.h"
#include "tests/support/ListedDefinition.h"
#include "tests/support/TestSupport.h"
#include "translations/Catalogue.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// What a shown window cuts, on each page of its tab widgets, each line naming the window.
QStringList CutOnEveryPage(QWidget& window, const QString& name) {
  QStringList cut;
  auto look = [&](const QString& where) {
    QCoreApplication::processEvents();
    for (const QString& line : test::CutTexts(window)) cut << name + where + " / " + line;
  };
  look(QString());
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (i == current) continue;
      tabs->setCurrentIndex(i);
      look(" / " + tabs->tabText(i));
    }
    tabs->setCurrentIndex(current);
  }
  cut.removeDuplicates();
  return cut;
}

// Shows window at its own size and returns what it cuts.
QStringList CutIn(QWidget& window) {
  window.show();
  QStringList cut = CutOnEveryPage(window, window.objectName());
  window.hide();
  return cut;
}

}  // namespace

class TestWindowLayout : public QObject {
  Q_OBJECT

 private slots:
  // In the language SALVOR_LANG asks for (the test runs in both).
  void initTestCase() {
    QVERIFY(InstallCatalogue(LanguageChosen(getenv(kLanguageVariable), "")));
    InstallPortugueseNames();
  }

  void init() {
    TMessageBox::SetScripted(true);
    tmp_ = std::make_unique<test::TTempDir>();
    definition_ = test::WriteListedDefinition(*tmp_);
  }

  void cleanup() {
    unsetenv(kSettingsDirVariable);
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // The check itself: what it must find, and what it must let pass.
  void TheCheckFindsCutTexts_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow line") << 40 << 20 << false << true;
    QTest::newRow("wide line") << 600 << 20 << false << false;
    QTest::newRow("wrapped but too short") << 120 << 20 << true << true;
    QTest::newRow("wrapped with room") << 120 << 200 << true << false;
  }
  void TheCheckFindsCutTexts() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, wrap);
    QFETCH(bool, cut);
    QWidget window;
    window.resize(700, 300);
    auto* label = new QLabel(QStringLiteral("Última cópia: hoje às 21:30, sem erros"), &window);
    label->setWordWrap(wrap);
    label->setGeometry(0, 0, width, height);
    auto* box = new QCheckBox(QStringLiteral("&Guardar dados de recuperação"), &window);
    box->setGeometry(0, 220, cut ? 60 : 400, 24);
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(test::CutTexts(window).size(), cut ? 2 : 0);
  }

  void NoWindowCutsItsTextsEmpty() {
    test::TEveryWindow every;
    const QList<QWidget*> windows = every.Dialogs();
    QStringList cut;
    for (QWidget* window : windows) cut << CutIn(*window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
  }

  void TheMainWindowAndTheEditorWithADefinition() {
    TFormBackupManager manager;
    QStringList cut = CutIn(manager);
    TFormEditarBackups editor;
    test::WhenShown(editor, [&]() {
      cut << CutOnEveryPage(editor, "editor");
      editor.reject();
    });
    editor.EditDefinition(definition_);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
  }

 private:
  std::unique_ptr<test::TTempDir> tmp_;
  std::string definition_;
};

QTEST_MAIN(TestWindowLayout)
#include "WindowLayout_test.moc"
