// The directory picker: where it opens, what it returns, opening levels, drives, the typed path,
// new folders and its access keys.
#include "editors/fSeldir.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QtTest>

#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// Answers the picker's "Nova pasta" question with each name in turn, then cancels it, until
// stopped (at the end of the test).
struct TNameAnswers {
  // Names still to be typed, taken from the front; once it is empty, the next question that
  // appears is cancelled.
  QStringList names;
  // Counts each visible name question found; one poll answers it at once, so each question counts
  // once, and the tests compare this with 1 or 2.
  int asked = 0;
  // Polls in a row that found no question; it resets to 0 when one is answered, and polling gives
  // up after 500, at least five seconds at 10 ms each.
  int tries = 0;
  // Set after SelectDirectory returns so that a poll still queued does nothing; the shared_ptr
  // keeps this struct alive for the timer lambdas that hold it.
  bool stop = false;
};

// Runs from timers while modal loops spin events; only while the question is up is the active
// modal widget a QInputDialog, and after answering it schedules itself again, so a question asked
// a second time after a refusal is found too.
void PollNameQuestion(std::shared_ptr<TNameAnswers> answers) {
  if (answers->stop) return;
  // The cast gives null when the active modal widget is the picker itself or there is none.
  auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
  if (ask && ask->isVisible()) {
    ++answers->asked;
    answers->tries = 0;
    // Out of names: cancelling ends the asking, which in the refusal rows is the second question.
    if (answers->names.isEmpty()) {
      ask->reject();
      return;
    }
    // The name is set before accept so that the dialog holds it when its modal run returns.
    ask->setTextValue(answers->names.takeFirst());
    ask->accept();
  } else if (++answers->tries > 500) {
    return;
  }
  // Reached both after answering and while still waiting within the 500 tries.
  QTimer::singleShot(10, [answers]() { PollNameQuestion(answers); });
}

// Polling starts on a later event-loop turn, so this must be called before the button click: the
// click blocks inside the question's own modal loop, which is what runs the queued poll.
std::shared_ptr<TNameAnswers> AnswerNameQuestions(const QStringList& names) {
  auto answers = std::make_shared<TNameAnswers>();
  answers->names = names;
  QTimer::singleShot(0, [answers]() { PollNameQuestion(answers); });
  return answers;
}

}  // namespace

class TestSelDir : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh tree: contas with two visible subdirectories and one hidden one, and an
  // accented sibling; message boxes are scripted and their record cleared, so Asked() holds only
  // this test's messages.
  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/2023"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/2024"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "contas/.escondido"));
    QDir().mkpath(QString::fromStdString(*tmp_ / "cópias"));  // UTF-8 on disk
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // The WhenShown callback is set before SelectDirectory and acts on the shown dialog; its
  // captured values are checked after the call returns.
  void ConfirmingAnExistingStartReturnsIt() {
    TFormSelDir picker;
    const std::string start = *tmp_ / "contas";
    QStringList lines;
    QString label;
    test::WhenShown(picker, [&]() {
      label = Find<QLabel>(picker, "DirLabel")->text();
      lines = Lines(picker);
      // Focus starts on DirList, where Enter opens a line instead of confirming.
      QCOMPARE(picker.focusWidget(), Find<QListWidget>(picker, "DirList"));
      test::SaveScreenshot(picker, "fSeldir");
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    QCOMPARE(picker.SelectDirectory(start), start);
    QCOMPARE(label, QString::fromStdString(start));
    // The levels from the root down to the start, then its subdirectories (hidden ones left out).
    QStringList expected{"/"};
    // For a start of /t/contas the lines are "/", "t", "contas", "2023", "2024"; ".escondido" is
    // absent because hidden entries are left out.
    for (const QString& level : QString::fromStdString(start).split('/', Qt::SkipEmptyParts))
      expected << level;
    expected << "2023"
             << "2024";
    QCOMPARE(lines, expected);
  }

  void TrailingSeparatorAndDotsAreResolved() {
    TFormSelDir picker;
    test::WhenShown(picker, [&]() { Find<QPushButton>(picker, "BitBtn2")->click(); });
    // "contas/2023/../" names contas, and the result comes back without the dots or the trailing
    // separator.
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
    // A start that does not exist falls back to "/", shown both in DirLabel and as the first line.
    QCOMPARE(picker.SelectDirectory(*tmp_ / "nao-existe"), std::string("/"));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("/"));
  }

  void DoubleClickOpensALevelAndCancelReturnsNothing() {
    TFormSelDir picker;
    QString label;
    test::WhenShown(picker, [&]() {
      // Opening 2024 makes it current, and the label's tooltip holds its full path; BitBtn1 then
      // cancels, so the result is empty despite the change.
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

  // The start is contas/2024; the contas level above is opened from the path lines, and 2023 is
  // then only highlighted. The result is contas, the opened level, not the list's current item.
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
      // Return on a highlighted line opens it and keeps the dialog visible; CurrentDirectory
      // already shows contas/2023 before the explicit confirm returns it.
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
    // The accented name comes back as the same bytes as the narrow literal in this source.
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
      // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
      // picker as a user's choice would.
      emit combo->activated(0);
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    const QByteArray home = qgetenv("HOME");
    // HOME changes only after the picker is built, yet the second drive must be contas, so the
    // drives are expected to be read when the dialog runs; HOME is restored right after.
    qputenv("HOME", QByteArray::fromStdString(*tmp_ / "contas"));
    const std::string result = picker.SelectDirectory(*tmp_ / "contas/2023");
    qputenv("HOME", home);
    QCOMPARE(result, std::string("/"));
    QCOMPARE(drives.value(0), QStringLiteral("/"));
    QCOMPARE(drives.value(1), QString::fromStdString(*tmp_ / "contas"));
    // Index 1 is the home drive (contas), and the start contas/2023 lies under it.
    QCOMPARE(chosen, 1);  // the start lies in the home directory
  }

  // Enter in the path field confirms the folder typed there when it exists (full, relative to
  // the opened folder, with "~", dots or a trailing separator), and the opened folder when the
  // field is empty or still shows it.
  void EnterInThePathFieldConfirmsTheTypedOrOpenedFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // below the temporary directory
    // "{tmp}" is replaced by InTmp, and "{untouched}" leaves the field as the picker filled it.
    QTest::newRow("full path") << "{tmp}/contas/2024" << "contas/2024";
    QTest::newRow("relative") << "2023" << "contas/2023";
    // From contas: up to the temporary directory, back into contas, then 2024, with the trailing
    // separator dropped.
    QTest::newRow("dots and separator") << "../contas/./2024/" << "contas/2024";
    // Blanks around the text are trimmed before the path is resolved.
    QTest::newRow("spaces around") << "  2023  " << "contas/2023";
    // "~" stands for HOME, which the test points at contas.
    QTest::newRow("home") << "~/2024" << "contas/2024";
    QTest::newRow("accented") << QString::fromUtf8("../cópias") << QString::fromUtf8("cópias");
    QTest::newRow("empty field") << "" << "contas";
    QTest::newRow("field untouched") << "{untouched}" << "contas";
  }
  void EnterInThePathFieldConfirmsTheTypedOrOpenedFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFormSelDir picker;
    QString shown;
    test::WhenShown(picker, [&]() {
      auto* path = Find<QLineEdit>(picker, "EdPath");
      shown = path->text();
      if (typed != "{untouched}") path->setText(InTmp(typed));
      path->setFocus();
      // Return with focus in EdPath confirms and ends SelectDirectory, unlike Return in DirList.
      QTest::keyClick(path, Qt::Key_Return);
    });
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(*tmp_ / "contas"));
    const std::string result = picker.SelectDirectory(*tmp_ / "contas");
    qputenv("HOME", home);
    // Before any typing, the field showed the opened folder's full path.
    QCOMPARE(shown, QString::fromStdString(*tmp_ / "contas"));
    QCOMPARE(QString::fromStdString(result),
             QString::fromStdString(*tmp_ / expected.toStdString()));
    QVERIFY(TMessageBox::Asked().empty());
  }

  // A typed path that is not a folder is named in a message; the picker stays open on the
  // folder it had, with the typed text selected for correction.
  void TypedPathThatIsNoFolderIsNamedAndThePickerStays_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");  // the full path the message names
    QTest::addColumn<QString>("reason");
    // "2025" is resolved against the opened contas, and that full path is what the message names.
    QTest::newRow("missing") << "2025" << "{tmp}/contas/2025" << QString::fromUtf8("não existe");
    QTest::newRow("missing below a missing one")
        << "{tmp}/nada/mais" << "{tmp}/nada/mais" << QString::fromUtf8("não existe");
    QTest::newRow("a file") << "notas.txt" << "{tmp}/contas/notas.txt"
                            << QString::fromUtf8("não é uma pasta");
  }
  void TypedPathThatIsNoFolderIsNamedAndThePickerStays() {
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    typed = InTmp(typed);
    named = InTmp(named);
    // Written before the picker opens so that the "a file" row finds a file rather than a folder.
    test::WriteFile(*tmp_ / "contas/notas.txt", "x");
    TFormSelDir picker;
    bool open = false;
    std::string current;
    QString selected;
    test::WhenShown(picker, [&]() {
      auto* path = Find<QLineEdit>(picker, "EdPath");
      path->setText(typed);
      QTest::keyClick(path, Qt::Key_Return);
      // Read right after Return: the picker must still be visible, still on contas, with the typed
      // text selected.
      open = picker.isVisible();
      current = picker.CurrentDirectory();
      selected = path->selectedText();
      // Cancel ends the run, so the result is empty.
      Find<QPushButton>(picker, "BitBtn1")->click();
    });
    QCOMPARE(picker.SelectDirectory(*tmp_ / "contas"), std::string());
    QVERIFY(open);
    QCOMPARE(current, *tmp_ / "contas");
    QCOMPARE(selected, typed);
    // Exactly one message, containing both the reason and the resolved full path.
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    const QString text = TMessageBox::Asked()[0].text;
    QVERIFY2(text.contains(reason) && text.contains(named), qPrintable(text));
  }

  // "Nova pasta" makes the named folder inside the opened one and opens it; confirming then
  // returns it.
  void NewFolderIsMadeInsideTheOpenedOneAndOpened() {
    TFormSelDir picker;
    std::shared_ptr<TNameAnswers> answers;
    QStringList lines;
    QString path_field;
    test::WhenShown(picker, [&]() {
      // The answer has blanks around it, while the folder expected is "Relatórios 2025", so the
      // name is trimmed.
      answers = AnswerNameQuestions({QString::fromUtf8("  Relatórios 2025 ")});
      // The click returns only after the question is answered, so the lines and field read next
      // already show the new folder opened.
      Find<QPushButton>(picker, "ButNovaPasta")->click();
      lines = Lines(picker);
      path_field = Find<QLineEdit>(picker, "EdPath")->text();
      test::SaveScreenshot(picker, "picker");
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    const std::string made = *tmp_ / "contas/Relatórios 2025";
    const std::string result = picker.SelectDirectory(*tmp_ / "contas");
    QVERIFY(answers);
    // Stops any poll still queued once the picker's run is over.
    answers->stop = true;
    QCOMPARE(result, made);
    QCOMPARE(answers->asked, 1);
    QVERIFY(TMessageBox::Asked().empty());
    QVERIFY(QFileInfo(QString::fromStdString(made)).isDir());
    // A new folder has no subdirectories, so the path lines end with it.
    QCOMPARE(lines.value(lines.size() - 1), QString::fromUtf8("Relatórios 2025"));
    QCOMPARE(path_field, QString::fromStdString(made));
  }

  // A name that cannot be made is refused with its reason (a failed mkdir names the folder);
  // nothing is made, the question comes again and the opened folder stays.
  void NewFolderNameThatCannotBeMadeIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "" << QString::fromUtf8("Escreva o nome da nova pasta.");
    QTest::newRow("blanks") << "   " << QString::fromUtf8("Escreva o nome da nova pasta.");
    // A separator is refused with the name quoted after the reason.
    QTest::newRow("separator") << "a/b" << QString::fromUtf8("não pode ter \"/\": a/b");
    QTest::newRow("dot dot") << ".." << QString::fromUtf8("\"..\" não pode ser o nome");
    QTest::newRow("existing folder")
        << "2023" << QString::fromUtf8("Já existe uma pasta com este nome:\n{tmp}/contas/2023");
    QTest::newRow("existing file")
        << "notas.txt"
        << QString::fromUtf8("Já existe um ficheiro com este nome:\n{tmp}/contas/notas.txt");
    // 300 characters pass the picker's checks but exceed the usual 255-byte name limit of Linux
    // file systems, so mkdir itself fails.
    const QString long_name(300, u'n');
    QTest::newRow("too long for mkdir")
        << long_name << QString::fromUtf8("A pasta não foi criada: {tmp}/contas/") + long_name;
  }
  void NewFolderNameThatCannotBeMadeIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    reason = InTmp(reason);
    test::WriteFile(*tmp_ / "contas/notas.txt", "x");
    // Listed before the picker runs and compared at the end: nothing may be made.
    const std::vector<std::string> before = test::ListDir(*tmp_ / "contas");
    TFormSelDir picker;
    std::shared_ptr<TNameAnswers> answers;
    test::WhenShown(picker, [&]() {
      answers = AnswerNameQuestions({name});
      Find<QPushButton>(picker, "ButNovaPasta")->click();
      // By now the question has been refused once and cancelled the second time, so confirming
      // returns contas.
      Find<QPushButton>(picker, "BitBtn2")->click();
    });
    const std::string result = picker.SelectDirectory(*tmp_ / "contas");
    QVERIFY(answers);
    answers->stop = true;
    QCOMPARE(result, *tmp_ / "contas");
    QCOMPARE(answers->asked, 2);  // refused, asked again, cancelled
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    const QString text = TMessageBox::Asked()[0].text;
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(test::ListDir(*tmp_ / "contas"), before);
  }

  // Every access key of the picker is a letter of its own, and the path field's label leads to
  // the field.
  void AccessKeysAreUnique() {
    TFormSelDir picker;
    QMap<QChar, QStringList> letters;
    QString focused;
    test::WhenShown(picker, [&]() {
      for (QWidget* w : picker.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        // The letter after the first '&' is the access key, lowered so that P and p count as one.
        const qsizetype at = text.indexOf(u'&');
        if (at >= 0 && at + 1 < text.size()) letters[text[at + 1].toLower()] << w->objectName();
      }
      picker.activateWindow();
      // Alt+P reaches the picker only when its window is active, so this waits for that.
      QVERIFY(QTest::qWaitForWindowActive(&picker));
      QTest::keyClick(&picker, Qt::Key_P, Qt::AltModifier);
      focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
      Find<QPushButton>(picker, "BitBtn1")->click();
    });
    picker.SelectDirectory(*tmp_ / "contas");
    // At least four letters are expected, each used by only one widget.
    QVERIFY(letters.size() >= 4);
    for (auto it = letters.begin(); it != letters.end(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(QString(it.key()) + ": " + it.value().join(",")));
    QCOMPARE(focused, QStringLiteral("EdPath"));
  }

 private:
  // text with "{tmp}" standing for the test's temporary directory.
  QString InTmp(QString text) const {
    // Replaces every "{tmp}", e.g. "{tmp}/contas/2025" becomes the temporary path followed by
    // "/contas/2025".
    return text.replace(QStringLiteral("{tmp}"), QString::fromStdString(tmp_->Path()));
  }
  template <class W>
  static W* Find(QWidget& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    // A missing control ends the whole run, because every caller uses the pointer at once.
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
    // value(0) gives null when no line matches, and QVERIFY2 then reports that line's text.
    QListWidgetItem* item = list->findItems(line, Qt::MatchExactly).value(0);
    QVERIFY2(item, qPrintable(line));
    // Scrolled into view first so that the item's rectangle lies inside the viewport and the
    // clicks land on it.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);  // a double click starts so
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  // Made anew in init and released in cleanup, so each test sees only the directories init
  // creates.
  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestSelDir)
#include "fSeldir_test.moc"
