// TFormRestoreTarget (namespace salvor): the small dialog of "&Repor seleccionados..." that asks
// where the chosen files go: to the places their sections show (the default), or below a chosen
// folder, each section under its recorded path as `salvor-cli restore --target` puts it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace salvor {

class TFormRestoreTarget : public QDialog {
  Q_OBJECT

 public:
  // choose_directory runs the directory picker from a start directory ("" when cancelled).
  explicit TFormRestoreTarget(std::function<std::string(const std::string&)> choose_directory,
                              QWidget* parent = nullptr);

  // Asks for the destination of count files. True when confirmed, with target the chosen folder
  // ("" for the places of the sections).
  bool AskTarget(int64_t count, std::string& target);

  QLabel* LCount;
  QRadioButton* RbOriginal;
  QRadioButton* RbFolder;
  QLineEdit* EdFolder;
  QPushButton* ButProcurar;
  QPushButton* ButOk;
  QPushButton* ButCancel;

 private slots:
  void ButProcurarClick();
  void ButOkClick();

 private:
  std::function<std::string(const std::string&)> choose_directory_;
};

}  // namespace salvor
