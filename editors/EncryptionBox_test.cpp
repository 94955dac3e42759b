// The definition editor's box "Cifra": Encryption=1 is saved only with the same password typed
// twice, the password never reaches the definition file and goes to this run's memory (and to
// the keyring when asked), ticking the box chooses the full format, and an encrypted definition
// offers a change of password instead.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "crypto/PasswordSource.h"
#include "definitions/TMyBackup.h"
#include "editors/EdBackup.h"
#include "editors/TEncryptionBox.h"
#include "editors/TFormatBox.h"
#include "history/PasswordChange.h"
#include "platform/IniFile.h"
#include "routines/Wrotinas.h"
#include "tests/support/PasswordDialogKit.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/SessionPasswords.h"

using namespace salvor;
using test::Secret;
using test::Text;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr const char* kId = "0123456789abcdef0123456789abcdef";

}  // namespace

class TestEncryptionBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallPortugueseNames(); }

  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    ForgetSessionPasswords();
    tmp_ = std::make_unique<test::TTempDir>();
    test::WriteFile(*tmp_ / "dados/um.doc", "1");
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    ForgetSessionPasswords();
    tmp_.reset();
  }

  void SavedEncryptedOnlyWithTheSamePasswordTwice_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("problem");
    const QString differ = Q("As duas palavras-passe não são iguais: escreva-a de novo.");
    QTest::newRow("the same twice") << "cavalo bateria agrafo"
                                    << "cavalo bateria agrafo" << true << "";
    QTest::newRow("accented, the same twice")
        << Q("pêra maçã uva") << Q("pêra maçã uva") << true << "";
    QTest::newRow("the two differ") << "cavalo bateria agrafo"
                                    << "cavalo bateria agrafa" << false << differ;
    QTest::newRow("typed once") << "cavalo bateria agrafo"
                                << "" << false << differ;
    QTest::newRow("nothing typed") << ""
                                   << "" << false << Q("Escreva a palavra-passe.");
  }
  void SavedEncryptedOnlyWithTheSamePasswordTwice() {
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(bool, saved);
    QFETCH(QString, problem);
    const std::string file = Definition("");
    TFormEditarBackups editor;
    test::WhenShown(editor, [&]() {
      editor.GEncryption->CbEncrypt->click();
      test::TypeText(editor.GEncryption->EdPassword, typed);
      test::TypeText(editor.GEncryption->EdRepeat, repeated);
      if (QTest::currentDataTag() == QLatin1String("the same twice"))
        test::SaveScreenshot(editor, "editor-encryption");
      editor.ButGravar->click();
      editor.done(QDialog::Rejected);  // leaves without the closing question
    });
    editor.EditDefinition(file);
    // The closed window keeps nothing typed.
    QVERIFY(editor.GEncryption->EdPassword->text().isEmpty());
    QVERIFY(editor.GEncryption->EdRepeat->text().isEmpty());
    const TIniFile ini(file);
    QCOMPARE(ini.ReadInteger("Info", "Encryption", 0), saved ? 1 : 0);
    if (saved) QCOMPARE(ini.ReadString("Info", "Format", ""), std::string("full"));
    const auto& asked = TMessageBox::Asked();
    QCOMPARE(asked.size(), size_t{saved ? 0u : 1u});
    if (!saved) {
      QCOMPARE(asked.front().kind, TBoxKind::Warning);
      QVERIFY2(asked.front().text.contains(problem), qPrintable(asked.front().text));
    }
    // The password is in this run's memory, never in the file (in either of its encodings).
    const std::string bytes = test::ReadFile(file);
    if (!typed.isEmpty()) {
      QVERIFY(bytes.find(typed.toStdString()) == std::string::npos);
      QVERIFY(bytes.find(typed.toLatin1().toStdString()) == std::string::npos);
    }
    std::optional<TSessionPassword> kept =
        SessionPassword(TPasswordRequest{"", "CONTAS", true, false});
    QCOMPARE(kept.has_value(), saved);
    if (saved) QCOMPARE(Text(kept->password), typed.toStdString());
  }

  // With an Id the password goes to the keyring at once; without one it waits for the Id the
  // first run gives; with no keyring the box is not offered.
  void PasswordGoesToTheKeyringWhenAsked_data() {
    QTest::addColumn<bool>("with_id");
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("in_keyring");
    QTest::addColumn<bool>("waiting");
    QTest::newRow("Id, ticked") << true << true << true << true << false;
    QTest::newRow("Id, not ticked") << true << true << false << false << false;
    QTest::newRow("no Id yet, ticked") << false << true << true << false << true;
    QTest::newRow("no keyring") << true << false << false << false << false;
  }
  void PasswordGoesToTheKeyringWhenAsked() {
    QFETCH(bool, with_id);
    QFETCH(bool, keyring);
    QFETCH(bool, tick);
    QFETCH(bool, in_keyring);
    QFETCH(bool, waiting);
    test::TMemoryKeyring memory(keyring);
    const std::string file = Definition(with_id ? std::string("Id=") + kId + "\r\n" : "");
    TFormEditarBackups editor;
    bool box_shown = false, line_shown = false;
    test::WhenShown(editor, [&]() {
      TEncryptionBox& box = *editor.GEncryption;
      box.CbEncrypt->click();
      box_shown = box.CbKeyring->isVisible();
      line_shown = box.LNoKeyring->isVisible();
      if (tick) box.CbKeyring->click();
      test::TypeText(box.EdPassword, "cavalo bateria agrafo");
      test::TypeText(box.EdRepeat, "cavalo bateria agrafo");
      editor.ButGravar->click();
      editor.done(QDialog::Rejected);
    });
    editor.EditDefinition(file);
    QCOMPARE(box_shown, keyring);
    QCOMPARE(line_shown, !keyring);
    QCOMPARE(memory.kept.count(kId), size_t{in_keyring ? 1u : 0u});
    if (in_keyring) QCOMPARE(memory.kept[kId], std::string("cavalo bateria agrafo"));
    const TPasswordRequest request{with_id ? kId : "", "CONTAS", true, false};
    std::optional<TSessionPassword> kept = SessionPassword(request);
    QVERIFY(kept.has_value());
    QCOMPARE(kept->keyring, waiting);
  }

  void TickingChoosesTheFullFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("compatible before") << "auto";
    QTest::newRow("full before") << "full";
  }
  void TickingChoosesTheFullFormat() {
    QFETCH(QString, format);
    const std::string file = Definition("Format=" + format.toStdString() + "\r\n");
    TFormEditarBackups editor;
    bool full_when_on = false, compatible_locked = false, compatible_free_after = false;
    std::string stored_when_on;
    test::WhenShown(editor, [&]() {
      editor.GEncryption->CbEncrypt->click();
      full_when_on = editor.GFormat->rbFormatFull->isChecked();
      compatible_locked = !editor.GFormat->rbFormatAuto->isEnabled();
      stored_when_on = editor.Definition()->Format;
      editor.GEncryption->CbEncrypt->click();
      compatible_free_after = editor.GFormat->rbFormatAuto->isEnabled();
      editor.done(QDialog::Rejected);
    });
    editor.EditDefinition(file);
    QVERIFY(full_when_on);
    QVERIFY(compatible_locked);
    QCOMPARE(stored_when_on, std::string("full"));
    QVERIFY(compatible_free_after);
  }

  // An encrypted definition keeps its key: no password fields and no keyring box, "Mudar a
  // palavra-passe..." instead, and other changes are saved without a password.
  void AnEncryptedDefinitionIsSavedWithoutAPassword() {
    test::TMemoryKeyring keyring;
    const std::string file = Definition("Format=full\r\nEncryption=1\r\n");
    TFormEditarBackups editor;
    bool fields_shown = true, change_shown = false, warning_shown = false, keyring_shown = true;
    test::WhenShown(editor, [&]() {
      TEncryptionBox& box = *editor.GEncryption;
      test::SaveScreenshot(editor, "editor-encrypted");
      fields_shown = box.EdPassword->isVisible() || box.EdRepeat->isVisible();
      change_shown = box.ButChangePassword->isVisible();
      warning_shown = box.LWarning->isVisible();
      keyring_shown = box.CbKeyring->isVisible();
      QTest::keyClicks(editor.EdTitle, "X");
      editor.ButGravar->click();
      editor.done(QDialog::Rejected);
    });
    editor.EditDefinition(file);
    QVERIFY(!fields_shown);
    QVERIFY(change_shown);
    QVERIFY(warning_shown);
    // Its password reaches the keyring from a run or a change, where it is known to be right.
    QVERIFY(!keyring_shown);
    QVERIFY(TMessageBox::Asked().empty());
    const TIniFile ini(file);
    QCOMPARE(ini.ReadString("Info", "Title", ""), std::string("ContasX"));
    QCOMPARE(ini.ReadInteger("Info", "Encryption", 0), 1);
  }

  // "Mudar a palavra-passe..." asks the current password and the new one twice and hands them
  // to the change of the definition's sets; what the change says is shown. A cancelled
  // question changes nothing.
  void ChangeOfPasswordShowsWhatTheChangeSaid_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("confirmed") << false;
    QTest::newRow("cancelled") << true;
  }
  void ChangeOfPasswordShowsWhatTheChangeSaid() {
    QFETCH(bool, cancel);
    const std::string file = Definition("Format=full\r\nEncryption=1\r\n");
    // What the change answers for this definition, asked directly.
    QString expected = Q("A palavra-passe foi mudada.");
    {
      TMyBackup definition;
      definition.Load(file);
      try {
        ChangeDefinitionPassword(definition, Secret("velha"), Secret("nova-e-longa"));
      } catch (const std::exception& error) {
        expected = QString::fromUtf8(error.what());
      }
    }
    TFormEditarBackups editor;
    int dialogs = 0;
    test::WhenShown(editor, [&]() {
      test::TPasswordAnswerer answerer([&](TFormPassword& f) {
        test::TypeText(f.EdCurrent, "velha");
        if (cancel) {
          f.ButCancel->click();
          return;
        }
        test::TypeAndConfirm(f, "nova-e-longa", QString("nova-e-longa"));
      });
      editor.GEncryption->ButChangePassword->click();
      dialogs = answerer.Seen();
      editor.done(QDialog::Rejected);
    });
    editor.EditDefinition(file);
    QCOMPARE(dialogs, 1);
    const auto& asked = TMessageBox::Asked();
    QCOMPARE(asked.size(), size_t{cancel ? 0u : 1u});
    if (!cancel) QVERIFY2(asked.front().text.contains(expected), qPrintable(asked.front().text));
    QVERIFY(test::ReadFile(file).find("nova-e-longa") == std::string::npos);
  }

 private:
  // A definition labelled CONTAS of one section, with extra lines in [Info].
  std::string Definition(const std::string& extra) {
    const std::string file = *tmp_ / ("D" + std::to_string(++count_) + ".ZDF");
    test::WriteFile(file,
                    "[Info]\r\nTitle=Contas\r\nAuthor=Secretaria\r\nDate=37622\r\n"
                    "Label=CONTAS\r\nDestination=" +
                        *tmp_ / "copias" + "\r\nSections=1\r\n" + extra + "[Section1]\r\nPath=" +
                        *tmp_ / "dados" + "\r\nInclude=*.doc\r\nExclude=\r\nRecurse=0\r\n");
    return file;
  }

  std::unique_ptr<test::TTempDir> tmp_;
  int count_ = 0;
};

QTEST_MAIN(TestEncryptionBox)
#include "EncryptionBox_test.moc"
