// Password edits and the strength hint.
#include "widgets/PasswordEntry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <initializer_list>

#include "crypto/PasswordSource.h"
#include "widgets/DialogKit.h"
#include "widgets/PasswordStrength.h"

namespace salvor {

namespace {

// Overwrites bytes the compiler may not drop as dead stores.
void Wipe(QByteArray& bytes) {
  volatile char* p = bytes.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) p[i] = 0;
}

// Measures a UTF-8 copy of the text and zeroes that copy before returning; the level is taken out
// first, so the wipe cannot change it.
TPasswordStrength LevelOf(const QString& password) {
  QByteArray utf8 = password.toUtf8();
  const TPasswordStrength level = PasswordStrength(std::string_view(utf8.constData(), utf8.size()));
  Wipe(utf8);
  return level;
}

}  // namespace

QLineEdit* NewPasswordEdit(QWidget* parent, const char* name, int x, int y, int width) {
  // Every password edit is 21 pixels high.
  auto* edit = Place<QLineEdit>(parent, name, x, y, width, 21);
  edit->setEchoMode(QLineEdit::Password);
  edit->setDragEnabled(false);
  // No context menu, so the text cannot be copied or pasted through one.
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  // Asks input methods to treat the text as hidden and sensitive and not to offer predictions.
  edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  return edit;
}

QString StrengthHint(const QString& password) {
  // An empty password gives an empty hint without being measured.
  if (password.isEmpty()) return QString();
  switch (LevelOf(password)) {
    case TPasswordStrength::Weak:
      return QCoreApplication::translate("salvor::PasswordEntry", "Fraca");
    case TPasswordStrength::Fair:
      return QCoreApplication::translate("salvor::PasswordEntry", "Razoável");
    case TPasswordStrength::Strong:
      return QCoreApplication::translate("salvor::PasswordEntry", "Forte");
  }
  // Reached only for a value outside the three levels.
  return QString();
}

void ShowStrength(QLabel* label, const QString& password) {
  // Red stays for Weak and for an empty password, whose hint text is empty anyway.
  QString colour = QStringLiteral("#b00000");
  if (!password.isEmpty()) {
    const TPasswordStrength level = LevelOf(password);
    if (level == TPasswordStrength::Fair) colour = QStringLiteral("#8a6d00");
    if (level == TPasswordStrength::Strong) colour = QStringLiteral("#006400");
  }
  label->setStyleSheet(QStringLiteral("color: ") + colour);
  label->setText(StrengthHint(password));
}

QString StrengthTip() {
  return QCoreApplication::translate(
      "salvor::PasswordEntry",
      "Estimativa pelo comprimento e pelos tipos de caracteres: letras pequenas e grandes, "
      "algarismos, outros sinais.");
}

QString KeyringTip() {
  return QCoreApplication::translate(
      "salvor::PasswordEntry",
      "O porta-chaves da sessão guarda a palavra-passe desta definição: as cópias seguintes, as "
      "agendadas também, não a pedem.");
}

QString NoKeyringText() {
  return QCoreApplication::translate(
      "salvor::PasswordEntry",
      "Nenhum porta-chaves responde nesta sessão: a palavra-passe é pedida em cada cópia.");
}

QString MissingPasswordText() {
  return QCoreApplication::translate("salvor::PasswordEntry", "Escreva a palavra-passe.");
}

QString NewPasswordProblem(const QString& password, const QString& repeated) {
  // Emptiness is checked first and on the first edit only: "" twice is a missing password, "x"
  // with "" a mismatch.
  if (password.isEmpty()) return MissingPasswordText();
  if (password != repeated) {
    return QCoreApplication::translate("salvor::PasswordEntry",
                                       "As duas palavras-passe não são iguais: escreva-a de novo.");
  }
  return QString();
}

TSecretBytes SecretFromEdit(const QLineEdit* edit) {
  QByteArray utf8 = edit->text().toUtf8();
  // The UTF-8 copy is zeroed only after SecretFromText has returned.
  TSecretBytes secret = SecretFromText(std::string_view(utf8.constData(), utf8.size()));
  Wipe(utf8);
  return secret;
}

void ClearPasswordEdits(std::initializer_list<QLineEdit*> edits) {
  // Only clears; which edits to empty is left to the caller.
  for (QLineEdit* edit : edits) edit->clear();
}

}  // namespace salvor
