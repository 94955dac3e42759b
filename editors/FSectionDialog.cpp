/*
 * Edits one TSecDefinition in a modal dialog. Edit copies the definition into result_, loads the
 * widgets from it and runs the dialog. OK goes through Take, which validates the fields and writes
 * result_ only when every check passes, then accepts. Edit copies result_ back into the caller's
 * definition only on acceptance. The path is either an absolute directory or a reference built
 * from a 1-based index into the earlier definitions plus a rest.
 */
#include "editors/FSectionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>

#include "definitions/SectionEdit.h"
#include "editors/fSeldir.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// The label is placed with zero size and then adjustSize widens it to fit its text.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = Place<QLabel>(parent, name, x, y, 0, 0);
  label->setText(text);
  label->adjustSize();
  return label;
}

}  // namespace

TSectionDialog::TSectionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SectionDialog"));
  SetFixedClientSize(*this, 420, 264);
  RbDir = Place<QRadioButton>(this, "RbDir", 8, 8, 404, 17);
  RbDir->setText(QCoreApplication::translate("salvor::TSectionDialog", "&Directório:"));
  EdPath = Place<QLineEdit>(this, "EdPath", 26, 28, 290, 21);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 322, 26, 90, 25);
  ButProcurar->setText(QCoreApplication::translate("salvor::TSectionDialog", "&Procurar..."));
  RbRef = Place<QRadioButton>(this, "RbRef", 8, 58, 404, 17);
  RbRef->setText(
      QCoreApplication::translate("salvor::TSectionDialog", "Abaixo de uma secção &anterior:"));
  CbRef = Place<QComboBox>(this, "CbRef", 26, 78, 230, 22);
  // This label separates the referenced section from the subdirectory typed after it.
  NewLabel(this, "LRest", QStringLiteral("/"), 262, 82);
  EdRest = Place<QLineEdit>(this, "EdRest", 272, 78, 140, 21);
  EdRest->setPlaceholderText(
      QCoreApplication::translate("salvor::TSectionDialog", "subdirectório"));
  QLabel* li = NewLabel(this, "LInclude",
                        QCoreApplication::translate("salvor::TSectionDialog", "&Incluir:"), 8, 114);
  EdInclude = Place<QLineEdit>(this, "EdInclude", 72, 110, 340, 21);
  EdInclude->setPlaceholderText(
      QCoreApplication::translate("salvor::TSectionDialog", "*.*   (máscaras separadas por ;)"));
  li->setBuddy(EdInclude);
  QLabel* le = NewLabel(this, "LExclude",
                        QCoreApplication::translate("salvor::TSectionDialog", "&Excluir:"), 8, 140);
  EdExclude = Place<QLineEdit>(this, "EdExclude", 72, 136, 340, 21);
  EdExclude->setPlaceholderText(QStringLiteral("*.tmp;*.bak"));
  le->setBuddy(EdExclude);
  CbRecurse = Place<QCheckBox>(this, "CbRecurse", 8, 162, 404, 17);
  CbRecurse->setText(
      QCoreApplication::translate("salvor::TSectionDialog", "Incluir &subdirectórios"));
  CbHidden = Place<QCheckBox>(this, "CbHidden", 8, 184, 404, 17);
  CbHidden->setText(
      QCoreApplication::translate("salvor::TSectionDialog", "Incluir pastas oc&ultas"));
  QLabel* lk =
      NewLabel(this, "LSkipDirs",
               QCoreApplication::translate("salvor::TSectionDialog", "&Nunca entrar em:"), 8, 210);
  EdSkipDirs = Place<QLineEdit>(this, "EdSkipDirs", 112, 206, 300, 21);
  EdSkipDirs->setPlaceholderText(
      QCoreApplication::translate("salvor::TSectionDialog", ".cache;Trash   (nomes de pastas)"));
  lk->setBuddy(EdSkipDirs);
  ButOk = Place<QPushButton>(this, "ButOk", 256, 234, 75, 25);
  ButOk->setText(QCoreApplication::translate("salvor::TSectionDialog", "&OK"));
  ButOk->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 337, 234, 75, 25);
  ButCancel->setText(QCoreApplication::translate("salvor::TSectionDialog", "Cance&lar"));

  connect(ButProcurar, &QPushButton::clicked, this, &TSectionDialog::ButProcurarClick);
  connect(ButOk, &QPushButton::clicked, this, &TSectionDialog::ButOkClick);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only user edits emit textEdited or activated, not setText. Edit's presets therefore leave the
  // radio buttons alone, while typing selects the matching source for Take.
  connect(EdPath, &QLineEdit::textEdited, this, [this] { RbDir->setChecked(true); });
  connect(EdRest, &QLineEdit::textEdited, this, [this] { RbRef->setChecked(true); });
  connect(CbRef, &QComboBox::activated, this, [this] { RbRef->setChecked(true); });
}

bool TSectionDialog::Edit(TSecDefinition& d, const std::vector<std::string>& earlier,
                          bool adding) {
  setWindowTitle(adding ? QCoreApplication::translate("salvor::TSectionDialog", "Adicionar secção")
                        : QCoreApplication::translate("salvor::TSectionDialog", "Alterar secção"));
  // Starting result_ from d keeps any fields the dialog has no widget for, because Take copies
  // result_ before overwriting.
  result_ = d;
  CbRef->clear();
  for (size_t i = 0; i < earlier.size(); ++i)
    CbRef->addItem(ToQt(IntToText(static_cast<int64_t>(i + 1)) + ": " + earlier[i]));
  RbRef->setEnabled(!earlier.empty());
  CbRef->setEnabled(!earlier.empty());
  EdRest->setEnabled(!earlier.empty());
  int32_t n = 0;
  std::string rest;
  // The reference view is used only when n lies in 1..earlier.size(). For example, n=3 with two
  // earlier definitions falls to the else branch, which shows the raw Path in EdPath.
  if (SplitReference(d.Path, n, rest) && n >= 1 && n <= static_cast<int32_t>(earlier.size())) {
    RbRef->setChecked(true);
    CbRef->setCurrentIndex(n - 1);
    EdRest->setText(ToQt(rest));
    EdPath->clear();
  } else {
    RbDir->setChecked(true);
    EdPath->setText(ToQt(d.Path));
    EdRest->clear();
  }
  // A new section with no Include gets "*.*", while an existing one keeps its text even when it is
  // empty.
  EdInclude->setText(ToQt(adding && d.Include.empty() ? std::string("*.*") : d.Include));
  EdExclude->setText(ToQt(d.Exclude));
  CbRecurse->setChecked(d.Recurse == -1);
  // A new section enters hidden folders and leaves out the usual caches.
  CbHidden->setChecked(adding || d.Hidden == 1);
  EdSkipDirs->setText(ToQt(adding && d.SkipDirs.empty() ? std::string(kEditorSkipDirs)
                                                        : d.SkipDirs));
  EdPath->setFocus();
  CentreOnScreen(*this);
  // On cancel d is left as it was, since only result_ may have changed.
  if (exec() != QDialog::Accepted) return false;
  d = result_;
  return true;
}

void TSectionDialog::ButProcurarClick() {
  TFormSelDir picker(this);
  std::string start;
  try {
    // FileNameFromQt can throw for text it cannot convert; the empty result then sends the picker
    // to the home directory.
    start = FileNameFromQt(EdPath->text().trimmed());
  } catch (const std::exception&) {
    start.clear();  // the picker opens on its own default
  }
  const std::string chosen = picker.SelectDirectory(start.empty() ? HomeDirectory() : start);
  // An empty answer from the picker leaves the field unchanged.
  if (chosen.empty()) return;
  EdPath->setText(ToQt(chosen));
  // setText emits no textEdited, so the radio button is set here explicitly.
  RbDir->setChecked(true);
}

void TSectionDialog::ButOkClick() {
  // On a refusal the dialog stays open, with focus on the field at fault.
  if (Take()) accept();
}

bool TSectionDialog::Take() {
  // Returning false lets every check end with a single return refuse(...).
  auto refuse = [this](const std::string& text, QWidget* field) {
    TMessageBox::Show(this, TBoxKind::Error, text, {QMessageBox::Ok});
    field->setFocus();
    return false;
  };
  // Working on a copy leaves result_ unchanged when any check refuses.
  TSecDefinition d = result_;
  try {
    if (RbRef->isChecked() && CbRef->currentIndex() >= 0) {
      // Reference numbers are 1-based: combo index 0 with rest "fotos" becomes MakeReference(1,
      // "fotos").
      d.Path = MakeReference(CbRef->currentIndex() + 1, FileNameFromQt(EdRest->text().trimmed()));
    } else {
      const QString path = EdPath->text().trimmed();
      // An empty or relative path such as "dados" is refused.
      if (!path.startsWith('/'))
        return refuse(FromQt(QCoreApplication::translate(
                          "salvor::TSectionDialog",
                          "Indique o directório como caminho completo (por exemplo "
                          "/home/ana/Documentos).")),
                      EdPath);
      d.Path = FileNameFromQt(path);
    }
    d.Include = FromQt(EdInclude->text().trimmed());
    d.Exclude = FromQt(EdExclude->text().trimmed());
    d.SkipDirs = FromQt(EdSkipDirs->text().trimmed());
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
    return false;
  }
  // Include is checked even when empty, while Exclude and SkipDirs are checked only when they hold
  // text.
  if (const std::string problem = MaskTextProblem(d.Include); !problem.empty())
    return refuse(problem, EdInclude);
  if (const std::string problem = MaskTextProblem(d.Exclude);
      !d.Exclude.empty() && !problem.empty())
    return refuse(problem, EdExclude);
  if (const std::string problem = MaskTextProblem(d.SkipDirs);
      !d.SkipDirs.empty() && !problem.empty())
    return refuse(problem, EdSkipDirs);
  d.Hidden = CbHidden->isChecked() ? 1 : 0;
  // Checking the box sets -1. Unchecking turns only -1 into 0 and keeps any other value, so 2
  // stays 2.
  if (CbRecurse->isChecked()) {
    d.Recurse = -1;
  } else if (d.Recurse == -1) {
    d.Recurse = 0;
  }
  // A missing directory only warns and Take still succeeds. A reference path is not checked here.
  if (RbDir->isChecked() && !DirectoryExists(d.Path)) {
    TMessageBox::Show(this, TBoxKind::Warning,
                      QCoreApplication::translate(
                          "salvor::TSectionDialog",
                          "%1\nEste directório não existe agora (um disco por montar?). A "
                          "secção fica definida; enquanto não existir, não dá ficheiros.")
                          .arg(ToQt(d.Path)),
                      {QMessageBox::Ok});
  }
  // result_ changes only after every check has passed.
  result_ = d;
  return true;
}

}  // namespace salvor
