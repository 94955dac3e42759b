// The definition editor's box "Cifra": "Cifrar a cópia" with, for a definition not yet
// encrypted, the password typed twice and its strength; for one already encrypted, "Mudar a
// palavra-passe..." instead; the warning that without the password nothing can be restored,
// shown while the box is ticked; and "Guardar no porta-chaves" when a keyring answers (else a
// line saying the password is asked at each run). Encryption needs the full format: ticking the
// box chooses it (the editor keeps the format box on "Completo" while it is ticked).
#pragma once

#include <QGroupBox>
#include <QString>

#include "crypto/SecretBytes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salvor {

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
  // The password was taken with the saved definition: the fields are emptied and the box now
  // offers to change it.
  void PasswordTaken();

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

  bool encrypted_on_disk_ = false;
  bool keyring_ = false;
  bool loading_ = false;
};

}  // namespace salvor
