// The box "Cifra" of the definition editor.
#include "editors/TEncryptionBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <optional>

#include "definitions/TMyBackup.h"
#include "history/PasswordChange.h"
#include "platform/FileSystem.h"
#include "widgets/DialogKit.h"
#include "widgets/FPassword.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PasswordEntry.h"
#include "widgets/SessionPasswords.h"
#include "widgets/WindowKeyring.h"

namespace salvor {

TEncryptionBox::TEncryptionBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GEncryption"));
  setTitle(tr("Cifra"));
  setFont(DialogFont(true));
  CbEncrypt = Place<QCheckBox>(this, "CbEncrypt", 8, 18, 304, 20);
  CbEncrypt->setText(tr("Ci&frar a cópia"));
  CbEncrypt->setToolTip(
      tr("Quem tiver o disco ou o servidor das cópias não lê nomes nem conteúdos sem a "
         "palavra-passe. Só o formato Completo é cifrado: fica escolhido."));
  LPassword = Place<QLabel>(this, "LPassword", 8, 45, 90, 16);
  LPassword->setText(tr("Pala&vra-passe:"));
  EdPassword = NewPasswordEdit(this, "EdPassword", 100, 42, 140);
  LPassword->setBuddy(EdPassword);
  KeepClearOf(LPassword, EdPassword);
  LStrength = Place<QLabel>(this, "LStrength", 246, 45, 66, 16);
  LStrength->setToolTip(StrengthTip());
  LRepeat = Place<QLabel>(this, "LRepeat", 8, 69, 90, 16);
  LRepeat->setText(tr("Repita-a:"));
  EdRepeat = NewPasswordEdit(this, "EdRepeat", EdPassword->x(), 66, EdPassword->width());
  LRepeat->setBuddy(EdRepeat);
  // The change button sits over the password row. UpdateControls shows either the button or the
  // password rows, never both, as encrypted_on_disk_ decides.
  ButChangePassword = Place<QPushButton>(this, "ButChangePassword", 26, 42, 200, 25);
  ButChangePassword->setText(tr("M&udar a palavra-passe..."));
  ButChangePassword->setAutoDefault(false);
  WidenToFit(ButChangePassword, 286);
  // Drawn in dark red so the warning about losing the password stands out.
  LWarning = Place<QLabel>(this, "LWarning", 8, 92, 304, 16, true);
  LWarning->setWordWrap(true);
  LWarning->setStyleSheet(QStringLiteral("color: #b00000"));
  // CbKeyring and LNoKeyring share one spot, and UpdateControls shows at most one of them.
  CbKeyring = Place<QCheckBox>(this, "CbKeyring", 8, 112, 304, 20);
  CbKeyring->setText(tr("Guardar no porta-c&haves"));
  CbKeyring->setToolTip(KeyringTip());
  LNoKeyring = Place<QLabel>(this, "LNoKeyring", 8, 112, 304, 30);
  LNoKeyring->setWordWrap(true);
  LNoKeyring->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LNoKeyring->setText(NoKeyringText());
  // Ticking or unticking always refreshes the controls. Edited is held back while Show loads a
  // definition, so loading alone does not mark it edited.
  connect(CbEncrypt, &QCheckBox::toggled, this, [this] {
    UpdateControls();
    if (!loading_) emit Edited();
  });
  // Strength follows only the first field; the repeat field gets none.
  connect(EdPassword, &QLineEdit::textChanged, this,
          [this](const QString& text) { ShowStrength(LStrength, text); });
  connect(ButChangePassword, &QPushButton::clicked, this, &TEncryptionBox::ChangePasswordClicked);
  UpdateControls();
}

void TEncryptionBox::Show(bool encrypted, bool keyring) {
  loading_ = true;
  // Set before setChecked so that the toggled handler's UpdateControls already sees the file's
  // state.
  encrypted_on_disk_ = encrypted;
  keyring_ = keyring;
  CbEncrypt->setChecked(encrypted);
  // The keyring box starts unticked and both fields are emptied, so nothing typed for one
  // definition carries over to the next.
  CbKeyring->setChecked(false);
  ClearPasswordEdits({EdPassword, EdRepeat});
  loading_ = false;
  // Called again after loading_ is cleared, because setChecked emits no toggled when the state
  // does not change.
  UpdateControls();
}

bool TEncryptionBox::Encrypt() const { return CbEncrypt->isChecked(); }

// Ticked on a definition whose file is not encrypted gives true. Ticked on one already encrypted
// gives false, since its password is changed through the button instead.
bool TEncryptionBox::NeedsPassword() const { return Encrypt() && !encrypted_on_disk_; }

QString TEncryptionBox::Problem() const {
  if (!NeedsPassword()) return QString();
  return NewPasswordProblem(EdPassword->text(), EdRepeat->text());
}

TSecretBytes TEncryptionBox::Password() const { return SecretFromEdit(EdPassword); }

// Both are needed: a tick left over does not count when no keyring answers.
bool TEncryptionBox::KeepInKeyring() const { return keyring_ && CbKeyring->isChecked(); }

void TEncryptionBox::PasswordTaken() {
  // After a save the file holds what the box shows. A ticked box therefore switches to change
  // mode, and an unticked one goes back to typing.
  encrypted_on_disk_ = Encrypt();
  ClearPasswordEdits({EdPassword, EdRepeat});
  UpdateControls();
}

bool TEncryptionBox::ReadyToSave() {
  const QString problem = Problem();
  // An empty problem, which includes the case where no password is needed, lets the save go on.
  if (problem.isEmpty()) return true;
  TMessageBox::Show(window(), TBoxKind::Warning,
                    tr("Cifrar a cópia: %1\nA definição não foi gravada.").arg(problem),
                    {QMessageBox::Ok});
  // Focus goes to the first field so the user can type again at once.
  EdPassword->setFocus();
  return false;
}

void TEncryptionBox::Saved(const std::string& definition_file, const TMyBackup& definition) {
  // Saved without encryption, the session's password for this file is dropped.
  if (!definition.Encryption) {
    ForgetSessionPassword(definition_file);
    return;
  }
  // An already encrypted definition gave no password here, so there is nothing to keep.
  if (!NeedsPassword()) return;
  const TSecretBytes password = Password();
  const bool keep = KeepInKeyring();
  const std::string& id = definition.Id;
  // Because of short-circuiting, the keyring is asked to store only when the user ticked the box
  // and the definition has an Id.
  const bool kept =
      keep && !id.empty() && WindowKeyring().store(id, "Salvor: " + definition.Label, password);
  // The third argument is true whenever keeping was asked but nothing was stored, including for a
  // definition without an Id.
  KeepSessionPassword(definition_file, password, keep && !kept);
  // Fields are emptied before any message box opens.
  PasswordTaken();
  // The warning appears only after a store that was tried and failed; a missing Id is not reported
  // here.
  if (keep && !id.empty() && !kept) {
    TMessageBox::Show(window(), TBoxKind::Warning,
                      tr("O porta-chaves não pôde guardar a palavra-passe."), {QMessageBox::Ok});
  }
}

void TEncryptionBox::ChangePassword(const std::string& definition_file, const TMyBackup& unsaved) {
  // The sets are where the saved definition says, whatever is being typed.
  TMyBackup saved;
  // An empty name, or a file not yet written, means the unsaved definition is used.
  const bool on_disk = !definition_file.empty() && FileExists(definition_file);
  try {
    if (on_disk) saved.Load(definition_file);
  } catch (const std::exception& error) {
    // A file that cannot be read aborts before the password is asked.
    TMessageBox::ShowException(window(), error);
    return;
  }
  const TMyBackup& definition = on_disk ? saved : unsaved;
  const TKeyringCalls& keyring = WindowKeyring();
  TFormPassword form(window(), keyring.available());
  std::optional<TFormPassword::TChange> change =
      form.AskChange(definition.Title.empty() ? definition.Label : definition.Title);
  if (!change) return;
  try {
    // Every kept set's key is wrapped again: this may take a while.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The struct's destructor restores the cursor when the block is left, whether
    // ChangeDefinitionPassword returns or throws.
    struct TRestoreCursor {
      ~TRestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore_cursor;
    ChangeDefinitionPassword(definition, change->current, change->password);
  } catch (const std::exception& error) {
    // On failure this message replaces the success box, and neither the keyring nor session memory
    // is touched.
    TMessageBox::ShowException(window(), error);
    return;
  }
  // The keyring never keeps the old password: one it holds is replaced.
  const std::string& id = definition.Id;
  const bool in_keyring = !id.empty() && keyring.available() && keyring.password(id).has_value();
  // Keeping happens when the user ticked it or when the keyring already holds a password for this
  // Id, so that old one is overwritten.
  const bool keep = form.KeepInKeyring() || in_keyring;
  const bool kept =
      keep && !id.empty() && keyring.store(id, "Salvor: " + definition.Label, change->password);
  // Without a file name there is no entry to keep in session memory.
  if (!definition_file.empty()) {
    KeepSessionPassword(definition_file, change->password, keep && !kept);
  }
  // This is the same test as in Saved: only a store that was tried for an Id and failed turns the
  // closing box into a warning.
  const bool not_kept = keep && !id.empty() && !kept;
  TMessageBox::Show(window(), not_kept ? TBoxKind::Warning : TBoxKind::Information,
                    not_kept
                        ? tr("A palavra-passe foi mudada, mas o porta-chaves não a pôde guardar.")
                        : tr("A palavra-passe foi mudada."),
                    {QMessageBox::Ok});
}

void TEncryptionBox::ClearTyped() { ClearPasswordEdits({EdPassword, EdRepeat}); }

void TEncryptionBox::UpdateControls() {
  const bool on = Encrypt();
  // The password rows accept input only while the box is ticked on a definition not yet encrypted
  // on disk.
  const bool typed = on && !encrypted_on_disk_;
  for (QWidget* w : {static_cast<QWidget*>(LPassword), static_cast<QWidget*>(EdPassword),
                     static_cast<QWidget*>(LStrength), static_cast<QWidget*>(LRepeat),
                     static_cast<QWidget*>(EdRepeat)}) {
    // A new definition shows the rows, enabled while ticked and greyed while unticked. An
    // encrypted one hides them and shows the change button, which is usable only while ticked.
    w->setVisible(!encrypted_on_disk_);
    w->setEnabled(typed);
  }
  ButChangePassword->setVisible(encrypted_on_disk_);
  ButChangePassword->setEnabled(on);
  // While it is ticked the warning stays in sight; unticked on an encrypted definition it says
  // what that does.
  LWarning->setVisible(on || encrypted_on_disk_);
  LWarning->setText(on ? tr("Sem a palavra-passe nada se pode repor.")
                       : tr("As cópias seguintes não serão cifradas."));
  // The password of an encrypted definition goes to the keyring when a run or a change of
  // password asks for it (and it is known to be right), not from here.
  CbKeyring->setVisible(keyring_ && !encrypted_on_disk_);
  // The keyring box and the no-keyring line grey out while the box is unticked.
  CbKeyring->setEnabled(on);
  LNoKeyring->setVisible(!keyring_);
  LNoKeyring->setEnabled(on);
}

}  // namespace salvor
