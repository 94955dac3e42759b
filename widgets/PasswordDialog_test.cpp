// The password dialog and the windows' password source: the strength hint's levels, the dialog
// returning what was typed or nothing, a new password asked twice and a mismatch refused, the
// keyring box, and where the source takes its answer from (the editor's password of this run,
// the keyring, the dialog), what it keeps, and a question asked from another thread.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

#include "crypto/PasswordSource.h"
#include "tests/support/PasswordDialogKit.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/FPassword.h"
#include "widgets/PasswordEntry.h"
#include "widgets/SessionPasswords.h"
#include "widgets/TWindowPasswordSource.h"

using namespace salvor;
using test::Secret;
using test::Text;

namespace {

// Builds a QString from a UTF-8 literal; used for the expected texts with accented letters.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// What one showing of the dialog gave back, and what it showed on the way.
struct TOutcome {
  std::optional<std::string> answer;
  QString problem;  // LProblem after OK, "" when OK closed the dialog
  // Whether the line about a wrong password was visible when the dialog opened.
  bool wrong_line = false;
  // Whether the second edit, for the repeated password, was visible.
  bool repeat_shown = false;
  bool edits_empty_after = false;
};

}  // namespace

class TestPasswordDialog : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function: a fresh temporary folder for the definition files, and no
  // editor password left from an earlier test to answer this one.
  void init() {
    tmp_ = std::make_unique<test::TTempDir>();
    ForgetSessionPasswords();
  }
  void cleanup() {
    ForgetSessionPasswords();
    tmp_.reset();
  }

  void StrengthHintLevels_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hint");
    QTest::newRow("nothing typed") << ""
                                   << "";
    // Under eight characters the level is Weak whatever the kinds of characters.
    QTest::newRow("short, every kind") << "aB3$x"
                                       << "Fraca";
    // Weak without any dictionary: of 8 lower-case letters the second s repeats the first, leaving
    // 7 that count, 7 × log2 26 ≈ 32.9 bits, below 50.
    QTest::newRow("one common word") << "password"
                                     << "Fraca";
    QTest::newRow("one letter twenty times") << "aaaaaaaaaaaaaaaaaaaa"
                                             << "Fraca";
    QTest::newRow("the alphabet in order") << "abcdefghijklmnopqrstu"
                                           << "Fraca";
    QTest::newRow("digits counting down") << "98765432109876543210"
                                          << "Fraca";
    // Only p continues a run (o then p), so 9 count: 9 × log2 26 ≈ 42.3 bits, Weak.
    QTest::newRow("a keyboard row") << "qwertyuiop"
                                    << "Fraca";
    // Lower case, upper case and digits make an alphabet of 62; no character repeats or continues
    // the one before, so 10 × log2 62 ≈ 59.5 bits, Fair.
    QTest::newRow("name and year") << "Lisboa2024" << Q("Razoável");
    QTest::newRow("letters and digits") << "a1b2c3d4e5" << Q("Razoável");
    // Adding symbols makes the alphabet 95: 11 × log2 95 ≈ 72.3 bits, still below 80.
    QTest::newRow("eleven of every kind") << "Tr0ub4dor&3" << Q("Razoável");
    QTest::newRow("three words") << "cavalo bateria agrafo"
                                 << "Forte";
    QTest::newRow("sixteen of every kind") << "kX9#mP2$vL7!qW4&"
                                           << "Forte";
    // ç and ã count as anything else (64), so the alphabet is 26 + 33 + 10 + 64 = 133; the second
    // e follows d and does not count, leaving 15 × log2 133 ≈ 106 bits, Strong.
    QTest::newRow("accented letters") << Q("maçã-verde-2024!") << "Forte";
  }
  void StrengthHintLevels() {
    QFETCH(QString, password);
    QFETCH(QString, hint);
    QCOMPARE(StrengthHint(password), hint);
  }

  // The hint follows the typing, key by key, in a dialog that makes a new key.
  void StrengthHintFollowsTheTyping() {
    TFormPassword form;
    QStringList seen;
    // The answerer runs this while the dialog is shown; each part is added to what is already
    // typed, so the hint is read after 4, 10 and 25 characters.
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      for (const QString& part : {QString("Lisb"), QString("oa2024"), QString(" cavalo bateria")}) {
        test::TypeText(f.EdPassword, part);
        seen << f.LStrength->text();
      }
      // Ctrl+A then Backspace empties the edit, and the hint must empty with it.
      QTest::keyClick(f.EdPassword, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(f.EdPassword, Qt::Key_Backspace);
      seen << f.LStrength->text();
    });
    form.Ask(TPasswordRequest{"", "CONTAS", true, false});
    QCOMPARE(seen, QStringList({"Fraca", Q("Razoável"), "Forte", ""}));
  }

  void DialogReturnsWhatWasTypedOrNothing_data() {
    QTest::addColumn<bool>("new_key");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("problem");
    const QString empty = Q("Escreva a palavra-passe.");
    const QString differ = Q("As duas palavras-passe não são iguais: escreva-a de novo.");
    QTest::newRow("typed and OK") << false << false << "segredo"
                                  << "" << false << true << "";
    QTest::newRow("accented") << false << false << Q("pêra maçã") << "" << false << true << "";
    QTest::newRow("typed and cancelled") << false << false << "segredo"
                                         << "" << true << false << "";
    QTest::newRow("nothing typed") << false << false << ""
                                   << "" << false << false << empty;
    QTest::newRow("after a wrong one") << false << true << "outra"
                                       << "" << false << true << "";
    QTest::newRow("new key, the same twice") << true << false << "Tr0ub4dor&3"
                                             << "Tr0ub4dor&3" << false << true << "";
    QTest::newRow("new key, the two differ") << true << false << "Tr0ub4dor&3"
                                             << "Tr0ub4dor&4" << false << false << differ;
    // The repeat left empty is a mismatch, not a missing password: NewPasswordProblem checks only
    // the first edit for emptiness.
    QTest::newRow("new key, typed once") << true << false << "Tr0ub4dor&3"
                                         << "" << false << false << differ;
    QTest::newRow("new key, nothing typed") << true << false << ""
                                            << "" << false << false << empty;
    QTest::newRow("new key, cancelled") << true << false << "Tr0ub4dor&3"
                                        << "Tr0ub4dor&3" << true << false << "";
  }
  void DialogReturnsWhatWasTypedOrNothing() {
    QFETCH(bool, new_key);
    QFETCH(bool, retry);
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(bool, cancel);
    QFETCH(bool, answered);
    QFETCH(QString, problem);
    TFormPassword form;
    TOutcome outcome;
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      outcome.wrong_line = f.LWrong->isVisible();
      outcome.repeat_shown = f.EdRepeat->isVisible();
      test::TypeText(f.EdPassword, typed);
      if (new_key) test::TypeText(f.EdRepeat, repeated);
      if (QTest::currentDataTag() == QLatin1String("new key, the same twice"))
        test::SaveScreenshot(f, "password-new-key");
      if (QTest::currentDataTag() == QLatin1String("after a wrong one"))
        test::SaveScreenshot(f, "password-retry");
      (cancel ? f.ButCancel : f.ButOK)->click();
      // A refused OK leaves the dialog open with the reason in LProblem; when OK or Cancel closed
      // it, problem stays "".
      if (f.isVisible()) outcome.problem = f.LProblem->text();
    });
    // new_key and retry go in as the request's third and fourth fields.
    std::optional<TSecretBytes> answer = form.Ask(TPasswordRequest{"", "CONTAS", new_key, retry});
    QCOMPARE(answer.has_value(), answered);
    // An answer must carry exactly the typed text, accented letters included.
    if (answered) QCOMPARE(Text(*answer), typed.toStdString());
    QCOMPARE(outcome.problem, problem);
    QCOMPARE(outcome.wrong_line, retry);
    QCOMPARE(outcome.repeat_shown, new_key);
    // Nothing typed stays in the dialog.
    QVERIFY(form.EdPassword->text().isEmpty());
    QVERIFY(form.EdRepeat->text().isEmpty());
  }

  void ChangeAsksTheCurrentAndTheNewTwice_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("problem");
    QTest::newRow("all given") << "velha"
                               << "nova-e-longa"
                               << "nova-e-longa" << true << "";
    QTest::newRow("no current") << ""
                                << "nova-e-longa"
                                << "nova-e-longa" << false << Q("Escreva a palavra-passe.");
    QTest::newRow("the new two differ")
        << "velha"
        << "nova-e-longa"
        << "nova-e-curta" << false
        << Q("As duas palavras-passe não são iguais: escreva-a de novo.");
  }
  void ChangeAsksTheCurrentAndTheNewTwice() {
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(bool, answered);
    QFETCH(QString, problem);
    TFormPassword form;
    QString shown_problem;
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      test::TypeText(f.EdCurrent, current);
      test::TypeAndConfirm(f, typed, repeated);
      // Read only when the dialog is still open, that is when OK was refused.
      if (f.isVisible()) shown_problem = f.LProblem->text();
    });
    // The change carries both the current password and the new one; a refusal gives nothing.
    std::optional<TFormPassword::TChange> change = form.AskChange("Contas");
    QCOMPARE(change.has_value(), answered);
    if (answered) {
      QCOMPARE(Text(change->current), current.toStdString());
      QCOMPARE(Text(change->password), typed.toStdString());
    }
    QCOMPARE(shown_problem, problem);
    // The current password, too, must not be left in its edit.
    QVERIFY(form.EdCurrent->text().isEmpty());
  }

  void KeyringBoxOnlyWhenAKeyringAnswers_data() {
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("keep");
    QTest::newRow("keyring, ticked") << true << true << true;
    QTest::newRow("keyring, not ticked") << true << false << false;
    QTest::newRow("no keyring") << false << false << false;
  }
  void KeyringBoxOnlyWhenAKeyringAnswers() {
    QFETCH(bool, keyring);
    QFETCH(bool, tick);
    QFETCH(bool, keep);
    // The second argument tells the form whether a keyring answers; it decides which of the box
    // and the line is shown.
    TFormPassword form(nullptr, keyring);
    bool box_shown = false, line_shown = false;
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      box_shown = f.CbKeyring->isVisible();
      line_shown = f.LNoKeyring->isVisible();
      // Clicking ticks the box, which KeepInKeyring reports after the dialog has closed.
      if (tick) f.CbKeyring->click();
      test::TypeAndConfirm(f, "segredo");
    });
    QVERIFY(form.Ask(TPasswordRequest{"", "CONTAS", false, false}).has_value());
    QCOMPARE(box_shown, keyring);
    QCOMPARE(line_shown, !keyring);
    QCOMPARE(form.KeepInKeyring(), keep);
  }

  // Where the answer comes from: the editor's password of this run first, then the keyring;
  // after a wrong answer neither is given again and the user is asked.
  void SourceAnswersFromTheEditorThenTheKeyringThenTheDialog_data() {
    QTest::addColumn<bool>("typed_in_editor");
    QTest::addColumn<bool>("in_keyring");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("editor and keyring") << true << true << false << "do-editor" << 0;
    QTest::newRow("keyring only") << false << true << false << "do-porta-chaves" << 0;
    QTest::newRow("neither") << false << false << false << "digitada" << 1;
    // A retry means the earlier answer was wrong, so the dialog is asked although editor and
    // keyring both hold one.
    QTest::newRow("editor, after a wrong answer") << true << true << true << "digitada" << 1;
  }
  void SourceAnswersFromTheEditorThenTheKeyringThenTheDialog() {
    QFETCH(bool, typed_in_editor);
    QFETCH(bool, in_keyring);
    QFETCH(bool, retry);
    QFETCH(QString, answer);
    QFETCH(int, dialogs);
    test::TMemoryKeyring keyring;
    // The keyring is keyed by the definition's Id.
    if (in_keyring) keyring.kept[kId] = "do-porta-chaves";
    // The editor's password is kept by definition file, not by Id, and not marked for the keyring.
    if (typed_in_editor) KeepSessionPassword(Definition(kId), Secret("do-editor"), false);
    TWindowPasswordSource source;
    // Answers only if a dialog does appear; Seen counts how many did.
    test::TPasswordAnswerer answerer([](TFormPassword& f) { test::TypeAndConfirm(f, "digitada"); });
    std::optional<TSecretBytes> given =
        source.Password(TPasswordRequest{kId, "CONTAS", false, retry});
    QVERIFY(given.has_value());
    QCOMPARE(Text(*given), answer.toStdString());
    QTest::qWait(50);  // a dialog that should not come has had its chance
    QCOMPARE(answerer.Seen(), dialogs);
  }

  // The editor's password of a definition that had no Id yet is found by the Id its first run
  // wrote, or, before that, by its label.
  void EditorPasswordFoundByTheDefinitionAsItIsNow_data() {
    QTest::addColumn<QString>("id_now");
    QTest::addColumn<QString>("asked_id");
    QTest::addColumn<QString>("asked_name");
    QTest::addColumn<bool>("found");
    QTest::newRow("the Id the run wrote") << kId << kId << "CONTAS" << true;
    QTest::newRow("another definition's Id") << kId << kOtherId << "CONTAS" << false;
    // The label is asked in lower case and must still match CONTAS.
    QTest::newRow("no Id yet, by label") << ""
                                         << ""
                                         << "contas" << true;
    QTest::newRow("no Id yet, another label") << ""
                                              << ""
                                              << "FOTOS" << false;
    // Once the file has an Id, a request by label alone must not find it.
    QTest::newRow("an Id, asked by label") << kId << ""
                                           << "CONTAS" << false;
  }
  void EditorPasswordFoundByTheDefinitionAsItIsNow() {
    QFETCH(QString, id_now);
    QFETCH(QString, asked_id);
    QFETCH(QString, asked_name);
    QFETCH(bool, found);
    // Kept when the file had no Id; a first run may have written one since.
    const std::string file = Definition("");
    KeepSessionPassword(file, Secret("do-editor"), false);
    // Rewrites the same file, with id_now as its Id line when not empty.
    WriteDefinition(file, id_now.toStdString());
    std::optional<TSessionPassword> kept = SessionPassword(
        TPasswordRequest{asked_id.toStdString(), asked_name.toStdString(), false, false});
    QCOMPARE(kept.has_value(), found);
    if (found) QCOMPARE(Text(kept->password), std::string("do-editor"));
  }

  // A password that opened the set goes into the keyring only when the user asked: by the box in
  // the dialog, or in the editor for a definition that had no Id then.
  void AcceptedKeepsInTheKeyringWhenAsked_data() {
    QTest::addColumn<bool>("from_editor");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    QTest::newRow("dialog, box ticked") << false << true << true;
    QTest::newRow("dialog, box not ticked") << false << false << false;
    QTest::newRow("editor, keyring asked") << true << true << true;
    QTest::newRow("editor, keyring not asked") << true << false << false;
  }
  void AcceptedKeepsInTheKeyringWhenAsked() {
    QFETCH(bool, from_editor);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    test::TMemoryKeyring keyring;
    const std::string file = Definition(kId);
    // The third argument records whether the editor asked for the keyring.
    if (from_editor) KeepSessionPassword(file, Secret("segredo"), asked);
    TWindowPasswordSource source;
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      // Ticked only when asked; in the editor rows the editor's password answers first, so this
      // dialog may never show.
      if (asked) f.CbKeyring->click();
      test::TypeAndConfirm(f, "segredo");
    });
    const TPasswordRequest request{kId, "CONTAS", false, false};
    std::optional<TSecretBytes> given = source.Password(request);
    QVERIFY(given.has_value());
    // Tells the source that the password opened the set; the keyring is checked only after this
    // call.
    source.Accepted(request, *given);
    QCOMPARE(keyring.kept.count(kId), size_t{kept ? 1u : 0u});
    if (kept) QCOMPARE(keyring.kept[kId], std::string("segredo"));
    // Once in the keyring, the editor's password no longer waits for it.
    if (from_editor) QCOMPARE(SessionPassword(request)->keyring, asked && !kept);
  }

  // An engine that asks from a thread of its own gets the dialog on the windows' thread.
  void AskedFromAnotherThreadTheDialogIsShownOnTheWindowsThread() {
    TWindowPasswordSource source;
    bool on_windows_thread = false;
    test::TPasswordAnswerer answerer([&](TFormPassword& f) {
      on_windows_thread =
          f.thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
      test::TypeAndConfirm(f, "segredo");
    });
    // Atomic because the engine thread writes it while the main thread polls it.
    std::atomic<bool> done{false};
    std::optional<TSecretBytes> given;
    std::thread engine([&] {
      given = source.Password(TPasswordRequest{"", "CONTAS", false, false});
      done = true;
    });
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it polls, so the main thread can show
    // and answer the dialog the engine's call is waiting on; joining straight away would block
    // that event loop.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    engine.join();
    QVERIFY(on_windows_thread);
    QVERIFY(given.has_value());
    QCOMPARE(Text(*given), std::string("segredo"));
  }

 private:
  // Two different Ids of 32 hex digits, written as the Id line of a definition file.
  static constexpr const char* kId = "0123456789abcdef0123456789abcdef";
  static constexpr const char* kOtherId = "fedcba9876543210fedcba9876543210";

  // A definition file labelled CONTAS with that Id ("" for none); a new name each time.
  std::string Definition(const std::string& id) {
    // count_ lives as long as the test object, so the names stay distinct: D1.ZDF, D2.ZDF and so
    // on.
    const std::string file = *tmp_ / ("D" + std::to_string(++count_) + ".ZDF");
    WriteDefinition(file, id);
    return file;
  }
  static void WriteDefinition(const std::string& file, const std::string& id) {
    // CRLF line ends; the Id line is added only for a non-empty id.
    test::WriteFile(file,
                    "[Info]\r\nTitle=Contas\r\nLabel=CONTAS\r\nFormat=full\r\nEncryption=1\r\n" +
                        (id.empty() ? std::string() : "Id=" + id + "\r\n"));
  }

  // Recreated in init and removed in cleanup, so each test function writes into its own folder.
  std::unique_ptr<test::TTempDir> tmp_;
  int count_ = 0;
};

QTEST_MAIN(TestPasswordDialog)
#include "PasswordDialog_test.moc"
