// The definition editor's box "Cifra": "Cifrar a cópia" with, for a definition not yet
// encrypted, the password typed twice and its strength; for one already encrypted, "Mudar a
// palavra-passe..." instead; the warning that without the password nothing can be restored,
// shown while the box is ticked; and, for a password given here, "Guardar no porta-chaves" when
// a keyring answers (else a line saying the password is asked at each run). Encryption needs the full format: ticking the
// box chooses it (the editor keeps the format box on "Completo" while it is ticked).
#pragma once

#include <QGroupBox>
#include <QString>
#include <string>

#include "crypto/SecretBytes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salvor {

class TMyBackup;

class TEncryptionBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit TEncryptionBox(QWidget* parent = nullptr);

  // Shows a definition's Encryption without emitting Edited; encrypted is also what its file
  // holds (its password is changed, not given). keyring: whether a keyring answers.
  void Show(bool encrypted, bool keyring);
  bool Encrypt() const;
  // A password must be given before the definition is saved: the box is ticked for a
  // definition whose file is not encrypted yet.
  bool NeedsPassword() const;
  // Why the password typed cannot be taken ("" when it can, or none is needed).
  QString Problem() const;
  // The password typed (when NeedsPassword and Problem is "").
  TSecretBytes Password() const;
  bool KeepInKeyring() const;
  // Before a save: false, the reason shown, when the definition is to be encrypted and the
  // password typed twice cannot be taken.
  bool ReadyToSave();
  // After definition was saved to definition_file: the password typed goes into this run's
  // memory (SessionPasswords.h), and into the keyring when the user asked and the definition has
  // an Id (else its first run's source puts it there); the fields are emptied and the box now
  // offers to change it. A definition saved without encryption: its password is forgotten.
  void Saved(const std::string& definition_file, const TMyBackup& definition);
  // "Mudar a palavra-passe...": asks the current password and the new one twice and changes the
  // password of the sets of the definition saved in definition_file (unsaved when there is no
  // such file); the new one replaces the old in the keyring and in this run's memory. What the
  // change says is shown.
  void ChangePassword(const std::string& definition_file, const TMyBackup& unsaved);
  // Empties the password fields (the window keeps no password once it is closed).
  void ClearTyped();

  QCheckBox* CbEncrypt;
  QLabel* LPassword;
  QLineEdit* EdPassword;
  QLabel* LStrength;
  QLabel* LRepeat;
  QLineEdit* EdRepeat;
  QPushButton* ButChangePassword;
  QLabel* LWarning;
  QCheckBox* CbKeyring;
  QLabel* LNoKeyring;

 signals:
  void Edited();
  void ChangePasswordClicked();

 private:
  void UpdateControls();
  // The fields are emptied and the box offers to change the password from now on.
  void PasswordTaken();

  bool encrypted_on_disk_ = false;
  bool keyring_ = false;
  bool loading_ = false;
};

}  // namespace salvor
