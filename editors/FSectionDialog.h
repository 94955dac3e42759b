// TSectionDialog (namespace salvor): the small dialog in which the definition editor adds or
// changes one section definition: a directory (typed, or chosen with the directory picker) or a
// place below an earlier section (a reference "*N*rest"), the include and exclude masks and
// whether subdirectories are included, whether hidden folders are entered and which folders never
// are (SkipDirs). It checks what it takes: a full path, masks without
// separators; a directory that does not exist now is accepted with a warning (a disk that is not
// mounted is normal).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "definitions/TSecDefinitionList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace salvor {

class TSectionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSectionDialog(QWidget* parent = nullptr);

  // Shows the dialog on d (its fields preset) with the resolved paths of the definitions that
  // may be referred to (definition 1 first). True when confirmed, with d holding the result.
  bool Edit(TSecDefinition& d, const std::vector<std::string>& earlier, bool adding);

  QRadioButton* RbDir;
  QLineEdit* EdPath;
  QPushButton* ButProcurar;
  QRadioButton* RbRef;
  QComboBox* CbRef;
  QLineEdit* EdRest;
  QLineEdit* EdInclude;
  QLineEdit* EdExclude;
  QCheckBox* CbRecurse;
  QCheckBox* CbHidden;
  QLineEdit* EdSkipDirs;
  QPushButton* ButOk;
  QPushButton* ButCancel;

 private slots:
  void ButProcurarClick();
  void ButOkClick();

 private:
  // Checks the fields and fills result_; false (the reason shown) when they cannot be stored.
  bool Take();

  TSecDefinition result_;
};

}  // namespace salvor
