// The directory picker: where it opens, what it returns, opening levels, drives.
#include "editors/fSeldir.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"

using namespace salvor;

class TestSelDir : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    tmp_ = std::make_unique<test::TTempDir>();
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/2023"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/2024"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/.escondido"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "cópias"));  // UTF-8 on disk
  }
  void cleanup() { tmp_.reset(); }

  void ConfirmingAnExistingStartReturnsIt() {
    TFormSelDir picker;
    const std::string start = *tmp_ / "contas";
    QStringList lines;
    QString label;
    test::WhenShown(picker, [&]() {
      label = Find<QLabel>(picker, "DirLabel")->text();
      lines = Lines(picker);
      QCOMPARE(picker.focusWidget(), Find<QListWidget>(picker, "DirList"));
      test::SaveScreenshot(picker, "fSeldir");
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(start), start);
    QCOMPARE(label, QString::fromStdString(start));
    // The levels from the root down to the start, then its subdirectories (hidden ones left out).
    QStringList expected{"/"};
    for (const QString& level : QString::fromStdString(start).split('/', Qt::SkipEmptyParts))
      expected << level;
    expected << "2023"
             << "2024";
    QCOMPARE(lines, expected);
  }

  void TrailingSeparatorAndDotsAreResolved() {
    TFormSelDir picker;
    test::WhenShown(picker, [&]() { Find<QPushButton>(picker, "BitBtn2")->click(); });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas/2023/../"), *tmp_ / "contas");
  }

  void MissingStartOpensOnTheRoot() {
    TFormSelDir picker;
    QStringList lines;
    test::WhenShown(picker, [&]() {
      lines = Lines(picker);
      QCOMPARE(Find<QLabel>(picker, "DirLabel")->text(), QStringLiteral("/"));
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "nao-existe"), std::string("/"));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("/"));
  }

  void DoubleClickOpensALevelAndCancelReturnsNothing() {
    TFormSelDir picker;
    QString label;
    test::WhenShown(picker, [&]() {
      Open(picker, "2024");
      label = Find<QLabel>(picker, "DirLabel")->toolTip();
      Find<QPushButton>(picker, "BitBtn1")->click();
    });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas"), std::string());
    QCOMPARE(label, QString::fromStdString(*tmp_ / "contas/2024"));
  }

  void ClosingTheFrameReturnsNothing() {
    TFormSelDir picker;
    test::WhenShown(picker, [&]() { picker.close(); });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas"), std::string());
  }

  void OpenedLevelIsTheResultNotTheHighlightedLine() {
    TFormSelDir picker;
    test::WhenShown(picker, [&]() {
      // Open a level above, then only highlight a subdirectory.
      Open(picker, "contas");
      auto* list = Find<QListWidget>(picker, "DirList");
      list->setCurrentItem(list->findItems("2023", Qt::MatchExactly).value(0));
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas/2024"), *tmp_ / "contas");
  }

  void EnterInTheListOpensWithoutConfirming() {
    TFormSelDir picker;
    std::string after_enter;
    test::WhenShown(picker, [&]() {
      auto* list = Find<QListWidget>(picker, "DirList");
      list->setCurrentItem(list->findItems("2023", Qt::MatchExactly).value(0));
      QTest::keyClick(list, Qt::Key_Return);
      QVERIFY(picker.isVisible());
      after_enter = picker.CurrentDirectory();
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas"), *tmp_ / "contas/2023");
    QCOMPARE(after_enter, *tmp_ / "contas/2023");
  }

  void AccentedNameIsReturnedInTheProgramsText() {
    TFormSelDir picker;
    test::WhenShown(picker, [&]() {
      Open(picker, QStringLiteral("cópias"));
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(tmp_->Path()), tmp_->Path() + "/cópias");
  }

  void DrivesListTheRootAndHome() {
    TFormSelDir picker;
    QStringList drives;
    int chosen = -1;
    test::WhenShown(picker, [&]() {
      auto* combo = Find<QComboBox>(picker, "DriveComboBox1");
      for (int i = 0; i < combo->count(); ++i) drives << combo->itemText(i);
      chosen = combo->currentIndex();
      // Choosing the root drive shows the root.
      combo->setCurrentIndex(0);
      emit combo->activated(0);
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(*tmp_ / "contas"));
    const std::string result = picker.SelectDirectory(*tmp_ / "contas/2023");
    qputenv("HOME", home);
    QCOMPARE(result, std::string("/"));
    QCOMPARE(drives.value(0), QStringLiteral("/"));
    QCOMPARE(drives.value(1), QString::fromStdString(*tmp_ / "contas"));
    QCOMPARE(chosen, 1);  // the start lies in the home directory
  }

 private:
  template <class W>
  static W* Find(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }
  static QStringList Lines(QWidget& picker) {
    auto* list = Find<QListWidget>(picker, "DirList");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  static void Open(QWidget& picker, const QString& line) {
    auto* list = Find<QListWidget>(picker, "DirList");
    QListWidgetItem* item = list->findItems(line, Qt::MatchExactly).value(0);
    QVERIFY2(item, qPrintable(line));
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);  // a double click starts so
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestSelDir)
#include "fSeldir_test.moc"
