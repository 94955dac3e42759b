// TFormRestoreTarget (namespace salvor): the small dialog of "&Repor seleccionados..." that asks
// where the chosen files go: to the places their sections show, or into a chosen folder, each
// section in a folder named after its last component as `salvor-cli restore --into` puts it (an
// example path shows where). When the browser's filter hides ticked files it says how many and
// offers to leave them out (the default). A selection smaller than the backup defaults to the
// chosen folder.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace salvor {

// What the dialog is asked about.
struct TTargetQuestion {
  int64_t count = 0;   // ticked files
  int64_t hidden = 0;  // of those, the ones the filter hides
  bool whole = true;   // the ticked files are the whole backup
  // Where a ticked file would land below a folder ("" when there is none to show).
  std::function<std::string(const std::string& folder)> example;
};

class TFormRestoreTarget : public QDialog {
  Q_OBJECT

 public:
  // choose_directory runs the directory picker from a start directory ("" when cancelled).
  explicit TFormRestoreTarget(std::function<std::string(const std::string&)> choose_directory,
                              QWidget* parent = nullptr);

  // Asks for the destination. True when confirmed, with target the chosen folder ("" for the
  // places of the sections) and leave_hidden_out whether the hidden files stay out.
  bool AskTarget(const TTargetQuestion& question, std::string& target, bool& leave_hidden_out);

  QLabel* LCount;
  QCheckBox* CbLeaveHidden;
  QRadioButton* RbOriginal;
  QRadioButton* RbFolder;
  QLineEdit* EdFolder;
  QPushButton* ButProcurar;
  QLabel* LExample;
  QPushButton* ButOk;
  QPushButton* ButCancel;

 private slots:
  void ButProcurarClick();
  void ButOkClick();

 private:
  void ShowCount();
  void ShowExample();

  std::function<std::string(const std::string&)> choose_directory_;
  TTargetQuestion question_;
};

}  // namespace salvor
