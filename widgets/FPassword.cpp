// The password dialog.
#include "widgets/FPassword.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "widgets/DialogKit.h"
#include "widgets/PasswordEntry.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// Pixel positions for the layout. Every control is created at y 0, and Arrange later gives each
// visible line or row its y, so only the horizontal positions are fixed here.
constexpr int kWidth = 420;
constexpr int kMargin = 12;
constexpr int kEditLeft = 172;
constexpr int kEditWidth = 160;
constexpr int kRow = 28;

// A wrapping label across the full inner width. Its height is set later in Arrange from
// heightForWidth, and red colours the error lines.
QLabel* NewLine(QWidget* parent, const char* name, bool red = false) {
  auto* label = Place<QLabel>(parent, name, kMargin, 0, kWidth - 2 * kMargin, 16);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (red) label->setStyleSheet(QStringLiteral("color: #b00000"));
  return label;
}

// Empties the edits when the dialog is left, however it is left.
class TClearOnExit {
 public:
  explicit TClearOnExit(TFormPassword& form) : form_(form) {}
  // Runs on every way out of Ask and AskChange, including a cancel and an exception thrown after
  // construction, so no typed password stays in the edits.
  ~TClearOnExit() { ClearPasswordEdits({form_.EdCurrent, form_.EdPassword, form_.EdRepeat}); }
  TClearOnExit(const TClearOnExit&) = delete;
  TClearOnExit& operator=(const TClearOnExit&) = delete;

 private:
  TFormPassword& form_;
};

}  // namespace

// Builds every control once, at y 0. Arrange then shows the controls the mode needs and stacks
// them, and it gives LName and LPassword their mode-dependent texts.
TFormPassword::TFormPassword(QWidget* parent, bool keyring) : QDialog(parent), keyring_(keyring) {
  setObjectName(QStringLiteral("FormPassword"));
  setWindowTitle(tr("Palavra-passe"));
  LName = NewLine(this, "LName");
  LName->setFont(DialogFont(true));
  LCurrent = Place<QLabel>(this, "LCurrent", kMargin, 0, kEditLeft - kMargin - 4, 16);
  LCurrent->setText(tr("Palavra-passe &actual:"));
  EdCurrent = NewPasswordEdit(this, "EdCurrent", kEditLeft, 0, kEditWidth);
  LCurrent->setBuddy(EdCurrent);
  LPassword = Place<QLabel>(this, "LPassword", kMargin, 0, kEditLeft - kMargin - 4, 16);
  EdPassword = NewPasswordEdit(this, "EdPassword", kEditLeft, 0, kEditWidth);
  LPassword->setBuddy(EdPassword);
  // Fills the space right of EdPassword up to the margin: 420 - 172 - 160 - 6 - 12 = 70 pixels.
  LStrength = Place<QLabel>(this, "LStrength", kEditLeft + kEditWidth + 6, 0,
                            kWidth - kEditLeft - kEditWidth - 6 - kMargin, 16);
  LStrength->setToolTip(StrengthTip());
  LRepeat = Place<QLabel>(this, "LRepeat", kMargin, 0, kEditLeft - kMargin - 4, 16);
  LRepeat->setText(tr("&Repita a palavra-passe:"));
  EdRepeat = NewPasswordEdit(this, "EdRepeat", kEditLeft, 0, kEditWidth);
  LRepeat->setBuddy(EdRepeat);
  LWrong = NewLine(this, "LWrong", true);
  LWrong->setText(tr("Palavra-passe errada. Tente outra vez."));
  LWarning = NewLine(this, "LWarning");
  LWarning->setText(tr("Sem a palavra-passe nada se pode repor: guarde-a num lugar seguro."));
  LProblem = NewLine(this, "LProblem", true);
  CbKeyring = Place<QCheckBox>(this, "CbKeyring", kMargin, 0, kWidth - 2 * kMargin, 20);
  CbKeyring->setText(tr("&Guardar no porta-chaves"));
  CbKeyring->setToolTip(KeyringTip());
  LNoKeyring = NewLine(this, "LNoKeyring");
  LNoKeyring->setText(NoKeyringText());
  ButOK = Place<QPushButton>(this, "ButOK", 0, 0, 90, 25);
  ButOK->setText(tr("&OK"));
  ButOK->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 0, 0, 90, 25);
  ButCancel->setText(tr("Cance&lar"));
  ButCancel->setAutoDefault(false);
  connect(ButOK, &QPushButton::clicked, this, &TFormPassword::ButOKClick);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The strength hint is shown only when a password is being chosen. Any edit of the new password,
  // or of its repeat, clears a stale problem message.
  connect(EdPassword, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (mode_ != TMode::Open) ShowStrength(LStrength, text);
    LProblem->clear();
  });
  connect(EdRepeat, &QLineEdit::textChanged, LProblem, &QLabel::clear);
  // Lays the dialog out once at construction, so it has a size and visible controls before Ask or
  // AskChange arranges it again.
  Arrange(TMode::Open, std::string(), false);
}

TFormPassword::~TFormPassword() = default;

void TFormPassword::Arrange(TMode mode, const std::string& shown_name, bool retry) {
  // Stored first, because the textChanged handler and ButOKClick both read mode_.
  mode_ = mode;
  const QString name = ToQt(shown_name);
  switch (mode) {
    case TMode::Open:
      LName->setText(tr("A cópia «%1» está cifrada.").arg(name));
      LPassword->setText(tr("&Palavra-passe:"));
      break;
    case TMode::New:
      LName->setText(tr("Nova chave da cópia «%1»: escreva a palavra-passe duas vezes.").arg(name));
      LPassword->setText(tr("&Palavra-passe:"));
      break;
    case TMode::Change:
      LName->setText(tr("Mudar a palavra-passe de «%1».").arg(name));
      LPassword->setText(tr("&Nova palavra-passe:"));
      break;
  }
  const bool twice = mode != TMode::Open;
  // y runs down the dialog, and each shown line or row advances it. Its final value gives the
  // client height.
  int y = kMargin;
  // A wrapped line at its height (at least least_height), then a gap.
  auto line = [&](QLabel* label, bool shown, int least_height = 0) {
    label->setVisible(shown);
    if (!shown) return;
    label->move(kMargin, y);
    // heightForWidth gives the wrapped text's height at the label's fixed width. least_height only
    // reserves a minimum.
    label->resize(label->width(), std::max(least_height, label->heightForWidth(label->width())));
    y += label->height() + 6;
  };
  auto row = [&](QLabel* label, QLineEdit* edit, bool shown) {
    label->setVisible(shown);
    edit->setVisible(shown);
    if (!shown) return;
    // The label sits 3 pixels below the edit's top so that its text lines up with the text in the
    // edit.
    label->move(label->x(), y + 3);
    edit->move(edit->x(), y);
    y += kRow;
  };
  line(LName, true);
  line(LWrong, retry && mode == TMode::Open);
  row(LCurrent, EdCurrent, mode == TMode::Change);
  row(LPassword, EdPassword, true);
  LStrength->setVisible(twice);
  // Must follow row(LPassword, ...), which sets EdPassword's y. Clearing it drops the hint left
  // from an earlier request.
  LStrength->move(LStrength->x(), EdPassword->y() + 3);
  LStrength->clear();
  row(LRepeat, EdRepeat, twice);
  y += 4;
  line(LWarning, twice);
  // Room for two lines of a problem, so that the dialog does not grow when one is shown.
  LProblem->clear();
  // For example, a line spacing of 13 reserves 26 pixels whether or not a problem is shown.
  line(LProblem, true, 2 * fontMetrics().lineSpacing());
  CbKeyring->setVisible(keyring_);
  // Unticked on each arrangement, so an earlier answer is not carried into the next request.
  CbKeyring->setChecked(false);
  if (keyring_) {
    CbKeyring->move(kMargin, y);
    y += 26;
  }
  line(LNoKeyring, !keyring_);
  y += 4;
  ButCancel->move(kWidth - kMargin - ButCancel->width(), y);
  // Cancel is flush with the right margin at 420 - 12 - 90 = 318, and OK sits 8 pixels to its left
  // at 318 - 8 - 90 = 220.
  ButOK->move(ButCancel->x() - 8 - ButOK->width(), y);
  // The height follows from the rows shown: y at the buttons, plus their 25 pixels, plus the
  // bottom margin.
  SetFixedClientSize(*this, kWidth, y + ButOK->height() + kMargin);
  (mode == TMode::Change ? EdCurrent : EdPassword)->setFocus();
}

void TFormPassword::ButOKClick() {
  // An empty first password is refused before any other check. In Open mode that is the only
  // password; in Change mode it is the current one.
  if (mode_ == TMode::Open || mode_ == TMode::Change) {
    QLineEdit* first = mode_ == TMode::Open ? EdPassword : EdCurrent;
    if (first->text().isEmpty()) {
      LProblem->setText(MissingPasswordText());
      first->setFocus();
      return;
    }
  }
  // New and Change also need the new password and its repeat to pass NewPasswordProblem. An empty
  // message means they passed.
  if (mode_ != TMode::Open) {
    if (const QString problem = NewPasswordProblem(EdPassword->text(), EdRepeat->text());
        !problem.isEmpty()) {
      EdRepeat->clear();  // typed again (clearing it clears the problem line: first)
      LProblem->setText(problem);
      (EdPassword->text().isEmpty() ? EdPassword : EdRepeat)->setFocus();
      return;
    }
  }
  accept();
}

// False whenever no keyring answers, whatever the hidden box holds.
bool TFormPassword::KeepInKeyring() const { return keyring_ && CbKeyring->isChecked(); }

bool TFormPassword::Run() {
  // Centred on each run, after Arrange has fixed the size, so the frame is centred at its final
  // size.
  CentreOnScreen(*this);
  return exec() == QDialog::Accepted;
}

std::optional<TSecretBytes> TFormPassword::Ask(const TPasswordRequest& request) {
  // A request with new_password makes a new key, and the password is typed twice. Otherwise the
  // existing password is asked for once.
  Arrange(request.new_password ? TMode::New : TMode::Open, request.shown_name, request.retry);
  // Declared after Arrange and before Run, so the edits are emptied when this function returns by
  // any path.
  TClearOnExit clear(*this);
  if (!Run()) return std::nullopt;
  // The secret is read while the edit still holds it. The return value is built before the
  // TClearOnExit destructor runs.
  return SecretFromEdit(EdPassword);
}

std::optional<TFormPassword::TChange> TFormPassword::AskChange(const std::string& shown_name) {
  Arrange(TMode::Change, shown_name, false);
  TClearOnExit clear(*this);
  if (!Run()) return std::nullopt;
  // Both secrets are taken before the edits are cleared on return.
  return TChange{SecretFromEdit(EdCurrent), SecretFromEdit(EdPassword)};
}

}  // namespace salvor
