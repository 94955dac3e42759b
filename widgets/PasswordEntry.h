// The pieces the windows share where a password is typed: an edit that does not show it, the
// strength hint, the check of a new password typed twice, and taking the typed text into
// guarded memory.
#pragma once

#include <QString>

#include "crypto/SecretBytes.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace salvor {

// A one-line edit at (x, y) whose text is shown as dots, with no undo, drag or copy.
QLineEdit* NewPasswordEdit(QWidget* parent, const char* name, int x, int y, int width);

// "Fraca", "Razoável" or "Forte" for the text typed (PasswordStrength); "" for none.
QString StrengthHint(const QString& password);
// Shows the hint of password in label, coloured by its level.
void ShowStrength(QLabel* label, const QString& password);

// The texts the password windows share: what the strength hint measures (its tool tip), what
// "Guardar no porta-chaves" does (its tool tip), the line shown when no keyring answers, and the
// refusal of an empty password.
QString StrengthTip();
QString KeyringTip();
QString NoKeyringText();
QString MissingPasswordText();

// Why a new password typed twice cannot be taken ("" when it can): none typed, or the two
// differ.
QString NewPasswordProblem(const QString& password, const QString& repeated);

// The edit's text as UTF-8 in guarded memory.
TSecretBytes SecretFromEdit(const QLineEdit* edit);
// Empties edits (the windows keep no password after they have handed it on).
void ClearPasswordEdits(std::initializer_list<QLineEdit*> edits);

}  // namespace salvor
