// TFormPassword: the small modal dialog in which the user gives the password of an encrypted
// definition, at a run that needs it. For a new key the password is typed twice, with the
// strength hint and the warning that nothing can be restored without it; for a change of
// password the current one is asked first. "Guardar no porta-chaves" is offered when a keyring
// answers; otherwise a line says that the password is asked at each run. The dialog keeps no
// password once it has returned.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "crypto/PasswordSource.h"
#include "crypto/SecretBytes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salvor {

class TFormPassword : public QDialog {
  Q_OBJECT

 public:
  // keyring: whether a keyring answers (the box is offered, else the line says none does).
  explicit TFormPassword(QWidget* parent = nullptr, bool keyring = false);
  ~TFormPassword() override;

  // Asks the password that request wants (twice when it makes a new key; after "Palavra-passe
  // errada." when it is a retry). Nothing when the user cancels.
  std::optional<TSecretBytes> Ask(const TPasswordRequest& request);

  struct TChange {
    TSecretBytes current;
    TSecretBytes password;
  };
  // Asks the current password of the definition shown_name and a new one twice. Nothing when
  // the user cancels.
  std::optional<TChange> AskChange(const std::string& shown_name);

  // The user ticked "Guardar no porta-chaves" (false when no keyring answers).
  bool KeepInKeyring() const;

  QLabel* LName;
  QLabel* LCurrent;
  QLineEdit* EdCurrent;
  QLabel* LPassword;
  QLineEdit* EdPassword;
  QLabel* LStrength;
  QLabel* LRepeat;
  QLineEdit* EdRepeat;
  QLabel* LWrong;    // "Palavra-passe errada." before a second try
  QLabel* LWarning;  // without the password nothing can be restored (a new password)
  QLabel* LProblem;  // why "OK" did not take what was typed
  QCheckBox* CbKeyring;
  QLabel* LNoKeyring;
  QPushButton* ButOK;
  QPushButton* ButCancel;

 private slots:
  void ButOKClick();

 private:
  enum class TMode { Open, New, Change };
  // Shows the controls of mode, one row under the other, and sizes the dialog to them.
  void Arrange(TMode mode, const std::string& shown_name, bool retry);
  // Runs the dialog; the edits are emptied on the way out, whatever the answer.
  bool Run();

  TMode mode_ = TMode::Open;
  bool keyring_;
};

}  // namespace salvor
