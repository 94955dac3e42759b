// The box "Cifra" of the definition editor.
#include "editors/TEncryptionBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/DialogKit.h"
#include "widgets/PasswordEntry.h"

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
  ButChangePassword = Place<QPushButton>(this, "ButChangePassword", 26, 42, 200, 25);
  ButChangePassword->setText(tr("M&udar a palavra-passe..."));
  ButChangePassword->setAutoDefault(false);
  WidenToFit(ButChangePassword, 286);
  LWarning = Place<QLabel>(this, "LWarning", 8, 92, 304, 16, true);
  LWarning->setWordWrap(true);
  LWarning->setStyleSheet(QStringLiteral("color: #b00000"));
  CbKeyring = Place<QCheckBox>(this, "CbKeyring", 8, 112, 304, 20);
  CbKeyring->setText(tr("Guardar no porta-c&haves"));
  CbKeyring->setToolTip(KeyringTip());
  LNoKeyring = Place<QLabel>(this, "LNoKeyring", 8, 112, 304, 30);
  LNoKeyring->setWordWrap(true);
  LNoKeyring->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LNoKeyring->setText(NoKeyringText());
  connect(CbEncrypt, &QCheckBox::toggled, this, [this] {
    UpdateControls();
    if (!loading_) emit Edited();
  });
  connect(EdPassword, &QLineEdit::textChanged, this,
          [this](const QString& text) { ShowStrength(LStrength, text); });
  connect(ButChangePassword, &QPushButton::clicked, this, &TEncryptionBox::ChangePasswordClicked);
  UpdateControls();
}

void TEncryptionBox::Show(bool encrypted, bool keyring) {
  loading_ = true;
  encrypted_on_disk_ = encrypted;
  keyring_ = keyring;
  CbEncrypt->setChecked(encrypted);
  CbKeyring->setChecked(false);
  ClearPasswordEdits({EdPassword, EdRepeat});
  loading_ = false;
  UpdateControls();
}

bool TEncryptionBox::Encrypt() const { return CbEncrypt->isChecked(); }

bool TEncryptionBox::NeedsPassword() const { return Encrypt() && !encrypted_on_disk_; }

QString TEncryptionBox::Problem() const {
  if (!NeedsPassword()) return QString();
  return NewPasswordProblem(EdPassword->text(), EdRepeat->text());
}

TSecretBytes TEncryptionBox::Password() const { return SecretFromEdit(EdPassword); }

bool TEncryptionBox::KeepInKeyring() const { return keyring_ && CbKeyring->isChecked(); }

void TEncryptionBox::PasswordTaken() {
  encrypted_on_disk_ = Encrypt();
  ClearPasswordEdits({EdPassword, EdRepeat});
  UpdateControls();
}

void TEncryptionBox::UpdateControls() {
  const bool on = Encrypt();
  const bool typed = on && !encrypted_on_disk_;
  for (QWidget* w : {static_cast<QWidget*>(LPassword), static_cast<QWidget*>(EdPassword),
                     static_cast<QWidget*>(LStrength), static_cast<QWidget*>(LRepeat),
                     static_cast<QWidget*>(EdRepeat)}) {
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
  CbKeyring->setVisible(keyring_);
  CbKeyring->setEnabled(on);
  LNoKeyring->setVisible(!keyring_);
  LNoKeyring->setEnabled(on);
}

}  // namespace salvor
