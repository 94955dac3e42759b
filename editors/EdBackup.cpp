// The definition editor window.
#include "editors/EdBackup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QValidator>
#include <exception>

#include "archive/BackupChecks.h"
#include "editors/SectionListEditor.h"
#include "editors/TEncryptionBox.h"
#include "editors/TFormatBox.h"
#include "editors/THistoryBox.h"
#include "editors/TRecoveryBox.h"
#include "editors/TScheduleBox.h"
#include "editors/fSeldir.h"
#include "manager/ListEntry.h"
#include "manager/NewDefinition.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "platform/UserAccount.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/TElidedLineEdit.h"
#include "widgets/WindowKeyring.h"

namespace salvor {

namespace {

// The described boxes on the left, the history, format and recovery boxes in a column beside them.
constexpr int kWidth = 765;
// The right-hand column starts after the left boxes, which span 4 to 437 (4 + 433), plus a 4-pixel
// gap; 441 + 320 + 4 gives kWidth 765.
constexpr int kColumnLeft = 441;
constexpr int kColumnWidth = 320;
// How long after the last key in the label or destination their sets are read again.
constexpr int kSpaceDelayMs = 400;
// Room for the section buttons under the list and the box "Agendamento" below "Detalhes", and
// for the box "Cifra" at the foot of the right-hand column; the section list takes the height
// that the column's last box adds.
constexpr int kHeight = 663;
// kTaller is added to the Detalhes box, the section list and the section buttons, and it moves the
// schedule box down to 495 + 92 = 587. That box's bottom, 587 + 72 = 659, stays inside kHeight
// 663.
constexpr int kTaller = 92;
// Matches the 8-letter diskette name limit that LabelTip describes; EdLabel refuses longer text.
constexpr int kLabelLength = 8;
// The largest volume, in kilobytes, whose size in bytes still fits the archive's 32-bit sizes.
constexpr int64_t kLargestVolume = 2097151;
// The dynamic property holding each control's number: the field number FieldsChange switches on,
// or the option value ApplyOptionRules adds up.
constexpr const char* kTag = "Tag";

// Typed text in upper case, letter by letter (one letter never becomes two).
class TUpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // The cursor position is left as it is. It stays valid because upper-casing keeps the letter
  // count. Every text is Acceptable, so nothing typed is refused here.
  State validate(QString& input, int&) const override {
    const std::string text = FromQt(input);
    const std::string upper = UpperText(text);
    if (upper != text) input = ToQt(upper);
    return Acceptable;
  }
};

// Refuses a key that cannot be part of the field's text: anything but digits and the allowed
// separator, or more characters than the field holds.
class TCharsValidator : public QValidator {
 public:
  TCharsValidator(QObject* parent, QChar separator, int max_length)
      : QValidator(parent), separator_(separator), max_length_(max_length) {}
  // Only the characters and the length are judged here; whether the text forms a valid date, time
  // or size is left to ParseDate, ParseTime and Digits. Returning Invalid refuses the key and
  // makes the field emit inputRejected.
  State validate(QString& input, int&) const override {
    if (input.size() > max_length_) return Invalid;
    for (QChar ch : input) {
      if (!(ch >= u'0' && ch <= u'9') && ch != separator_) return Invalid;
    }
    return Acceptable;
  }

 private:
  QChar separator_;
  int max_length_;
};

// A whole number of decimal digits, at most max_digits of them.
bool Digits(const QString& text, int min_digits, int max_digits, int& value) {
  // Spaces and signs are not skipped. With 1 to 2 digits allowed, "05" gives 5, while "", "+5" or
  // "123" fail. On failure, value may hold a partial number.
  if (text.size() < min_digits || text.size() > max_digits) return false;
  value = 0;
  for (QChar ch : text) {
    if (ch < u'0' || ch > u'9') return false;
    value = value * 10 + (ch.unicode() - u'0');
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A year divisible by 100 is leap only when it is also divisible by 400. month must be 1 to 12,
  // which ParseDate checks before calling.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "dd/mm/yyyy" (one-digit day and month accepted), years 1900 to 9999.
bool ParseDate(const QString& text, int& year, int& month, int& day) {
  const QStringList parts = text.trimmed().split(u'/');
  if (parts.size() != 3 || !Digits(parts[0], 1, 2, day) || !Digits(parts[1], 1, 2, month) ||
      !Digits(parts[2], 4, 4, year)) {
    return false;
  }
  // Day 31 in a 30-day month, or day 29 of month 2 outside a leap year, fails here; the year has
  // exactly four digits, so 9999 is the largest.
  return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// "hh:mm" (one-digit hour accepted).
bool ParseTime(const QString& text, int& hour, int& minute) {
  // The hour takes one or two digits, the minutes exactly two: "9:05" passes, while "9:5" and
  // "24:00" fail.
  const QStringList parts = text.trimmed().split(u':');
  return parts.size() == 2 && Digits(parts[0], 1, 2, hour) && Digits(parts[1], 2, 2, minute) &&
         hour <= 23 && minute <= 59;
}

// "0    0 ", the file count in 5 characters, the path and the masks.
std::string SectionLine(const TBackupSection& section) {
  return "0    0 " + PadText(2, IntToText(section.FileCount), 5) + " " +
         FromQt(QCoreApplication::translate("salvor::TFormEditarBackups",
                                            "%1, incluir: %2, excluir: %3")
                    .arg(ToQt(section.Path), ToQt(section.IncludeText()),
                         ToQt(section.ExcludeText())));
}

// The tool tip of the label field: what the label names, and the limit of a diskette's names.
QString LabelTip(const std::string& label, bool diskettes) {
  const QString name = label.empty()
                           ? QCoreApplication::translate("salvor::TFormEditarBackups", "RÓTULO")
                           : ToQt(label);
  QString tip = QCoreApplication::translate("salvor::TFormEditarBackups",
                                            "O rótulo dá o nome aos ficheiros da cópia: %1.ZPV (e "
                                            "%1.002, %1.003... quando a cópia é feita em vários "
                                            "volumes).")
                    .arg(name);
  if (diskettes) {
    tip +=
        QCoreApplication::translate("salvor::TFormEditarBackups",
                                    " Em diskettes o nome de um ficheiro tem no máximo 8 letras: o "
                                    "rótulo é cortado a 8.");
  }
  return tip;
}

// A label sized to its text.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                 bool bold = false) {
  // The label is made with no size and then fitted to its text, so a caller can place the next
  // control after its width, as LLastPerf is placed after LLast.
  auto* label = Place<QLabel>(parent, name, x, y, 0, 0, bold);
  label->setText(text);
  label->adjustSize();
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, int tag, int x, int y, int width) {
  auto* edit = Place<QLineEdit>(parent, name, x, y, width, 21);
  edit->setProperty(kTag, tag);
  return edit;
}

QFrame* NewPanel(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* panel = Place<QFrame>(parent, name, x, y, width, height);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& title, int x, int y,
                    int width, int height) {
  auto* group = Place<QGroupBox>(parent, name, x, y, width, height, true);
  group->setTitle(title);
  return group;
}

// An option control with its caption; its description is its tool tip.
template <typename Button>
Button* NewOption(QWidget* panel, const char* name, int tag, const QString& caption,
                  const QString& description, int x, int y) {
  auto* button = Place<Button>(panel, name, x, y, 0, 0);
  button->setText(caption);
  button->setProperty(kTag, tag);
  button->setToolTip(description);
  button->setStatusTip(button->toolTip());
  button->adjustSize();
  return button;
}

enum class TAnswer { Yes, No, None };

// Warning box with Yes (the default) and No. None when the box was closed without an answer
// (Escape or the frame): an invisible Cancel button takes those.
TAnswer AskWarningYesNo(QWidget* parent, const std::string& text) {
  QMessageBox box(QMessageBox::Warning,
                  QCoreApplication::translate("salvor::TFormEditarBackups", "Aviso"), ToQt(text),
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QMessageBox::Yes);
  QPushButton* no = box.addButton(QMessageBox::No);
  // The hidden Cancel button is the escape button, so Escape or closing the frame counts as
  // clicking it and gives None; ConfirmClose treats None as staying open.
  QPushButton* none = box.addButton(QMessageBox::Cancel);
  none->hide();
  box.setEscapeButton(none);
  box.setDefaultButton(yes);
  box.exec();
  if (box.clickedButton() == yes) return TAnswer::Yes;
  if (box.clickedButton() == no) return TAnswer::No;
  return TAnswer::None;
}

// Checks or unchecks a radio button; Qt keeps one button of a group checked, so unchecking the
// checked one lifts the exclusivity for the moment.
void SetRadio(QRadioButton* button, bool on) {
  if (button->isChecked() == on) return;
  if (on) {
    button->setChecked(true);
  } else {
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // switched off around the uncheck and then restored.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

void SetUpFileDialog(QFileDialog* dialog, const char* name, const QString& title) {
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setNameFilter(
      QCoreApplication::translate("salvor::TFormEditarBackups", "Backups (*.zdf)"));
  // A typed name without an extension gets .zdf added.
  dialog->setDefaultSuffix(QStringLiteral("zdf"));
}

// Resets a flag when leaving a scope, however it is left.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag is set back to false, not to whatever value it held before.
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TFormEditarBackups::TFormEditarBackups(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormEditarBackups"));
  SetFixedClientSize(*this, kWidth, kHeight);
  // CreateControls must come before UpdateCaption, which asks GSchedule whether the schedule has
  // changed.
  CreateControls();
  UpdateCaption();
}

TFormEditarBackups::~TFormEditarBackups() = default;

void TFormEditarBackups::CreateControls() {
  GroupBox1 = NewGroup(this, "GroupBox1",
                       QCoreApplication::translate("salvor::TFormEditarBackups", "Informações"), 4,
                       4, 433, 182);
  NewLabel(GroupBox1, "LTitle",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Título:"), 8, 20);
  // The numbers 1 to 8 given to the line edits are the cases of FieldsChange's switch, which tells
  // it which definition field a change belongs to.
  EdTitle = NewEdit(GroupBox1, "EdTitle", 1, 64, 16, 361);
  NewLabel(GroupBox1, "LAuthor",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Autor:"), 8, 44);
  EdAuthor = NewEdit(GroupBox1, "EdAuthor", 2, 64, 40, 209);
  EdDate = NewEdit(GroupBox1, "EdDate", 3, 280, 40, 81);
  EdDate->setToolTip(
      QCoreApplication::translate("salvor::TFormEditarBackups", "Data (dd/mm/aaaa)"));
  // The date and time fields take only digits and their separator, up to 10 and 5 characters.
  EdDate->setValidator(new TCharsValidator(EdDate, u'/', 10));
  EdTime = NewEdit(GroupBox1, "EdTime", 4, 366, 40, 59);
  EdTime->setToolTip(QCoreApplication::translate("salvor::TFormEditarBackups", "Hora (hh:mm)"));
  EdTime->setValidator(new TCharsValidator(EdTime, u':', 5));
  NewLabel(GroupBox1, "LNotes", QCoreApplication::translate("salvor::TFormEditarBackups", "Notas:"),
           8, 68);
  EdNotes = NewEdit(GroupBox1, "EdNotes", 5, 64, 64, 361);
  NewLabel(GroupBox1, "LLabel",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Rótulo:"), 8, 92);
  EdLabel = NewEdit(GroupBox1, "EdLabel", 6, 64, 88, 81);
  EdLabel->setMaxLength(kLabelLength);
  EdLabel->setValidator(new TUpperCaseValidator(EdLabel));
  NewLabel(GroupBox1, "LVolSize",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Volumes:"), 156, 92);
  EdVolSize = NewEdit(GroupBox1, "EdVolSize", 8, 208, 88, 81);
  // The separator given is '0', itself a digit, so only digits pass, at most 7 of them, as many as
  // the largest volume size has.
  EdVolSize->setValidator(new TCharsValidator(EdVolSize, u'0', 7));
  NewLabel(GroupBox1, "LKbytes",
           QCoreApplication::translate("salvor::TFormEditarBackups", "kbytes"), 294, 92);
  // The destination has a line of its own, wide enough for a usual path.
  NewLabel(GroupBox1, "LDest",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Destino:"), 8, 116);
  // EdDest is a TElidedLineEdit placed directly, so it gets its field number 7 here rather than
  // through NewEdit.
  EdDest = Place<TElidedLineEdit>(GroupBox1, "EdDest", 64, 112, 275, 21);
  EdDest->setProperty(kTag, 7);
  ButDestino = Place<QPushButton>(GroupBox1, "ButDestino", 343, 110, 82, 25);
  ButDestino->setText(QCoreApplication::translate("salvor::TFormEditarBackups", "&Procurar..."));
  ButDestino->setAutoDefault(false);
  LAviso = Place<QLabel>(GroupBox1, "LAviso", 8, 136, 417, 28);
  LAviso->setWordWrap(true);
  LAviso->setStyleSheet(QStringLiteral("color: #b00000"));
  QLabel* last = NewLabel(
      GroupBox1, "LLast",
      QCoreApplication::translate("salvor::TFormEditarBackups", "Última execução deste backup : "),
      8, 164);
  LLastPerf = NewLabel(GroupBox1, "LLastPerf",
                       QCoreApplication::translate("salvor::TFormEditarBackups", "nunca..."),
                       8 + last->width(), 164, true);
  // The width is chosen so the label ends at 425, the inner right edge of the group (8 + 417).
  LLastPerf->setFixedWidth(425 - LLastPerf->x());

  GOptions = NewGroup(this, "GOptions",
                      QCoreApplication::translate("salvor::TFormEditarBackups", "Opções"), 4, 190,
                      433, 158);
  Panel1 = NewPanel(GOptions, "Panel1", 8, 18, 417, 28);
  // The option tags 1, 2, 4, 8 and 16 are the values ApplyOptionRules adds into Options. Hard disk
  // (2) with a single volume (4) gives 6; hard disk with fixed volumes (16) gives 18.
  rbFloppy = NewOption<QRadioButton>(
      Panel1, "rbFloppy", 1, QCoreApplication::translate("salvor::TFormEditarBackups", "Diskettes"),
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Backup preparado para ser feito para diskettes"),
      8, 5);
  rbFixed = NewOption<QRadioButton>(
      Panel1, "rbFixed", 2,
      QCoreApplication::translate("salvor::TFormEditarBackups", "Disco Rígido"),
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Backup preparado para ser feito para um disco rígido"),
      208, 5);
  Panel2 = NewPanel(GOptions, "Panel2", 8, 50, 417, 70);
  rbSingleFile = NewOption<QRadioButton>(
      Panel2, "rbSingleFile", 4,
      QCoreApplication::translate("salvor::TFormEditarBackups", "Volume único"),
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "O backup consiste num único volume de dados"),
      8, 4);
  rbDynamicVolumes = NewOption<QRadioButton>(
      Panel2, "rbDynamicVolumes", 8,
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Volumes de dimensão definida pelo espaço disponível"),
      QCoreApplication::translate(
          "salvor::TFormEditarBackups",
          "Cada volume do backup ocupa o espaço disponível de cada diskette"),
      8, 24);
  rbFixedVolumes = NewOption<QRadioButton>(
      Panel2, "rbFixedVolumes", 16,
      QCoreApplication::translate("salvor::TFormEditarBackups", "Volumes de dimensão fixa"),
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Cada volume do backup ocupa o mesmo espaço"),
      8, 44);
  Panel3 = NewPanel(GOptions, "Panel3", 8, 124, 417, 28);
  rbVolumeDirs = NewOption<QCheckBox>(
      Panel3, "rbVolumeDirs", 32,
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Separação de Volumes por directórios"),
      QCoreApplication::translate("salvor::TFormEditarBackups",
                                  "Cada volume do backup vai para um subdirectório do destino"),
      8, 5);

  GroupBox3 = NewGroup(this, "GroupBox3",
                       QCoreApplication::translate("salvor::TFormEditarBackups", "Detalhes"), 4,
                       352, 433, 139 + kTaller);
  NewLabel(GroupBox3, "LOrigin",
           QCoreApplication::translate("salvor::TFormEditarBackups", "Origem"), 8, 18);
  SecList = Place<QListWidget>(GroupBox3, "SecList", 8, 34, 417, 67 + kTaller);
  // The editor reads definition_ through a callback at each use, so it follows the definition that
  // FormShow replaces, and it reports every change to the list through SectionsChanged.
  new TSectionListEditor(
      GroupBox3, SecList, 8, 106 + kTaller, QPoint(60, 18), [this] { return definition_.get(); },
      [this] { SectionsChanged(); });

  GSchedule = new TScheduleBox(this);
  GSchedule->setGeometry(4, 495 + kTaller, 433, 72);
  // Schedule edits only refresh the caption; their unsaved state is read from
  // GSchedule->Changed(), not from the definition's Modified mark.
  connect(GSchedule, &TScheduleBox::Edited, this, [this] { UpdateCaption(); });

  GHistory = new THistoryBox(this);
  GHistory->setGeometry(kColumnLeft, 4, kColumnWidth, 206);
  GFormat = new TFormatBox(this);
  GFormat->setGeometry(kColumnLeft, 214, kColumnWidth, 180);
  GRecovery = new TRecoveryBox(this);
  GRecovery->setGeometry(kColumnLeft, 398, kColumnWidth, 80);
  GEncryption = new TEncryptionBox(this);
  GEncryption->setGeometry(kColumnLeft, 482, kColumnWidth, 144);
  // Each box reports its edits to the slot that copies its values into the definition.
  connect(GHistory, &THistoryBox::Edited, this, &TFormEditarBackups::KeepChange);
  connect(GFormat, &TFormatBox::Edited, this, &TFormEditarBackups::FormatChange);
  connect(GRecovery, &TRecoveryBox::Edited, this, &TFormEditarBackups::RecoveryChange);
  connect(GEncryption, &TEncryptionBox::Edited, this, &TFormEditarBackups::EncryptionChange);
  connect(GEncryption, &TEncryptionBox::ChangePasswordClicked, this,
          &TFormEditarBackups::ButChangePasswordClick);

  // Saving without closing, at the foot of the right-hand column.
  ButGravar = Place<QPushButton>(this, "ButGravar", kWidth - 100, kHeight - 31, 96, 25);
  ButGravar->setText(QCoreApplication::translate("salvor::TFormEditarBackups", "&Gravar"));
  ButGravar->setAutoDefault(false);
  ButGravar->setToolTip(QCoreApplication::translate(
      "salvor::TFormEditarBackups", "Grava a definição sem fechar a janela (Ctrl+S)"));
  LGravada =
      Place<QLabel>(this, "LGravada", kColumnLeft, kHeight - 31, kWidth - 108 - kColumnLeft, 25);
  LGravada->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(ButGravar, &QPushButton::clicked, this, &TFormEditarBackups::ButGravarClick);
  // Ctrl+S goes to the same slot as the button.
  auto* save_key = new QShortcut(QKeySequence::Save, this);
  connect(save_key, &QShortcut::activated, this, &TFormEditarBackups::ButGravarClick);

  // A single-shot timer, restarted by each key in the label or destination, so RefreshSpace runs
  // once, 400 ms after the last key, rather than on every key.
  space_timer_ = new QTimer(this);
  space_timer_->setSingleShot(true);
  space_timer_->setInterval(kSpaceDelayMs);
  connect(space_timer_, &QTimer::timeout, this, &TFormEditarBackups::RefreshSpace);

  OpenDial = new QFileDialog(this);
  SetUpFileDialog(OpenDial, "OpenDial",
                  QCoreApplication::translate("salvor::TFormEditarBackups", "Escolha Ficheiro"));
  OpenDial->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDial->setFileMode(QFileDialog::AnyFile);
  SaveDial = new QFileDialog(this);
  SetUpFileDialog(
      SaveDial, "SaveDial",
      QCoreApplication::translate("salvor::TFormEditarBackups", "Dê um nome ao ficheiro"));
  SaveDial->setAcceptMode(QFileDialog::AcceptSave);
  SaveDial->setFileMode(QFileDialog::AnyFile);

  // textChanged also fires on setText, so FillControls' own writes reach FieldsChange too; the
  // loading_ flag makes FieldsChange ignore them.
  for (QLineEdit* edit : {EdTitle, EdAuthor, EdDate, EdTime, EdNotes, EdLabel,
                          static_cast<QLineEdit*>(EdDest), EdVolSize}) {
    connect(edit, &QLineEdit::textChanged, this, &TFormEditarBackups::FieldsChange);
  }
  for (QRadioButton* button : {rbFloppy, rbFixed, rbSingleFile, rbDynamicVolumes, rbFixedVolumes}) {
    // clicked is emitted for the user's clicks and not for setChecked, so SetRadio in FillControls
    // never calls OptionsClick.
    connect(button, &QRadioButton::clicked, this, &TFormEditarBackups::OptionsClick);
  }
  connect(rbVolumeDirs, &QCheckBox::clicked, this, &TFormEditarBackups::OptionsClick);
  connect(ButDestino, &QPushButton::clicked, this, &TFormEditarBackups::ButDestinoClick);
  for (QLineEdit* edit : {EdDate, EdTime, EdVolSize}) {
    // A refused key shows, in LAviso, the rule of the field that refused it. The text stays until
    // ShowFieldProblem or FillControls replaces it.
    connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
      LAviso->setText(edit == EdVolSize
                          ? QCoreApplication::translate(
                                "salvor::TFormEditarBackups",
                                "Volumes: só algarismos, o tamanho de cada volume em kbytes (1 "
                                "a 2097151).")
                      : edit == EdDate
                          ? QCoreApplication::translate("salvor::TFormEditarBackups",
                                                        "Data: só algarismos e \"/\" (dd/mm/aaaa).")
                          : QCoreApplication::translate("salvor::TFormEditarBackups",
                                                        "Hora: só algarismos e \":\" (hh:mm)."));
    });
  }
}

void TFormEditarBackups::EditNewDefinition(const std::string& file_name, const std::string& title,
                                           const std::string& label,
                                           const std::string& destination) {
  // The fields exist only while the modal EditDefinition runs; LoadDefinition applies them to the
  // fresh definition and marks it modified.
  new_fields_ = std::make_unique<TNewFields>(TNewFields{title, label, destination});
  EditDefinition(file_name);
  new_fields_.reset();
}

void TFormEditarBackups::ButDestinoClick() {
  TFormSelDir picker(this);
  // The picker starts at the current destination when that directory exists, otherwise at the home
  // directory.
  const std::string start = definition_ && DirectoryExists(definition_->Destination)
                                ? definition_->Destination
                                : HomeDirectory();
  const std::string chosen = picker.SelectDirectory(start);
  // Setting the text fires textChanged, so FieldsChange stores the destination and restarts the
  // space timer.
  if (!chosen.empty()) EdDest->setText(ToQt(chosen));  // taken by FieldsChange
}

void TFormEditarBackups::SectionsChanged() {
  try {
    // Build rebuilds the sections from the definitions. TBuildStopped is caught before
    // std::exception because it derives from it and its message was already shown.
    definition_->Build();
  } catch (const TBuildStopped&) {
    // Reported by the build itself; the sections built so far are shown.
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
  }
  // The definition is marked modified even when the build stopped or failed.
  definition_->Modified = true;
  FillSectionList();
  // ShowSpace is used rather than RefreshSpace, because only the source size from the new build
  // changes, not what is kept at the destination.
  ShowSpace();
  UpdateCaption();
}

void TFormEditarBackups::FillSectionList() {
  SecList->clear();
  for (const auto& section : definition_->Sections) SecList->addItem(ToQt(SectionLine(*section)));
}

std::string TFormEditarBackups::FieldProblem() const {
  // Only what the user typed is judged; the texts the definition gave stay as they are.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, size = 0;
  // QLineEdit::isModified is set by the user's typing and cleared by setText, so values filled in
  // from the definition are never judged. Date and time are checked together once either one was
  // typed, since TakeDate needs both.
  const bool date_typed = EdDate->isModified() || EdTime->isModified();
  if (date_typed && !ParseDate(EdDate->text(), year, month, day))
    return FromQt(QCoreApplication::translate("salvor::TFormEditarBackups",
                                              "Data impossível: %1 (dd/mm/aaaa).")
                      .arg(EdDate->text()));
  if (date_typed && !ParseTime(EdTime->text(), hour, minute))
    return FromQt(
        QCoreApplication::translate("salvor::TFormEditarBackups", "Hora impossível: %1 (hh:mm).")
            .arg(EdTime->text()));
  // Example: typing "0" or "2097152" gives the range message; a size left as loaded is not
  // checked.
  if (EdVolSize->isModified() &&
      (!Digits(EdVolSize->text().trimmed(), 1, 7, size) || size < 1 || size > kLargestVolume))
    return FromQt(
        QCoreApplication::translate("salvor::TFormEditarBackups", "Volumes: de 1 a %1 kbytes.")
            .arg(kLargestVolume));
  return {};
}

void TFormEditarBackups::ShowFieldProblem() { LAviso->setText(ToQt(FieldProblem())); }

void TFormEditarBackups::EditDefinition(const std::string& file_name) {
  saved_file_.clear();
  SetEditedFile(file_name);
  // When loading fails, the window is never shown; FormShow has already reported the error.
  if (!FormShow()) return;
  CentreOnScreen(*this);
  exec();
  // After the modal run ends, whatever was typed into the encryption box is cleared.
  GEncryption->ClearTyped();
}

bool TFormEditarBackups::FormShow() {
  // Every edit starts from a fresh definition, so nothing carries over from an earlier file.
  definition_ = std::make_unique<TMyBackup>();
  try {
    // With no file given, the user is asked to choose one.
    LoadDefinition(edited_file_.empty());
    return true;
  } catch (const std::exception& error) {
    // Errors go to the parent window, because this one is not shown yet.
    TMessageBox::ShowException(parentWidget(), error);
    return false;
  }
}

void TFormEditarBackups::LoadDefinition(bool ask) {
  {
    // While loading_ is set, FieldsChange and the box slots ignore the signals sent by filling the
    // controls. The scope clears the flag even when Load throws, and the exception then reaches
    // FormShow.
    TFlagScope loading(loading_);
    bool chosen = true;
    if (ask) {
      const std::string name = AskOpenName();
      chosen = !name.empty();
      if (chosen) SetEditedFile(name);
    }
    // The text used for the last run when there is no file to read it from.
    std::string last_date = "0";
    if (chosen) {
      definition_->Load(edited_file_);
      try {
        // A reference cycle ends the build early but not the load; any other build error
        // propagates to FormShow.
        definition_->Build();
      } catch (const TBuildStopped&) {
        // The reference cycle was already reported; the sections built so far are shown.
      }
      if (FileExists(edited_file_)) {
        // The last run date is read straight from the file's Info section as text, with "0" when
        // the key is absent.
        last_date = TIniFile(edited_file_).ReadString("Info", "LastDate", "0");
      }
    }
    // A definition that has no file yet is the user's own: its author is the account's name.
    if (!chosen || !FileExists(edited_file_)) {
      definition_->Author = UserFullName();
      SetNewDefinitionDefaults(*definition_);
    }
    // Without a chosen file the window shows the new definition that stands behind it.
    definition_->Modified = false;
    if (new_fields_) {
      definition_->SetTitle(new_fields_->title);
      definition_->SetLabel(new_fields_->label);
      definition_->SetDestination(new_fields_->destination);
      // The setters mark only real changes, so the mark is set explicitly even when the given
      // values equal the defaults.
      definition_->Modified = true;  // a new definition is there to be saved
    }
    FillControls(last_date);
    // An empty name loads the schedule for a definition that has no file.
    GSchedule->Load(chosen ? edited_file_ : std::string());
    // Encrypted sets exist only in the full format: a file that says otherwise is shown as it
    // will be saved.
    if (definition_->Encryption && definition_->Format != "full") {
      // The forced format marks the definition modified, so closing the window asks to save it.
      definition_->Format = "full";
      definition_->Modified = true;
    }
  }
  UpdateCaption();
}

void TFormEditarBackups::FillControls(const std::string& last_date_text) {
  const TMyBackup& d = *definition_;
  FillSectionList();
  EdTitle->setText(ToQt(d.Title));
  EdAuthor->setText(ToQt(d.Author));
  // One Date value is shown as two fields; TakeDate puts them back together.
  EdDate->setText(ToQt(FormatDatePattern("dd/mm/yyyy", d.Date)));
  EdTime->setText(ToQt(FormatDatePattern("hh:mm", d.Date)));
  EdNotes->setText(ToQt(d.Notes));
  EdLabel->setText(ToQt(d.Label));
  EdDest->setText(ToQt(d.Destination));
  EdDest->setCursorPosition(0);
  // Each radio is set from its own flag. SetRadio can also uncheck, so a radio stays off when
  // Options lacks its flag.
  SetRadio(rbFloppy, HasFlags(d.Options, kOptDiskettes));
  SetRadio(rbFixed, HasFlags(d.Options, kOptHardDisk));
  SetRadio(rbSingleFile, HasFlags(d.Options, kOptSingleVolume));
  SetRadio(rbDynamicVolumes, HasFlags(d.Options, kOptFreeSpaceVolumes));
  SetRadio(rbFixedVolumes, HasFlags(d.Options, kOptFixedVolumes));
  rbVolumeDirs->setChecked(HasFlags(d.Options, kOptVolumeDirs));
  // Enables and disables the options for the loaded medium without writing Options back, and skips
  // the space refresh while loading.
  ApplyOptionRules(false);
  EdVolSize->setText(ToQt(IntToText(d.VolSizes)));
  LLastPerf->setText(ToQt(LastRunText(last_date_text)));
  LAviso->clear();
  LGravada->clear();
  GHistory->Show(d.Keep, d.FullEvery);
  GFormat->Show(d.Format, d.Compression);
  GFormat->SetFullOnly(d.Encryption);
  GRecovery->Show(d.Recovery);
  GEncryption->Show(d.Encryption, WindowKeyring().available());
  // The space at the destination is measured here, once the label, destination and medium are all
  // in place.
  RefreshSpace();
}

bool TFormEditarBackups::ForDiskettes() const {
  // Diskettes when the radio says so, or when IsDisketteDestination judges the definition's
  // destination to be one.
  return rbFloppy->isChecked() || (definition_ && IsDisketteDestination(*definition_));
}

void TFormEditarBackups::RefreshSpace() {
  // Stopping the timer keeps a pending refresh from measuring a second time. The old result and
  // error are cleared, so a diskette destination shows neither.
  space_timer_->stop();
  kept_space_ = {};
  space_problem_.clear();
  if (definition_ && !ForDiskettes()) {
    try {
      // Any error from measuring is kept as text and passed by ShowSpace to the history box.
      kept_space_ = KeptSpaceOf(MapDrivePath(definition_->Destination), definition_->Label);
    } catch (const std::exception& error) {
      space_problem_ = error.what();
    }
  }
  ShowSpace();
}

void TFormEditarBackups::ShowSpace() {
  // The source size is the last build's TotalSize, or 0 with no definition.
  const int64_t sources = definition_ ? definition_->TotalSize : 0;
  GHistory->SetDiskettes(ForDiskettes());
  GHistory->ShowSpace(kept_space_, sources, space_problem_);
  GRecovery->ShowBase(kept_space_.newest_archive, sources);
  GRecovery->SetDiskettes(ForDiskettes());
}

void TFormEditarBackups::KeepChange() {
  // Ignored while loading. An unchanged value returns early, so Modified stays false; the format,
  // recovery and encryption slots below follow the same pattern.
  if (loading_ || !definition_) return;
  const TKeepRule rule = GHistory->Rule();
  const int32_t full_every = GHistory->FullEvery();
  if (rule == definition_->Keep && full_every == definition_->FullEvery) return;
  definition_->Keep = rule;
  definition_->FullEvery = full_every;
  definition_->Modified = true;
  UpdateCaption();
}

void TFormEditarBackups::FormatChange() {
  if (loading_ || !definition_) return;
  const std::string format = GFormat->Format();
  const std::string compression = GFormat->Compression();
  if (format == definition_->Format && compression == definition_->Compression) return;
  definition_->Format = format;
  definition_->Compression = compression;
  definition_->Modified = true;
  UpdateCaption();
}

void TFormEditarBackups::RecoveryChange() {
  if (loading_ || !definition_) return;
  const int32_t percent = GRecovery->Percent();
  if (percent == definition_->Recovery) return;
  definition_->Recovery = percent;
  definition_->Modified = true;
  UpdateCaption();
}

void TFormEditarBackups::EncryptionChange() {
  if (loading_ || !definition_) return;
  const bool on = GEncryption->Encrypt();
  GFormat->SetFullOnly(on);
  // Nothing is stored when encryption is unchanged and is either off or already paired with the
  // full format. Otherwise the format is taken from the box after SetFullOnly has been applied.
  if (on == definition_->Encryption && (!on || definition_->Format == "full")) return;
  definition_->Encryption = on;
  if (on) definition_->Format = GFormat->Format();
  definition_->Modified = true;
  UpdateCaption();
}

void TFormEditarBackups::ButChangePasswordClick() {
  if (definition_) GEncryption->ChangePassword(edited_file_, *definition_);
}

void TFormEditarBackups::FieldsChange() {
  if (loading_ || !definition_) return;
  // sender() is the line edit whose textChanged called this slot; any other sender is ignored.
  auto* edit = qobject_cast<QLineEdit*>(sender());
  if (edit == nullptr) return;
  const std::string text = FromQt(edit->text());
  // The tag set in CreateControls tells which field changed. The definition's setters mark
  // Modified only when the value differs.
  switch (edit->property(kTag).toInt()) {
    case 1:
      definition_->SetTitle(text);
      break;
    case 2:
      definition_->SetAuthor(text);
      break;
    case 3:
    // Date and time share TakeDate, which needs both fields valid.
    case 4:
      TakeDate();
      ShowFieldProblem();
      break;
    case 5:
      definition_->SetNotes(text);
      break;
    case 6:
      definition_->SetLabel(text);
      UpdateLabelTip();
      // The label and destination decide which earlier sets are measured, so each key restarts the
      // space timer.
      space_timer_->start();
      break;
    case 7:
      definition_->SetDestination(text);
      space_timer_->start();
      break;
    case 8:
      TakeVolSize();
      ShowFieldProblem();
      break;
    default:
      break;
  }
  UpdateCaption();
}

void TFormEditarBackups::TakeDate() {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // Incomplete or impossible text leaves the stored date unchanged; FieldProblem reports it.
  if (!ParseDate(EdDate->text(), year, month, day) || !ParseTime(EdTime->text(), hour, minute)) {
    return;
  }
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  DecodeDateTime(definition_->Date, y, m, d, h, n, s);
  // The comparison goes down to the minute. Retyping the shown values keeps Modified false and
  // keeps the stored seconds; a real change stores seconds as 0.
  if (y == year && m == month && d == day && h == hour && n == minute) return;
  definition_->SetDate(EncodeDateTime(year, month, day, hour, minute, 0));
}

void TFormEditarBackups::TakeVolSize() {
  int digits_value = 0;
  const QString text = EdVolSize->text().trimmed();
  if (!Digits(text, 1, 7, digits_value)) return;
  // A size outside 1 to 2097151 leaves the stored size unchanged. 2097151 × 1024 = 2147482624
  // bytes, just under 2147483647.
  if (digits_value < 1 || digits_value > kLargestVolume) return;
  definition_->SetVolSizes(digits_value);
}

// Options are written back only for the user's clicks, not while loading.
void TFormEditarBackups::OptionsClick() { ApplyOptionRules(!loading_); }

void TFormEditarBackups::ApplyOptionRules(bool store) {
  // Diskettes take no single volume, so a checked "Volume único" moves to dynamic volumes, and
  // volume directories are turned off.
  if (rbFloppy->isChecked()) {
    rbDynamicVolumes->setEnabled(true);
    if (rbSingleFile->isChecked()) SetRadio(rbDynamicVolumes, true);
    rbSingleFile->setEnabled(false);
    rbFixedVolumes->setEnabled(true);
    rbVolumeDirs->setChecked(false);
    rbVolumeDirs->setEnabled(false);
  } else {
    rbSingleFile->setEnabled(true);
    // A hard disk takes no dynamic volumes, so those fall back to a single volume; volume
    // directories are offered only with fixed volumes.
    if (rbDynamicVolumes->isChecked()) SetRadio(rbSingleFile, true);
    rbDynamicVolumes->setEnabled(false);
    rbFixedVolumes->setEnabled(true);
    rbVolumeDirs->setEnabled(rbFixedVolumes->isChecked());
  }
  UpdateLabelTip();
  // The medium decides whether earlier sets are kept; while loading, FillControls reads them.
  if (!loading_) RefreshSpace();
  if (!store || !definition_) return;
  int32_t options = 0;
  for (QRadioButton* button : {rbFloppy, rbFixed, rbSingleFile, rbDynamicVolumes, rbFixedVolumes}) {
    // Only enabled and checked buttons count. Diskettes with fixed volumes give 1 + 16 = 17, and a
    // disabled rbVolumeDirs adds nothing even if it is checked.
    if (button->isEnabled() && button->isChecked()) options += button->property(kTag).toInt();
  }
  if (rbVolumeDirs->isEnabled() && rbVolumeDirs->isChecked()) options += kOptVolumeDirs;
  definition_->SetOptions(options);
  UpdateCaption();
}

void TFormEditarBackups::UpdateLabelTip() {
  EdLabel->setToolTip(LabelTip(FromQt(EdLabel->text()), rbFloppy->isChecked()));
}

void TFormEditarBackups::UpdateCaption() {
  const QString file = edited_file_.empty()
                           ? QCoreApplication::translate("salvor::TFormEditarBackups", "(novo)")
                           : ToQt(edited_file_);
  // An unsaved schedule counts as a change too.
  const bool changed = (definition_ && definition_->Modified) || GSchedule->Changed();
  const QString text =
      (changed ? QCoreApplication::translate("salvor::TFormEditarBackups", "Backup : %1 [alterado]")
               : QCoreApplication::translate("salvor::TFormEditarBackups", "Backup : %1"))
          .arg(file);
  if (windowTitle() != text) setWindowTitle(text);
}

void TFormEditarBackups::SetEditedFile(const std::string& name) {
  edited_file_ = name;
  UpdateCaption();
}

std::string TFormEditarBackups::AskOpenName() {
  for (;;) {
    // Cancel, or no selection, gives "", which LoadDefinition takes as no file chosen.
    if (OpenDial->exec() != QDialog::Accepted || OpenDial->selectedFiles().isEmpty()) return {};
    const QString chosen = OpenDial->selectedFiles().front();
    if (QFileInfo(chosen).isFile()) return FileNameFromQt(chosen);
    // An existing path that is not a file, such as a directory, reopens the dialog.
    if (QFileInfo(chosen).exists()) continue;
    const std::string name = FileNameFromQt(chosen);
    // A missing file is accepted once the user confirms creating it; No reopens the dialog.
    if (TMessageBox::Show(
            this, TBoxKind::Confirmation,
            QCoreApplication::translate("salvor::TFormEditarBackups",
                                        "%1\nEste ficheiro não existe. Quer criá-lo ?")
                .arg(ToQt(name)),
            {QMessageBox::Yes, QMessageBox::No}) == QMessageBox::Yes) {
      return name;
    }
  }
}

std::string TFormEditarBackups::AskSaveName() {
  // The dialog starts at the current file name.
  SaveDial->selectFile(ToQt(edited_file_));
  if (SaveDial->exec() != QDialog::Accepted || SaveDial->selectedFiles().isEmpty()) return {};
  return FileNameFromQt(SaveDial->selectedFiles().front());
}

bool TFormEditarBackups::SaveDefinition(bool ask) {
  // The encryption box can refuse the save, and then nothing is written.
  if (!GEncryption->ReadyToSave()) return false;
  // A definition without a file always asks for a name. A cancelled dialog leaves the name empty,
  // and the method returns false.
  if (edited_file_.empty() || ask) SetEditedFile(AskSaveName());
  if (edited_file_.empty()) return false;
  // Errors from Save propagate to the caller, which shows them; the schedule is applied only after
  // the definition was written.
  definition_->Save(edited_file_);
  saved_file_ = edited_file_;
  GEncryption->Saved(edited_file_, *definition_);
  UpdateCaption();
  GSchedule->Apply(edited_file_);
  // The caption is refreshed again after GSchedule->Apply, since the schedule's changed state is
  // read from it.
  UpdateCaption();
  return true;
}

bool TFormEditarBackups::ConfirmClose() {
  // A value that cannot be taken is asked about first; No keeps the window open.
  if (const std::string problem = definition_ ? FieldProblem() : std::string(); !problem.empty()) {
    // What cannot be taken is not dropped silently: the user decides.
    if (TMessageBox::Show(this, TBoxKind::Warning,
                          QCoreApplication::translate(
                              "salvor::TFormEditarBackups",
                              "%1\nEste valor não pode ser gravado. Quer fechar mesmo assim (o "
                              "valor anterior fica) ?")
                              .arg(ToQt(problem)),
                          {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
      return false;
    }
  }
  // When neither the definition nor the schedule has changed, the window closes without asking.
  if (!definition_ || (!definition_->Modified && !GSchedule->Changed())) return true;
  switch (AskWarningYesNo(
      this, FromQt(QCoreApplication::translate("salvor::TFormEditarBackups",
                                               "Esta definição foi alterada. Quer gravar ?")))) {
    case TAnswer::Yes:
      try {
        // A failed or cancelled save keeps the window open.
        return SaveDefinition(false);
      } catch (const std::exception& error) {
        TMessageBox::ShowException(this, error);
        return false;
      }
    case TAnswer::No:
      return true;
    case TAnswer::None:
      break;
  }
  // None, a box closed without an answer, keeps the window open.
  return false;
}

void TFormEditarBackups::ButGravarClick() {
  if (!definition_) return;
  if (const std::string problem = FieldProblem(); !problem.empty()) {
    // As on closing: what cannot be taken is not dropped silently.
    if (TMessageBox::Show(this, TBoxKind::Warning,
                          QCoreApplication::translate(
                              "salvor::TFormEditarBackups",
                              "%1\nEste valor não pode ser gravado. Quer gravar o resto da "
                              "definição (o valor anterior fica) ?")
                              .arg(ToQt(problem)),
                          {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
      return;
    }
  }
  try {
    if (!SaveDefinition(false)) return;  // a new definition whose save dialog was cancelled
  } catch (const std::exception& error) {
    // The window stays open with the changes; the caption still marks them.
    TMessageBox::ShowException(this, error);
    return;
  }
  // Shows the time of the save beside the button.
  LGravada->setText(QCoreApplication::translate("salvor::TFormEditarBackups", "Gravada às %1")
                        .arg(ToQt(FormatDatePattern("hh:mm", Now()))));
}

void TFormEditarBackups::reject() {
  // QDialog routes Escape and the frame's close through reject(), so every way of closing passes
  // through ConfirmClose.
  if (ConfirmClose()) QDialog::reject();
}

}  // namespace salvor
