// The definition editor over real definition files: option rules and the stored values, the
// caption, the closing question, a new definition saved after Yes, the label, the typed date and
// volume size, the last-run label, the section lines, and the history, format and recovery
// boxes (their keys, the defaults of a new definition, diskettes, the space lines).
#include "editors/EdBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "definitions/SectionEdit.h"
#include "editors/FSectionChooser.h"
#include "editors/FSectionDialog.h"
#include "editors/TFormatBox.h"
#include "editors/THistoryBox.h"
#include "editors/TRecoveryBox.h"
#include "history/KeptSpace.h"
#include "widgets/QtText.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/UserAccount.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/TElidedLineEdit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// Answers the next modal QMessageBox that appears (within about five seconds) with a button and
// counts it; the watch ends after one box.
struct TBoxWatch {
  // Raised only when a box is found and answered. Each AnswerNextBox call stops polling after one
  // box, so one call adds at most one. A count of 0 means no modal QMessageBox appeared within the
  // polling window.
  int seen = 0;
  // Holds the text of the box that was answered, so a test can compare it with the expected
  // closing question.
  QString text;
  // Checked at the start of every poll, before any box is looked for. A test sets it to end the
  // polling early, as UnchangedDefinitionClosesWithoutQuestion does once the window has closed.
  bool stop = false;
};

// Polls through QTimer::singleShot: the first poll runs when the event loop next runs, and later
// ones every 10 ms. So this returns at once, and the box is found from inside whatever modal loop
// is running then. Call it before the close that raises the question. After 500 polls without a
// box (about five seconds), it gives up with seen left at 0.
void AnswerNextBox(std::shared_ptr<TBoxWatch> watch, QMessageBox::StandardButton answer) {
  // Shared so that every rescheduled copy of the poll counts against the same limit.
  auto tries = std::make_shared<int>(0);
  // The function lives in a shared_ptr so the lambda can reschedule itself through its own
  // capture. That is a reference cycle, and setting *poll to nullptr on every way out breaks it.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [watch, answer, tries, poll]() {
    // Stopping also clears the function, so any timer already queued finds nothing to run.
    if (watch->stop) {
      *poll = nullptr;
      return;
    }
    // Only a QMessageBox counts; any other modal dialog is passed over and polling goes on.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // The count is raised before the click, because clicking closes the box and ends its modal
      // loop.
      ++watch->seen;
      watch->text = box->text();
      box->button(answer)->click();
      *poll = nullptr;
      return;
    }
    // The counter is raised before the comparison, so the 501st poll gives up. At 10 ms between
    // polls that is roughly five seconds.
    if (++*tries > 500) {
      *poll = nullptr;
      return;
    }
    // The queued lambda checks *poll before calling it, so a poll that was cleared in the meantime
    // does nothing.
    QTimer::singleShot(10, [poll]() {
      if (*poll) (*poll)();
    });
  };
  // Scheduled at 0 ms rather than called directly, so no box is looked for before the caller goes
  // on to close the window.
  QTimer::singleShot(0, [poll]() {
    if (*poll) (*poll)();
  });
}

// Turns UTF-8 literals into QString, since the expected texts carry accented letters.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Types a text key by key (accented letters included) into a widget.
void TypeText(QWidget* widget, const QString& text) {
  // Sends a press and a release for each character, with key code 0 and the character as the event
  // text. The widget therefore goes by the text alone, which lets CJK and accented characters
  // through one at a time.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    // sendEvent delivers synchronously, so each character is already in the widget when the next
    // one is sent.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Records that a dialog was shown and rejects it.
class TShowSpy : public QObject {
 public:
  // Parenting to the dialog deletes the spy with it. The filter sees the dialog's events before
  // the dialog does.
  explicit TShowSpy(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
    dialog->installEventFilter(this);
  }
  // Becomes true on the first Show and is never reset.
  bool seen = false;

 protected:
  // On Show, records the sighting and queues a reject. Returning false lets the Show event reach
  // the dialog as usual. The reject is queued with the dialog as context, so it runs inside the
  // dialog's own event loop and is dropped if the dialog is destroyed first.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      seen = true;
      QTimer::singleShot(0, dialog_, &QDialog::reject);
    }
    return false;
  }

 private:
  // Not owned; it stays valid for the spy's lifetime because the spy is the dialog's child.
  QDialog* dialog_;
};

}  // namespace

// Each test writes definition files into a fresh temporary directory and opens TFormEditarBackups
// on them. It drives the window from callbacks registered with test::WhenShown before the call
// that opens it. The callbacks only record values into locals and close the window; the checks
// come after EditDefinition or EditNewDefinition returns. So an assertion that fails inside a
// callback cannot leave the window open.
class TestEdBackup : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests; the expected captions, questions and dates compared below are
  // Portuguese.
  void initTestCase() { InstallPortugueseNames(); }

  // Scripted boxes are recorded rather than shown, and Asked() is cleared so its counts belong to
  // this test alone. Of the three data files only the two .doc ones (1 and 2 bytes) match the
  // Include=*.doc that Definition writes. That is why a section line shows 2 files and a source
  // total starts at 3 bytes.
  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    test::WriteFile(*tmp_ / "dados/um.doc", "1");
    test::WriteFile(*tmp_ / "dados/dois.doc", "22");
    test::WriteFile(*tmp_ / "dados/tres.txt", "333");
  }
  // Resetting the unique_ptr removes the temporary directory before the next test's init makes a
  // new one.
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // Each radio click is followed at once by a read of the definition's Options. This shows the
  // stored value follows every click without saving, and that impossible pairs are changed to
  // allowed ones rather than stored.
  void OptionRulesStoreTheAllowedCombinations() {
    // Options=6 loads as fixed medium with a single file, as the first check in the callback
    // requires.
    const std::string file = Definition("Options=6\r\n");
    TFormEditarBackups editor;
    std::vector<int32_t> stored;
    // Each flag starts at the opposite of the value expected, so a callback that never ran fails
    // the checks instead of passing them.
    bool single_disabled_on_floppy = false, dirs_checked_after_single = false,
         dirs_enabled_after_single = true;
    // Created outside the callback so that its count can still be read after EditDefinition
    // returns.
    auto answer = std::make_shared<TBoxWatch>();
    test::WhenShown(editor, [&]() {
      QVERIFY(editor.rbFixed->isChecked() && editor.rbSingleFile->isChecked());
      QVERIFY(!editor.rbDynamicVolumes->isEnabled());
      editor.rbFloppy->click();  // "Volume único" becomes free-space volumes
      // On diskettes a single file is not offered: the value read here must be 9, with free-space
      // volumes checked.
      stored.push_back(editor.Definition()->Options);
      single_disabled_on_floppy =
          !editor.rbSingleFile->isEnabled() && editor.rbDynamicVolumes->isChecked();
      editor.rbFixed->click();  // back to a single volume
      stored.push_back(editor.Definition()->Options);
      editor.rbFixedVolumes->click();
      stored.push_back(editor.Definition()->Options);
      editor.rbVolumeDirs->click();
      stored.push_back(editor.Definition()->Options);
      // The volume-directories box is disabled here but keeps its check, and the stored value
      // falls back to 6, the same as at load.
      editor.rbSingleFile->click();  // the box is disabled but keeps its mark
      stored.push_back(editor.Definition()->Options);
      dirs_checked_after_single = editor.rbVolumeDirs->isChecked();
      dirs_enabled_after_single = editor.rbVolumeDirs->isEnabled();
      editor.rbFloppy->click();
      editor.rbFixedVolumes->click();
      stored.push_back(editor.Definition()->Options);
      // Started just before close, so its first poll answers the closing question with No.
      AnswerNextBox(answer, QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    // Six values, one for each push_back in the order clicked: floppy, fixed, fixed volumes,
    // volume directories, single file, then floppy with fixed volumes.
    QCOMPARE(stored, (std::vector<int32_t>{9, 6, 18, 50, 6, 17}));
    QVERIFY(single_disabled_on_floppy);
    QVERIFY(dirs_checked_after_single);
    QVERIFY(!dirs_enabled_after_single);
    QCOMPARE(answer->seen, 1);  // changed: the question came, No dropped the changes
    QVERIFY(!editor.isVisible());
    // No drops every change, so the file still holds the Options it was written with.
    QCOMPARE(TIniFile(file).ReadString("Info", "Options", ""), std::string("6"));
  }

  // Shows that loading Options=50 sets the radios and the enabled directories box, without
  // counting as an edit.
  void LoadingShowsStoredOptionsWithoutStoring() {
    const std::string file = Definition("Options=50\r\n");
    TFormEditarBackups editor;
    // Starts true so the check fails if the callback never read the flag.
    bool fixed = false, dirs = false, modified = true;
    test::WhenShown(editor, [&]() {
      fixed = editor.rbFixed->isChecked() && editor.rbFixedVolumes->isChecked();
      dirs = editor.rbVolumeDirs->isChecked() && editor.rbVolumeDirs->isEnabled();
      modified = editor.Definition()->Modified;
      editor.close();
    });
    editor.EditDefinition(file);
    QVERIFY(fixed);
    QVERIFY(dirs);
    QVERIFY(!modified);
  }

  // An unopened window that is closed unchanged must raise no question. The caption carries no
  // change mark, and the single section shows as one line.
  void UnchangedDefinitionClosesWithoutQuestion() {
    const std::string file = Definition("");
    TFormEditarBackups editor;
    QString caption, section;
    int lines = 0;
    auto watch = std::make_shared<TBoxWatch>();
    test::WhenShown(editor, [&]() {
      caption = editor.windowTitle();
      lines = editor.SecList->count();
      section = lines > 0 ? editor.SecList->item(0)->text() : QString();
      // Used only as a detector; with No as the answer a stray question would also leave the file
      // unchanged.
      AnswerNextBox(watch, QMessageBox::No);  // would count a question
      editor.close();
    });
    editor.EditDefinition(file);
    QCOMPARE(caption, ToQt("Backup : " + file));
    QCOMPARE(lines, 1);
    // The count 2 is um.doc and dois.doc; tres.txt is left out by the *.doc mask.
    QCOMPARE(section, ToQt("0    0     2 " + *tmp_ / "dados" + ", incluir: *.doc, excluir: "));
    QVERIFY(!editor.isVisible());
    // Waiting 50 ms lets several 10 ms polls run after the window closed, so a late question would
    // still be counted before the watch is stopped.
    QTest::qWait(50);
    watch->stop = true;
    QCOMPARE(watch->seen, 0);
  }

  // One typed character must add " [alterado]" to the caption. Yes writes the new title, and the
  // section keys are written back unchanged.
  void EditMarksTheCaptionAndYesSaves() {
    const std::string file = Definition("");
    TFormEditarBackups editor;
    QString before, after;
    auto answer = std::make_shared<TBoxWatch>();
    test::WhenShown(editor, [&]() {
      before = editor.windowTitle();
      QTest::keyClicks(editor.EdTitle, "X");
      after = editor.windowTitle();
      AnswerNextBox(answer, QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition(file);
    QCOMPARE(before, ToQt("Backup : " + file));
    QCOMPARE(after, ToQt("Backup : " + file + " [alterado]"));
    QCOMPARE(answer->seen, 1);
    QCOMPARE(answer->text, Q("Esta definição foi alterada. Quer gravar ?"));
    QCOMPARE(TIniFile(file).ReadString("Info", "Title", ""), std::string("ContasX"));
    // Checks that saving the [Info] change did not lose the section's keys.
    QCOMPARE(TIniFile(file).ReadString("Section1", "Include", ""), std::string("*.doc"));
  }

  // The file starts with a UTF-8 byte order mark and holds Cyrillic, Greek, CJK and emoji text.
  // All of it must load, appear in the window, and be written back as UTF-8 with the mark still in
  // front.
  void DefinitionBeyondWindows1252OpensAndIsSavedInUtf8() {
    const std::string photos = *tmp_ / "Фото";
    // Both picture files have a lower-case .jpg while the mask is *.JPG. The section line still
    // counts 2, so the mask matches regardless of case.
    test::WriteFile(photos + "/写真.jpg", "1");
    test::WriteFile(photos + "/😀.jpg", "22");
    const std::string file = *tmp_ / "Фото.ZDF";
    test::WriteFile(file, "\xEF\xBB\xBF[Info]\r\nTitle=Álbum Фото\r\nAuthor=Ελένη\r\n"
                          "Date=37622\r\nLabel=FOTO\r\nSections=1\r\n[Section1]\r\nPath=" +
                              photos + "\r\nInclude=*.JPG\r\nExclude=\r\nRecurse=0\r\n");
    TFormEditarBackups editor;
    QString caption, title, author, section;
    auto answer = std::make_shared<TBoxWatch>();
    test::WhenShown(editor, [&]() {
      caption = editor.windowTitle();
      title = editor.EdTitle->text();
      author = editor.EdAuthor->text();
      section = editor.SecList->count() > 0 ? editor.SecList->item(0)->text() : QString();
      // Moves the cursor to the end without selecting, so the typed text is appended rather than
      // replacing the title.
      editor.EdTitle->end(false);
      // TypeText rather than QTest::keyClicks, because these characters have no key code.
      TypeText(editor.EdTitle, Q(" 写真"));
      AnswerNextBox(answer, QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition(file);
    // The path bytes are decoded as UTF-8 for the expected caption, matching how the window names
    // the file.
    QCOMPARE(caption, Q("Backup : ") + QString::fromUtf8(file.c_str()));
    QCOMPARE(title, Q("Álbum Фото"));
    QCOMPARE(author, Q("Ελένη"));
    QCOMPARE(section, Q("0    0     2 ") + QString::fromUtf8(photos.c_str()) +
                          Q(", incluir: *.JPG, excluir: "));
    QCOMPARE(answer->seen, 1);
    // The mark must survive the save, not only the text.
    QCOMPARE(test::ReadFile(file).substr(0, 3), std::string("\xEF\xBB\xBF"));
    QCOMPARE(TIniFile(file).ReadString("Info", "Title", ""), std::string("Álbum Фото 写真"));
    QCOMPARE(TIniFile(file).ReadString("Section1", "Path", ""), photos);
  }

  // Escape closes the closing question without Yes or No. That must leave the window open and the
  // file untouched; a second close answered No then ends the window.
  void QuestionClosedWithoutAnswerKeepsTheWindowOpen() {
    const std::string file = Definition("");
    TFormEditarBackups editor;
    bool open_after_escape = false;
    auto answer = std::make_shared<TBoxWatch>();
    test::WhenShown(editor, [&]() {
      QTest::keyClicks(editor.EdNotes, "n");
      // Fires after 20 ms, inside the question's own modal loop that the close below starts. If no
      // QMessageBox is modal by then, nothing is pressed.
      QTimer::singleShot(20, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          QTest::keyClick(box, Qt::Key_Escape);
        }
      });
      editor.close();
      // Read right after close returns, once the escaped question has closed.
      open_after_escape = editor.isVisible();
      // The second close raises the question again; this watch answers it and counts it.
      AnswerNextBox(answer, QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    QVERIFY(open_after_escape);
    QCOMPARE(answer->seen, 1);
    // Notes is absent from the file, so the empty default read back shows nothing was saved.
    QCOMPARE(TIniFile(file).ReadString("Info", "Notes", ""), std::string(""));
  }

  // EditDefinition with an empty name first shows OpenDial. The name chosen there does not exist,
  // so a scripted question offers to create it. The closing Yes must then write to that name
  // without ever showing SaveDial.
  void NewDefinitionIsSavedToTheNameOfTheOpenDialog() {
    const std::string file = *tmp_ / "NOVA.ZDF";
    TFormEditarBackups editor;
    QString caption, marked;
    // Owned by SaveDial, and rejects it if it appears. A wrongly shown save dialog therefore
    // cannot block the test; it only leaves seen true.
    auto* save_spy = new TShowSpy(editor.SaveDial);
    auto answer = std::make_shared<TBoxWatch>();
    test::WhenShown(*editor.OpenDial, [&]() {
      editor.OpenDial->selectFile(ToQt(file));
      // accept is a slot of QDialog, so it is invoked by name.
      QMetaObject::invokeMethod(editor.OpenDial, "accept");
    });
    // Queued before EditDefinition starts; the first scripted box is the question about the
    // missing file, and Yes creates it.
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // create the file
    test::WhenShown(editor, [&]() {
      caption = editor.windowTitle();
      QTest::keyClicks(editor.EdTitle, " nova");
      marked = editor.windowTitle();
      AnswerNextBox(answer, QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition("");
    QCOMPARE(caption, ToQt("Backup : " + file));
    QCOMPARE(marked, ToQt("Backup : " + file + " [alterado]"));
    QCOMPARE(answer->seen, 1);
    QVERIFY(!save_spy->seen);
    QVERIFY(!editor.isVisible());
    // A new definition is titled "Novo backup", as CancelledOpenDialogShowsANewDefinition shows,
    // and the typed " nova" is appended to it.
    QCOMPARE(TIniFile(file).ReadString("Info", "Title", ""), std::string("Novo backup nova"));
    // The defaults of a new definition, five kept backups and 5% recovery data, are written even
    // though the test never touched those boxes.
    QCOMPARE(TIniFile(file).ReadString("Info", "KeepLast", ""), std::string("5"));
    QCOMPARE(TIniFile(file).ReadString("Info", "Recovery", ""), std::string("5"));
    // Only the creation question went through the scripted boxes. The closing question was a real
    // QMessageBox, answered and counted by the watch.
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    QVERIFY(TMessageBox::Asked()[0].text.contains(Q("não existe")));
  }

  // Cancelling OpenDial still opens the window, now on an unnamed definition marked "(novo)".
  void CancelledOpenDialogShowsANewDefinition() {
    TFormEditarBackups editor;
    QString caption, title;
    test::WhenShown(*editor.OpenDial, [&]() { editor.OpenDial->reject(); });
    test::WhenShown(editor, [&]() {
      caption = editor.windowTitle();
      title = editor.EdTitle->text();
      editor.close();
    });
    editor.EditDefinition("");
    QCOMPARE(caption, Q("Backup : (novo)"));
    QCOMPARE(title, Q("Novo backup"));
  }

  // Letters are upper-cased as typed and the label is cut at eight characters. So
  // "cópia-de-segurança" keeps only "CÓPIA-DE" (c, ó, p, i, a, -, d, e), both in the field and in
  // the definition.
  void LabelIsUpperCaseAndEightCharacters() {
    const std::string file = Definition("");
    TFormEditarBackups editor;
    QString typed;
    std::string stored;
    test::WhenShown(editor, [&]() {
      // Cleared first, or the typed text would be added to the loaded CONTAS.
      editor.EdLabel->clear();
      TypeText(editor.EdLabel, Q("cópia-de-segurança"));
      typed = editor.EdLabel->text();
      stored = editor.Definition()->Label;
      // Answered No, so only the window's values are checked and the file keeps its label.
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    QCOMPARE(typed, Q("CÓPIA-DE"));
    QCOMPARE(stored, T("CÓPIA-DE"));
  }

  // Text set from code also feeds the definition. A size of 0 and "12k" leave the loaded 1440,
  // while 2048 is taken. An impossible date leaves the loaded 37622, while 02/03/2004 with 09:30
  // becomes 2 March 2004 at 09:30 (day before month). Yes then writes 2048 to the file.
  void TypedDateAndVolumeSizeFeedTheDefinition() {
    const std::string file = Definition("VolSizes=1440\r\n");
    TFormEditarBackups editor;
    // Sentinels that differ from every expected value, so a callback that never ran fails.
    int32_t after_zero = 0, after_text = 0, after_valid = 0;
    double date_after_bad = -1, date_after_valid = -1;
    test::WhenShown(editor, [&]() {
      editor.EdVolSize->setText("0");
      after_zero = editor.Definition()->VolSizes;
      editor.EdVolSize->setText("12k");
      after_text = editor.Definition()->VolSizes;
      editor.EdVolSize->setText("2048");
      after_valid = editor.Definition()->VolSizes;
      editor.EdDate->setText("31/02/2004");
      date_after_bad = editor.Definition()->Date;
      editor.EdDate->setText("02/03/2004");
      // The stored date combines both fields: the date field gives the day and the time field the
      // hour, so neither alone reaches the value compared below.
      editor.EdTime->setText("09:30");
      date_after_valid = editor.Definition()->Date;
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition(file);
    QCOMPARE(after_zero, 1440);
    QCOMPARE(after_text, 1440);
    QCOMPARE(after_valid, 2048);
    QCOMPARE(date_after_bad, 37622.0);
    QCOMPARE(date_after_valid, EncodeDateTime(2004, 3, 2, 9, 30, 0));
    QCOMPARE(TIniFile(file).ReadString("Info", "VolSizes", ""), std::string("2048"));
  }

  // A definition built wholly in the window from EditNewDefinition, with three sections added
  // through TSectionDialog and the third removed again. The result is then read back by the
  // command-line tool, which also runs a backup from it. This ties the editor's saved keys to what
  // the rest of the program does with them.
  void DefinitionMadeInTheWindowsIsReadBackAndBacksUp() {
    test::WriteFile(*tmp_ / "dados/sub/quatro.txt", "4444");
    test::WriteFile(*tmp_ / "dados/extra/cinco.bin", "55555");
    const std::string file = *tmp_ / "FOTOS.ZDF";
    TFormEditarBackups editor;
    QStringList lines, lines_after_remove;
    QString add_caption;
    test::WhenShown(editor, [&]() {
      // Registered before the button is clicked, because the click does not return until the
      // dialog closes. The polling finds the dialog while it is open.
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& d) {
        add_caption = d.windowTitle();
        d.EdPath->setText(ToQt(*tmp_ / "dados"));
        d.EdInclude->setText("*.doc;*.txt");
        d.EdExclude->setText("tres.txt");
        d.CbRecurse->setChecked(true);
        test::SaveScreenshot(d, "section-dialog");
        d.ButOk->click();
      });
      Button(editor, "ButAddSec")->click();
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& d) {
        // A path relative to the first section is saved as "*1*extra" and shown on its line as
        // dados/extra. The first section's recursion then no longer lists that directory itself.
        d.RbRef->setChecked(true);
        d.CbRef->setCurrentIndex(0);
        d.EdRest->setText("extra");
        d.EdInclude->setText("*.*");
        d.CbRecurse->setChecked(false);
        d.ButOk->click();
      });
      Button(editor, "ButAddSec")->click();
      // A third section, removed again with Delete on its line.
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& d) {
        // The directory does not exist. It is taken after a warning, which is the first scripted
        // box counted below.
        d.EdPath->setText(ToQt(*tmp_ / "outra"));
        d.ButOk->click();
      });
      Button(editor, "ButAddSec")->click();
      lines = Lines(*editor.SecList);
      // The last line is the nonexistent outra, because lines run in path order: dados,
      // dados/extra, dados/sub, outra.
      editor.SecList->setCurrentRow(editor.SecList->count() - 1);
      editor.SecList->setFocus();
      // Delete asks first; the scripted answer lets the removal go ahead, which leaves three
      // lines.
      QTest::keyClick(editor.SecList, Qt::Key_Delete);
      lines_after_remove = Lines(*editor.SecList);
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
      editor.close();
    });
    // Arguments are the file, title, label and destination; the callbacks above run once the
    // window shows.
    editor.EditNewDefinition(file, "Fotos", "FOTOS", *tmp_ / "copias");
    QCOMPARE(add_caption, QStringLiteral("Adicionar secção"));
    const QString dados = ToQt(*tmp_ / "dados");
    QCOMPARE(lines_after_remove,
             (QStringList{"0    0     2 " + dados + ", incluir: *.doc;*.txt, excluir: tres.txt",
                          "0    0     1 " + dados + "/extra, incluir: *.*, excluir: ",
                          "0    0     1 " + dados + "/sub, incluir: *.doc;*.txt, excluir: tres.txt"}));
    // Before the removal: dados, dados/extra, dados/sub and outra.
    QCOMPARE(lines.size(), 4);
    // The missing directory was taken with a warning; Delete asked before removing.
    QCOMPARE(TMessageBox::Asked().size(), size_t(2));
    QVERIFY(TMessageBox::Asked()[0].text.contains(Q("não existe agora")));
    QVERIFY(TMessageBox::Asked()[1].text.startsWith(
        Q("Quer remover a secção \"outra, com subpastas: 1 linha, 0 ficheiros\" ?\n")));
    QCOMPARE(editor.SavedFile(), file);

    // The saved file as the command-line tool reads it. The recurse box gives -1 when checked and
    // 0 when not. Both sections carry hidden 1 and the editor's skip list, the defaults of an
    // added section (see SectionDialogWalkSettingsStartOnAndRefuseSeparators).
    const test::TRunResult shown = test::RunCli({"show", file, "--json"});
    QCOMPARE(shown.exit_code, 0);
    const auto json = nlohmann::json::parse(shown.out);
    QCOMPARE(json["title"], "Fotos");
    QCOMPARE(json["label"], "FOTOS");
    QCOMPARE(json["destination"], *tmp_ / "copias");
    const nlohmann::json made = nlohmann::json::array(
        {{{"path", *tmp_ / "dados"}, {"include", "*.doc;*.txt"}, {"exclude", "tres.txt"},
          {"recurse", -1}, {"hidden", 1}, {"skip_dirs", kEditorSkipDirs}},
         {{"path", "*1*extra"}, {"include", "*.*"}, {"exclude", ""}, {"recurse", 0},
          {"hidden", 1}, {"skip_dirs", kEditorSkipDirs}}});
    QCOMPARE(json["definitions"], made);

    // Writing an empty file makes the destination directory exist before the backup runs.
    test::WriteFile(*tmp_ / "copias/.keep", "");
    const test::TRunResult backup = test::RunCli({"backup", file});
    QCOMPARE(backup.exit_code, 0);
    // The archive is named after the label, FOTOS, with .ZPV, inside the destination.
    const test::TRunResult listed = test::RunCli({"list", *tmp_ / "copias/FOTOS.ZPV", "--json"});
    QCOMPARE(listed.exit_code, 0);
    QStringList stored;
    const auto catalogue = nlohmann::json::parse(listed.out);
    for (const auto& section : catalogue["sections"])
      for (const auto& f : section["files"]) stored << QString::fromStdString(f["name"]);
    // tres.txt is excluded and outra was removed, so only four files are stored, in the order the
    // catalogue lists its sections.
    QCOMPARE(stored, (QStringList{"dois.doc", "um.doc", "cinco.bin", "quatro.txt"}));
  }

  // Each case runs TSectionDialog::Edit on a section definition. Adding always shows hidden on and
  // the editor's skip list, whatever the definition holds, while editing shows the definition's
  // own values. A skip entry containing a path separator is refused and named in an error.
  void SectionDialogWalkSettingsStartOnAndRefuseSeparators() {
    struct TCase {
      bool adding;
      int32_t hidden;        // of the definition given
      std::string skip;      // of the definition given
      QString typed_skip;    // typed before OK; empty: left as shown
      int32_t hidden_after;
      std::string skip_after;
      // When true, OK leaves the dialog open, so Cancel is clicked and Edit reports nothing taken.
      bool refused;          // the typed masks were refused (the dialog then cancelled)
    };
    // For example, the first row adds a section with hidden 0: the box shows checked and the
    // definition comes back with hidden 1 and kEditorSkipDirs. The last row types "fotos/.cache",
    // which is refused.
    const QList<TCase> cases = {
        {true, 0, "", QString(), 1, kEditorSkipDirs, false},
        {false, 0, "", QString(), 0, "", false},
        {false, 1, "node_modules", QString(), 1, "node_modules", false},
        {false, 0, "", QStringLiteral(".cache;build"), 0, ".cache;build", false},
        {true, 0, "", QStringLiteral("fotos/.cache"), 0, "", true},
    };
    for (const TCase& c : cases) {
      // Cleared per case so the single refusal message is counted alone.
      TMessageBox::ClearAsked();
      TSecDefinition d;
      d.Path = tmp_->Path();
      d.Include = "*.*";
      d.Hidden = c.hidden;
      d.SkipDirs = c.skip;
      bool shown_hidden = false;
      QString shown_skip;
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& dialog) {
        shown_hidden = dialog.CbHidden->isChecked();
        shown_skip = dialog.EdSkipDirs->text();
        // An empty typed_skip leaves the field as the dialog filled it.
        if (!c.typed_skip.isEmpty()) dialog.EdSkipDirs->setText(c.typed_skip);
        dialog.ButOk->click();
        // Only reached as visible after a refusal; cancelling lets Edit return.
        if (dialog.isVisible()) dialog.ButCancel->click();
      });
      TSectionDialog dialog;
      // Runs until the dialog closes and writes the taken values back into d; the result says
      // whether OK was taken.
      const bool taken = dialog.Edit(d, {}, c.adding);
      QCOMPARE(shown_hidden, c.adding || c.hidden == 1);
      QCOMPARE(shown_skip, ToQt(c.adding ? std::string(kEditorSkipDirs) : c.skip));
      QCOMPARE(taken, !c.refused);
      if (c.refused) {
        QCOMPARE(TMessageBox::Asked().size(), size_t(1));
        QVERIFY(TMessageBox::Asked()[0].text.contains(QStringLiteral("fotos/.cache")));
        continue;
      }
      QCOMPARE(d.Hidden, c.hidden_after);
      QCOMPARE(d.SkipDirs, c.skip_after);
    }
  }

  // Each step replaces one field's text key by key, then records what the field kept and what
  // LAviso says. Refused keys never reach the field, values out of range stay in the field but not
  // in the definition, and a valid value clears the warning.
  void TypedValuesThatCannotBeHeldAreRefusedWithTheirReason() {
    const std::string file = Definition("VolSizes=1440\r\n");
    TFormEditarBackups editor;
    struct TStep {
      QLineEdit* edit;
      QString typed;
      QString kept;     // the field's text afterwards
      QString reason;   // LAviso
    };
    QStringList kept, reasons;
    QList<TStep> steps;
    bool open_after_refusal = false;
    int32_t vol_after = 0;
    double date_after = 0;
    test::WhenShown(editor, [&]() {
      // "abc" leaves the field empty, so letters are refused key by key. "0" and "9999999" stay
      // typed but lie outside 1 to 2097151 kbytes. In "09:3x" only the x is refused. "25:00" and
      // 31/02/2025 are refused as impossible, not as wrong characters.
      steps = {
          {editor.EdVolSize, "abc", "", Q("Volumes: só algarismos, o tamanho de cada volume em kbytes (1 a 2097151).")},
          {editor.EdVolSize, "0", "0", Q("Volumes: de 1 a 2097151 kbytes.")},
          {editor.EdVolSize, "9999999", "9999999", Q("Volumes: de 1 a 2097151 kbytes.")},
          {editor.EdVolSize, "720", "720", QString()},
          {editor.EdTime, "25:00", "25:00", Q("Hora impossível: 25:00 (hh:mm).")},
          {editor.EdTime, "09:3x", "09:3", Q("Hora: só algarismos e \":\" (hh:mm).")},
          {editor.EdTime, "09:30", "09:30", QString()},
          {editor.EdDate, "31/02/2025", "31/02/2025", Q("Data impossível: 31/02/2025 (dd/mm/aaaa).")},
      };
      // Select-all and Delete empty the field first, so each step starts from nothing; the text
      // and warning are read after the last key.
      for (const TStep& step : steps) {
        step.edit->selectAll();
        QTest::keyClick(step.edit, Qt::Key_Delete);
        QTest::keyClicks(step.edit, step.typed);
        kept << step.edit->text();
        reasons << editor.LAviso->text();
      }
      // Read after all steps: only 720 was taken as a size, and the date keeps the loaded day with
      // the newly typed 09:30.
      vol_after = editor.Definition()->VolSizes;
      date_after = editor.Definition()->Date;
      // Closing with the impossible date still in the field raises a scripted question; No keeps
      // the window open.
      TMessageBox::SetNextAnswer(QMessageBox::No);  // do not close with the impossible date
      editor.close();
      open_after_refusal = editor.isVisible();
      // A valid date replaces the impossible one, so the next close raises only the usual
      // question, and Yes saves.
      editor.EdDate->selectAll();
      QTest::keyClicks(editor.EdDate, "28/02/2025");
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
      editor.close();
    });
    editor.EditDefinition(file);
    for (int i = 0; i < steps.size(); ++i) {
      QCOMPARE(kept[i], steps[i].kept);
      QCOMPARE(reasons[i], steps[i].reason);
    }
    QCOMPARE(vol_after, 720);  // only the size that fits was taken
    QCOMPARE(date_after, EncodeDateTime(2003, 1, 1, 9, 30, 0));  // the time taken, not the date
    QVERIFY(open_after_refusal);
    QVERIFY(TMessageBox::Asked()[0].text.startsWith(Q("Data impossível: 31/02/2025")));
    QCOMPARE(TIniFile(file).ReadString("Info", "VolSizes", ""), std::string("720"));
    // Only the first five characters are compared, so the time part of the saved value does not
    // matter.
    QCOMPARE(TIniFile(file).ReadString("Info", "Date", "").substr(0, 5), std::string("45716"));
  }

  // LastDate=37629.75 is shown with weekday, day, month and time. The .75 of a day is 18 hours,
  // hence 18:00:00. A definition without LastDate shows "nunca...".
  void LastRunLabelShowsTheLastDate() {
    TFormEditarBackups editor;
    QString with_date, without;
    test::WhenShown(editor, [&]() {
      with_date = editor.LLastPerf->text();
      editor.close();
    });
    // The same editor is opened twice. Each WhenShown is registered before the call it serves, and
    // Definition gives each call its own file.
    editor.EditDefinition(Definition("LastDate=37629.75\r\n"));
    test::WhenShown(editor, [&]() {
      without = editor.LLastPerf->text();
      editor.close();
    });
    editor.EditDefinition(Definition(""));
    QCOMPARE(with_date, Q("Qua, 08/Jan/2003, 18:00:00"));
    QCOMPARE(without, Q("nunca..."));
  }

  // Date=abc makes loading fail. The window must never be shown, and exactly one error box is
  // recorded.
  void DefinitionThatFailsToLoadIsNotOpened() {
    const std::string file = *tmp_ / "MAU.ZDF";
    test::WriteFile(file, "[Info]\r\nDate=abc\r\n");
    TFormEditarBackups editor;
    // Attached to the editor itself; if it ever showed, the spy would record it and reject it so
    // the test could go on.
    auto* spy = new TShowSpy(&editor);
    editor.EditDefinition(file);
    QVERIFY(!spy->seen);
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Error);
  }

  // A new definition is the user's (author from the account, never "No author"), a new section
  // takes its subdirectories, the label says what it names and the destination shows a usual
  // path whole and a long one shortened in the middle.
  void NewDefinitionAndSectionDefaults() {
    // The file does not exist yet; EditNewDefinition is given its name, title, label and
    // destination.
    const std::string file = *tmp_ / "NOVA.ZDF";
    TFormEditarBackups editor;
    QString author, tip_disk, tip_floppy, shown_usual, shown_long, shown_focused;
    bool recurse_on_add = false;
    const QString usual = Q("/home/utilizador/Cópias de segurança");
    const QString long_path = Q("/home/utilizador/Documentos/Projectos/2026/Contabilidade da "
                                "associação/Cópias de segurança");
    test::WhenShown(editor, [&]() {
      author = editor.EdAuthor->text();
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& d) {
        recurse_on_add = d.CbRecurse->isChecked();
        // Rejected, so no section is added; only the recurse box's starting state is wanted.
        d.reject();
      });
      Button(editor, "ButAddSec")->click();
      tip_disk = editor.EdLabel->toolTip();
      // Choosing diskettes lengthens the label tip with the eight-letter note, as compared below.
      editor.rbFloppy->click();
      tip_floppy = editor.EdLabel->toolTip();
      // Focus is moved off the destination field, so its shown text is the shortened one.
      editor.EdTitle->setFocus();
      editor.EdDest->setText(usual);
      shown_usual = editor.EdDest->ShownText();
      editor.EdDest->setText(long_path);
      shown_long = editor.EdDest->ShownText();
      test::SaveScreenshot(editor, "editor-new");
      // The window must be active for the focus change below to take effect. Focused, the field
      // shows the whole path.
      editor.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&editor));
      editor.EdDest->setFocus();
      shown_focused = editor.EdDest->ShownText();
      // Answered No, so nothing is written and only the shown values are checked.
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
      editor.close();
    });
    editor.EditNewDefinition(file, "Nova", "CONTAS", *tmp_ / "copias");
    QCOMPARE(author, ToQt(UserFullName()));
    QVERIFY(author != Q("No author"));
    QVERIFY(recurse_on_add);
    QCOMPARE(tip_disk, Q("O rótulo dá o nome aos ficheiros da cópia: CONTAS.ZPV (e CONTAS.002, "
                         "CONTAS.003... quando a cópia é feita em vários volumes)."));
    QCOMPARE(tip_floppy, tip_disk + Q(" Em diskettes o nome de um ficheiro tem no máximo 8 "
                                      "letras: o rótulo é cortado a 8."));
    QCOMPARE(shown_usual, usual);
    // A long path is shortened in the middle: it keeps its start and end and shows the ellipsis
    // character in between.
    QVERIFY2(shown_long.contains(QChar(0x2026)) && shown_long.startsWith(Q("/home/")) &&
                 shown_long.endsWith(Q("segurança")),
             qPrintable(shown_long));
    QCOMPARE(shown_focused, long_path);
  }

  // A line stands for the section definition it was built from: the label names it, "Alterar..."
  // and "Remover" act on it, "Remover" asks first and refuses one that another refers to; both
  // are in the Tab order (the list is not) and, with no line selected, ask which definition.
  void SectionLinesActOnTheirDefinition() {
    // Section 2 covers Fotografias with subfolders, while section 3 takes over its Natal folder
    // through a path relative to section 2. This gives four lines for three definitions: dados,
    // Fotografias, Fotografias/Férias and Fotografias/Natal.
    test::WriteFile(*tmp_ / "fotos/Fotografias/a.jpg", "a");
    test::WriteFile(*tmp_ / T("fotos/Fotografias/Férias/b.jpg"), "b");
    test::WriteFile(*tmp_ / T("fotos/Fotografias/Férias/c.jpg"), "c");
    test::WriteFile(*tmp_ / "fotos/Fotografias/Natal/d.jpg", "d");
    const std::string photos = *tmp_ / "fotos/Fotografias";
    const std::string file = *tmp_ / "FOTOS.ZDF";
    test::WriteFile(file, "[Info]\r\nTitle=Fotos\r\nDate=37622\r\nLabel=FOTOS\r\nSections=3\r\n"
                          "[Section1]\r\nPath=" + *tmp_ / "dados" +
                              "\r\nInclude=*.doc\r\nRecurse=0\r\n[Section2]\r\nPath=" + photos +
                              "\r\nInclude=*.jpg\r\nRecurse=-1\r\n[Section3]\r\nPath=*2*Natal\r\n"
                              "Include=*.*\r\nRecurse=0\r\n");
    TFormEditarBackups editor;
    QStringList tab, labels, chooser_lines;
    QString edited_path, chooser_caption;
    std::vector<TMessageBox::TRecord> asked;
    int definitions_after = 0;
    test::WhenShown(editor, [&]() {
      tab = test::TabChain(editor);
      // Lines: dados, Fotografias, Fotografias/Férias, Fotografias/Natal.
      for (int row : {1, 2, 3, 0}) {
        editor.SecList->setCurrentRow(row);
        labels << editor.findChild<QLabel*>("LSecDef")->text();
      }
      // "Alterar..." on the line Fotografias/Férias opens the Fotografias definition.
      editor.SecList->setCurrentRow(2);
      WhenTopLevelShown<TSectionDialog>([&](TSectionDialog& d) {
        edited_path = d.EdPath->text();
        d.reject();
      });
      Button(editor, "ButEditSec")->click();
      // "Remover" on that line: refused, definition 3 refers to it.
      Button(editor, "ButRemSec")->click();
      // With no line selected, "Remover" asks which definition; the first, then "Não".
      editor.SecList->clearSelection();
      editor.SecList->setCurrentItem(nullptr);
      WhenTopLevelShown<TSectionChooser>([&](TSectionChooser& c) {
        chooser_caption = c.windowTitle();
        for (int i = 0; i < c.ListDefs->count(); ++i) chooser_lines << c.ListDefs->item(i)->text();
        test::SaveScreenshot(c, "section-chooser");
        c.ListDefs->setCurrentRow(0);
        c.ButOk->click();
      });
      // No is the answer to the removal question, so nothing is removed.
      TMessageBox::SetNextAnswer(QMessageBox::No);
      Button(editor, "ButRemSec")->click();
      // The same with "Sim" removes it.
      WhenTopLevelShown<TSectionChooser>([&](TSectionChooser& c) {
        c.ListDefs->setCurrentRow(0);
        c.ButOk->click();
      });
      TMessageBox::SetNextAnswer(QMessageBox::Yes);
      // The same choice answered Yes removes definition 1, leaving two.
      Button(editor, "ButRemSec")->click();
      definitions_after = editor.Definition()->Definitions.Count();
      asked = TMessageBox::Asked();
      editor.SecList->setCurrentRow(1);
      test::SaveScreenshot(editor, "editor-sections");
      // Answered No so the file keeps its three sections.
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    const int add = tab.indexOf("ButAddSec");
    QVERIFY(add >= 0);
    // The three buttons follow one another in the Tab order.
    QCOMPARE(tab.mid(add, 3), (QStringList{"ButAddSec", "ButEditSec", "ButRemSec"}));
    QVERIFY(!tab.contains("SecList"));
    // Natal is taken over by definition 3: it is not counted with Fotografias.
    QCOMPARE(labels, (QStringList{Q("Fotografias, com subpastas: 2 linhas, 3 ficheiros"),
                                  Q("Fotografias, com subpastas: 2 linhas, 3 ficheiros"),
                                  Q("Natal: 1 linha, 1 ficheiro"),
                                  Q("dados: 1 linha, 2 ficheiros")}));
    QCOMPARE(edited_path, ToQt(photos));
    QCOMPARE(chooser_caption, Q("Remover secção"));
    QCOMPARE(chooser_lines, (QStringList{ToQt("1: " + *tmp_ / "dados" + ", incluir: *.doc"),
                                         ToQt("2: " + photos + ", incluir: *.jpg, com subpastas"),
                                         Q("3: *2*Natal, incluir: *.*")}));
    // The refusal, then the two identical removal questions, each offering Yes and No.
    QCOMPARE(asked.size(), size_t(3));
    QVERIFY(asked[0].kind == TBoxKind::Error);
    const QString question = ToQt(T("Quer remover a secção \"dados: 1 linha, 2 ficheiros\" ?\n1: ") +
                                  *tmp_ / "dados" + ", incluir: *.doc");
    QCOMPARE(asked[1].text, question);
    QCOMPARE(asked[1].buttons, (std::vector<TMessageBox::TButton>{QMessageBox::Yes, QMessageBox::No}));
    QCOMPARE(asked[2].text, question);
    QCOMPARE(definitions_after, 2);
  }

  // The boxes show the keys read and save them as read; a file without the keys is saved
  // without them; what is changed in the boxes is what is saved.
  void HistoryFormatAndRecoveryRoundTripTheirKeys() {
    // Each case loads a file with some history, format and recovery keys and shows them in the
    // boxes. It saves either a title change or box changes, then reads every key back. A key the
    // file lacked stays absent unless a box was changed.
    struct TCase {
      std::string keys;        // [Info] lines of the file
      QList<int> shown;        // last, daily, weekly, monthly, recovery
      bool full_shown;
      bool change;             // daily 7, completo, recovery 20 typed into the boxes
      // "-" is the default passed to ReadString, so it marks a key absent from the file.
      std::vector<std::string> saved;  // KeepLast .. KeepMonthly, Format, Recovery; "-" absent
    };
    // In the last case only KeepLast=2 is in the file, and daily 7, full and recovery 20 are
    // changed. Those three are written, while weekly and monthly remain absent. Zero values read
    // from the file, as in the third case, are written back as read.
    const QList<TCase> cases = {
        {"", {0, 0, 0, 0, 0}, false, false, {"-", "-", "-", "-", "-", "-"}},
        {"KeepLast=3\r\nKeepDaily=7\r\nKeepWeekly=4\r\nKeepMonthly=12\r\nFormat=full\r\n"
         "Recovery=10\r\n",
         {3, 7, 4, 12, 10}, true, false, {"3", "7", "4", "12", "full", "10"}},
        {"KeepLast=0\r\nFormat=auto\r\nRecovery=0\r\n", {0, 0, 0, 0, 0}, false, false,
         {"0", "-", "-", "-", "auto", "0"}},
        {"KeepMonthly=25000\r\n", {0, 0, 0, 25000, 0}, false, false,
         {"-", "-", "-", "25000", "-", "-"}},
        {"KeepLast=2\r\n", {2, 0, 0, 0, 0}, false, true, {"2", "7", "-", "-", "full", "20"}},
    };
    for (const TCase& c : cases) {
      const std::string file = Definition(c.keys);
      TFormEditarBackups editor;
      QList<int> shown;
      bool full_shown = false, modified_after_load = true;
      QString caption;
      test::WhenShown(editor, [&]() {
        THistoryBox& h = *editor.GHistory;
        shown = {h.SpKeepLast->value(), h.SpKeepDaily->value(), h.SpKeepWeekly->value(),
                 h.SpKeepMonthly->value(), editor.GRecovery->SpRecovery->value()};
        full_shown = editor.GFormat->rbFormatFull->isChecked();
        // Filling the boxes from the file must not count as an edit.
        modified_after_load = editor.Definition()->Modified;
        if (c.change) {
          h.SpKeepDaily->setValue(7);
          editor.GFormat->rbFormatFull->click();
          editor.GRecovery->SpRecovery->setValue(20);
          // The caption is read right after the box changes, to show they alone mark the
          // definition changed.
          caption = editor.windowTitle();
        } else {
          // Without a change the closing question would not come and nothing would be saved, so
          // the round trip would not be tried.
          QTest::keyClicks(editor.EdTitle, "X");  // something to save
        }
        AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
        editor.close();
      });
      editor.EditDefinition(file);
      QCOMPARE(shown, c.shown);
      QCOMPARE(full_shown, c.full_shown);
      QVERIFY(!modified_after_load);
      if (c.change) QCOMPARE(caption, ToQt("Backup : " + file + " [alterado]"));
      std::vector<std::string> saved;
      for (const char* key :
           {"KeepLast", "KeepDaily", "KeepWeekly", "KeepMonthly", "Format", "Recovery"}) {
        saved.push_back(TIniFile(file).ReadString("Info", key, "-"));
      }
      QCOMPARE(saved, c.saved);
    }
  }

  // The compression list shows the key read, can be changed only while "Completo" is chosen,
  // says what the choice costs, and what is chosen there is saved (and marks the definition
  // changed); a file without the key that keeps "normal" is saved without it.
  void CompressionListShowsTheKeyAndSavesTheChoice() {
    // Each case loads Format and Compression keys, performs one action and saves with Yes. The
    // list, its label and the cost line are enabled only with the complete format. An unknown or
    // upper-case value is shown as the nearest known one and saved in its known lower-case form. A
    // value kept while the format is auto is saved as it was.
    enum TAction { kNothing, kChooseSmall, kChooseFast, kFullThenSmall, kBackToAuto };
    struct TCase {
      std::string keys;            // [Info] lines of the file
      QString shown;               // the list's text after loading
      bool enabled;                // the list after loading
      TAction action;
      bool enabled_after;          // the list after the action
      QString cost_after;          // the start of the cost line after the action
      std::string saved_format;    // "-": absent
      std::string saved_compression;
    };
    // For example, Compression=SMALL shows "máxima" and is saved as "small". Compression=turbo
    // shows "normal" and is saved as "normal", where a file without the key keeps it absent.
    // kBackToAuto disables the list but keeps "fast".
    const QList<TCase> cases = {
        {"", Q("normal"), false, kNothing, false, Q("Equilíbrio"), "-", "-"},
        {"Format=full\r\n", Q("normal"), true, kNothing, true, Q("Equilíbrio"), "full", "-"},
        {"Format=full\r\nCompression=fast\r\n", Q("rápida"), true, kNothing, true,
         Q("A mais rápida"), "full", "fast"},
        {"Format=full\r\nCompression=SMALL\r\n", Q("máxima"), true, kNothing, true,
         Q("A mais pequena"), "full", "small"},
        {"Format=full\r\nCompression=turbo\r\n", Q("normal"), true, kNothing, true,
         Q("Equilíbrio"), "full", "normal"},
        {"Compression=fast\r\n", Q("rápida"), false, kNothing, false, Q("A mais rápida"), "-",
         "fast"},
        {"Format=full\r\n", Q("normal"), true, kChooseSmall, true, Q("A mais pequena"), "full",
         "small"},
        {"Format=full\r\nCompression=small\r\n", Q("máxima"), true, kChooseFast, true,
         Q("A mais rápida"), "full", "fast"},
        {"", Q("normal"), false, kFullThenSmall, true, Q("A mais pequena"), "full", "small"},
        {"Format=full\r\nCompression=fast\r\n", Q("rápida"), true, kBackToAuto, false,
         Q("A mais rápida"), "auto", "fast"},
    };
    for (const TCase& c : cases) {
      const std::string file = Definition(c.keys);
      TFormEditarBackups editor;
      QString shown, cost_after, caption;
      // Three values compared as one list, so all three widgets must agree.
      QList<bool> enabled, enabled_after;  // the label, the list and the cost line
      bool modified_after_load = true, modified_after_action = false;
      test::WhenShown(editor, [&]() {
        TFormatBox& f = *editor.GFormat;
        const auto state = [&f] {
          return QList<bool>{f.LCompression->isEnabled(), f.CbCompression->isEnabled(),
                             f.LCompressionCost->isEnabled()};
        };
        shown = f.CbCompression->currentText();
        enabled = state();
        modified_after_load = editor.Definition()->Modified;
        switch (c.action) {
          case kNothing:
            QTest::keyClicks(editor.EdTitle, "X");  // something to save
            break;
          case kChooseSmall:
            f.CbCompression->setCurrentIndex(f.CbCompression->findText(Q("máxima")));
            break;
          case kChooseFast:
            f.CbCompression->setCurrentIndex(f.CbCompression->findText(Q("rápida")));
            break;
          case kFullThenSmall:
            f.rbFormatFull->click();
            f.CbCompression->setCurrentIndex(f.CbCompression->findText(Q("máxima")));
            break;
          case kBackToAuto:
            f.rbFormatAuto->click();
            break;
        }
        enabled_after = state();
        cost_after = f.LCompressionCost->text();
        modified_after_action = editor.Definition()->Modified;
        caption = editor.windowTitle();
        AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
        editor.close();
      });
      editor.EditDefinition(file);
      QCOMPARE(shown, c.shown);
      QCOMPARE(enabled, QList<bool>(3, c.enabled));
      QVERIFY(!modified_after_load);
      QCOMPARE(enabled_after, QList<bool>(3, c.enabled_after));
      QVERIFY2(cost_after.startsWith(c.cost_after), qPrintable(cost_after));
      // True in every case: kNothing changes the title, the other actions the format box.
      QVERIFY(modified_after_action);
      // Only the actions in the format box are checked for the caption mark, since the title
      // change is already covered elsewhere.
      if (c.action != kNothing) QCOMPARE(caption, ToQt("Backup : " + file + " [alterado]"));
      QCOMPARE(TIniFile(file).ReadString("Info", "Format", "-"), c.saved_format);
      QCOMPARE(TIniFile(file).ReadString("Info", "Compression", "-"), c.saved_compression);
    }
  }

  // Alt+S takes the focus to the compression list of a full-format definition.
  void CompressionListHasItsOwnAccessKey() {
    // The complete format is loaded so the list is enabled and can take the focus.
    const std::string file = Definition("Format=full\r\n");
    TFormEditarBackups editor;
    QString focused;
    test::WhenShown(editor, [&]() {
      // Shortcuts reach only the active window, so activation is awaited before Alt+S.
      editor.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&editor));
      QTest::keyClick(&editor, Qt::Key_S, Qt::AltModifier);
      focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      test::SaveScreenshot(editor, "editor-compression");
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    QCOMPARE(focused, QString("CbCompression"));
  }

  // Made in the editor: the complete format, the last 5 backups kept and 5% recovery data, until
  // the user changes it.
  void NewDefinitionStartsWithAModestRuleAndRecoveryData() {
    // A definition made in the window starts with the complete format, the last five backups kept
    // and 5% recovery data. The daily count of 0 is not written.
    const std::string file = *tmp_ / "NOVA.ZDF";
    TFormEditarBackups editor;
    int last = 0, daily = -1, recovery = 0;
    bool full = false;
    test::WhenShown(editor, [&]() {
      full = editor.GFormat->rbFormatFull->isChecked();
      last = editor.GHistory->SpKeepLast->value();
      daily = editor.GHistory->SpKeepDaily->value();
      recovery = editor.GRecovery->SpRecovery->value();
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
      editor.close();
    });
    editor.EditNewDefinition(file, "Nova", "NOVA", *tmp_ / "copias");
    QCOMPARE(last, 5);
    QCOMPARE(daily, 0);
    QCOMPARE(recovery, 5);
    QVERIFY(full);
    QCOMPARE(TIniFile(file).ReadString("Info", "Format", ""), std::string("full"));
    QCOMPARE(TIniFile(file).ReadString("Info", "KeepLast", ""), std::string("5"));
    // A daily count of 0 leaves the key out of the file, read back as "-".
    QCOMPARE(TIniFile(file).ReadString("Info", "KeepDaily", "-"), std::string("-"));
    QCOMPARE(TIniFile(file).ReadString("Info", "Recovery", ""), std::string("5"));
  }

  // Diskettes keep one set (the user's own rotation): the box says so and cannot be changed,
  // whether the definition was made so or the medium is chosen in the window; its keys stay.
  // Their recovery data goes on a diskette of its own, as the percentage's tip says.
  void DisketteDefinitionsKeepOneSetAndDisableHistory() {
    // Options 9 and 17 are the values OptionRulesStoreTheAllowedCombinations stores after choosing
    // diskettes. The history box is disabled for them, and also when diskettes are clicked on a
    // fixed-medium definition. The keys already in the file are written back even while the box is
    // disabled.
    struct TCase {
      std::string keys;
      // A pointer to the editor's radio button to click after loading; nullptr means none.
      QRadioButton* TFormEditarBackups::*click;  // nullptr: nothing clicked
      bool enabled;
    };
    const QList<TCase> cases = {
        {"Options=9\r\nKeepLast=3\r\n", nullptr, false},
        {"Options=17\r\n", nullptr, false},
        {"Options=6\r\nKeepLast=3\r\n", nullptr, true},
        {"Options=6\r\nKeepLast=3\r\n", &TFormEditarBackups::rbFloppy, false},
        {"Options=9\r\nKeepLast=3\r\n", &TFormEditarBackups::rbFixed, true},
    };
    for (const TCase& c : cases) {
      const std::string file = Definition(c.keys);
      TFormEditarBackups editor;
      // Starts at the opposite of the expected value, so a callback that never ran fails.
      bool enabled = !c.enabled;
      QString line, recovery_tip;
      test::WhenShown(editor, [&]() {
        if (c.click) (editor.*c.click)->click();
        enabled = editor.GHistory->isEnabled() && editor.GHistory->SpKeepLast->isEnabled();
        line = editor.GHistory->LKeptSpace->text();
        recovery_tip = editor.GRecovery->SpRecovery->toolTip();
        AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::Yes);
        editor.close();
      });
      editor.EditDefinition(file);
      QCOMPARE(enabled, c.enabled);
      QCOMPARE(line.contains(Q("uma só cópia")), !c.enabled);
      // Recovery data on diskettes goes on a diskette of its own.
      QCOMPARE(recovery_tip.contains(Q("diskette de recuperação")), !c.enabled);
      // Only cases whose file had KeepLast are checked, to show a disabled box still writes back
      // the value it read.
      if (c.keys.find("KeepLast") != std::string::npos) {
        QCOMPARE(TIniFile(file).ReadString("Info", "KeepLast", ""), std::string("3"));
      }
    }
  }

  // Two kept sets in the destination: what they take today, what the rule would take by the
  // newest set, and what recovery data costs on the last archive; before the first backup both
  // estimates go by the sources.
  void SpaceLinesShowTheKeptSetsAndTheEstimates() {
    // Bytes that do not compress, so that the sets are of a size worth showing.
    std::string noise(700000, '\0');
    // A linear congruential sequence whose top byte becomes each character. The same seed gives
    // the same bytes on every run, and they hardly compress.
    uint32_t seed = 4242;
    for (char& ch : noise) ch = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    test::WriteFile(*tmp_ / "dados/grande.doc", noise);
    const std::string file = Definition("KeepLast=3\r\nRecovery=5\r\n");
    // um.doc (1 byte) plus dois.doc (2 bytes) plus the noise, 700003 bytes in all. tres.txt is not
    // counted because the mask is *.doc.
    const int64_t sources = 1 + 2 + static_cast<int64_t>(noise.size());
    struct TLines {
      QString today, estimate, recovery, estimate_after_six;
    };
    // Opens a fresh editor on the same file and records the three lines, plus the estimate after
    // the kept count is changed to 6. No on closing keeps KeepLast=3 in the file for the next
    // opening.
    auto open = [&](const char* screenshot) {
      TFormEditarBackups editor;
      TLines lines;
      test::WhenShown(editor, [&]() {
        if (screenshot) test::SaveScreenshot(editor, screenshot);
        lines.today = editor.GHistory->LKeptSpace->text();
        lines.estimate = editor.GHistory->LKeepEstimate->text();
        lines.recovery = editor.GRecovery->LRecoveryCost->text();
        editor.GHistory->SpKeepLast->setValue(6);
        lines.estimate_after_six = editor.GHistory->LKeepEstimate->text();
        AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
        editor.close();
      });
      editor.EditDefinition(file);
      return lines;
    };
    const TLines before = open(nullptr);
    QCOMPARE(before.today, Q("Ainda não há cópias no destino."));
    // With no backup yet the estimate uses the sources: 3 × 700003 bytes.
    QCOMPARE(before.estimate, ToQt(T("Com esta regra: até 3 cópias, cerca de ") +
                                   SpaceText(3 * sources) + T(" (pelo tamanho das origens).")));
    QCOMPARE(before.recovery, ToQt(T("Ocupam cerca de ") + SpaceText(RecoveryCost(sources, 5)) +
                                   T(" por cópia (5% das origens, ") + SpaceText(sources) + ")."));

    // Two backups with a source change between them. The first set is then kept under a "CONTAS-"
    // name beside the newest "CONTAS." one.
    QCOMPARE(test::RunCli({"backup", file}).exit_code, 0);
    test::WriteFile(*tmp_ / "dados/um.doc", "mais uma linha");
    QCOMPARE(test::RunCli({"backup", file}).exit_code, 0);
    int64_t newest = 0, older = 0;
    int older_sets = 0;
    // Files named "CONTAS." make up the newest set and those named "CONTAS-" the older kept set.
    // Counting the older .ZPV files shows exactly one older set.
    for (const auto& entry : std::filesystem::directory_iterator(*tmp_ / "copias")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("CONTAS.", 0) == 0) newest += entry.file_size();
      if (name.rfind("CONTAS-", 0) == 0) older += entry.file_size();
      if (name.rfind("CONTAS-", 0) == 0 && name.find(".ZPV") != std::string::npos) ++older_sets;
    }
    QCOMPARE(older_sets, 1);
    const int64_t archive = std::filesystem::file_size(*tmp_ / "copias/CONTAS.ZPV");
    // The newest set holds more than its archive, so the space lines must count every file of the
    // set.
    QVERIFY(newest > archive);  // the check file beside it counts with the set

    const TLines after = open("editor-history");
    // Today's line adds both sets, while the estimate multiplies the newest set alone by the kept
    // count, 3 and then 6.
    QCOMPARE(after.today, ToQt(T("Ocupam hoje: 2 cópias, ") + SpaceText(newest + older) + "."));
    QCOMPARE(after.estimate, ToQt(T("Com esta regra: até 3 cópias, cerca de ") +
                                  SpaceText(3 * newest) + T(" (pela última cópia).")));
    QCOMPARE(after.estimate_after_six, ToQt(T("Com esta regra: até 6 cópias, cerca de ") +
                                            SpaceText(6 * newest) + T(" (pela última cópia).")));
    QCOMPARE(after.recovery, ToQt(T("Ocupam cerca de ") + SpaceText(RecoveryCost(archive, 5)) +
                                  T(" por cópia (5% da última cópia, ") + SpaceText(archive) +
                                  ")."));
  }

  // The new boxes come after the described controls in the Tab order, and every accelerator of
  // the window is a letter of its own that takes the focus to its control.
  void NewBoxesAreReachableByKeyboard() {
    // Collects each visible widget whose text has an & and groups the widgets by the letter after
    // it. It then checks that every letter belongs to exactly one widget and that the new boxes
    // follow CbFrequency in the Tab order. Alt with C, D, E, M and N must reach the four kept
    // counts and the recovery box, in that order.
    const std::string file = Definition("");
    TFormEditarBackups editor;
    QStringList tab;
    QMap<QChar, QStringList> letters;
    QStringList focused;
    test::WhenShown(editor, [&]() {
      tab = test::TabChain(editor);
      for (QWidget* w : editor.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        // Only the first & of a text is looked at.
        const qsizetype at = text.indexOf(u'&');
        if (at >= 0 && at + 1 < text.size() && w->isVisibleTo(&editor))
          letters[text[at + 1].toLower()] << w->objectName();
      }
      editor.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&editor));
      for (Qt::Key key : {Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_M, Qt::Key_N}) {
        QTest::keyClick(&editor, key, Qt::AltModifier);
        focused << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QString());
      }
      AnswerNextBox(std::make_shared<TBoxWatch>(), QMessageBox::No);
      editor.close();
    });
    editor.EditDefinition(file);
    // The new controls must all come later in the Tab chain than this one.
    const int schedule = tab.indexOf("CbFrequency");
    QVERIFY(schedule >= 0);
    const QStringList added = {"SpKeepLast", "SpKeepDaily", "SpKeepWeekly", "SpKeepMonthly",
                               "rbFormatAuto", "SpRecovery"};
    for (const QString& name : added) QVERIFY2(tab.indexOf(name) > schedule, qPrintable(name));
    for (auto it = letters.begin(); it != letters.end(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(QString(it.key()) + ": " + it.value().join(",")));
    QCOMPARE(focused, (QStringList{"SpKeepLast", "SpKeepDaily", "SpKeepWeekly", "SpKeepMonthly",
                                   "SpRecovery"}));
  }

  // Notes is stored in Windows-1252 bytes, so the screenshot shows a definition in the older
  // encoding opened with its accents and a last-run date.
  void Screenshot() {
    const std::string file =
        Definition("Notes=" + Utf8ToCp1252("Cópia semanal dos documentos") +
                   "\r\nLastDate=37629.75\r\n");  // the file is Windows-1252
    TFormEditarBackups editor;
    QString saved;
    test::WhenShown(editor, [&]() {
      saved = test::SaveScreenshot(editor, "editor");
      editor.close();
    });
    editor.EditDefinition(file);
    QVERIFY(!saved.isEmpty());
  }

 private:
  // Polls every 10 ms for a visible top-level widget of type W and runs the action on the first
  // one found. After 500 retries (about five seconds) it gives up silently. Polling is needed
  // because the dialog is opened by a call made after the registration, and that call does not
  // return while the dialog is open.
  template <class W>
  static void WhenTopLevelShown(std::function<void(W&)> action, int tries = 0) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
        action(*found);
        return;
      }
    }
    if (tries < 500)
      QTimer::singleShot(10, [action, tries]() { WhenTopLevelShown<W>(action, tries + 1); });
  }
  // qFatal ends the run with the missing name, rather than returning a null pointer to the caller.
  static QPushButton* Button(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) qFatal("no button %s", name);
    return button;
  }
  // Copies the item texts in row order, for comparing a whole list at once.
  static QStringList Lines(QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
  }
  // A definition of one section over the "dados" directory (two .doc files), with extra [Info]
  // lines.
  std::string Definition(const std::string& extra) {
    // ++count_ gives D1.ZDF, D2.ZDF and so on, so tests that open several definitions get separate
    // files. extra is placed before [Section1], so its lines land in [Info].
    const std::string file = *tmp_ / ("D" + std::to_string(++count_) + ".ZDF");
    test::WriteFile(file,
                    "[Info]\r\nTitle=Contas\r\nAuthor=Secretaria\r\nDate=37622\r\n"
                    "Label=CONTAS\r\nDestination=" +
                        *tmp_ / "copias" + "\r\nSections=1\r\n" + extra + "[Section1]\r\nPath=" +
                        *tmp_ / "dados" + "\r\nInclude=*.doc\r\nExclude=\r\nRecurse=0\r\n");
    return file;
  }

  // Replaced for every test by init and removed by cleanup.
  std::unique_ptr<test::TTempDir> tmp_;
  // Never reset. QTEST_MAIN runs every test on one object, so the numbers keep rising across
  // tests, while each test has its own directory.
  int count_ = 0;
};

QTEST_MAIN(TestEdBackup)
#include "EdBackup_test.moc"
