// The definition editor's box "Formato": compatível (auto: the smallest archive format that holds
// the backup, which the original program reads) or completo (full: links, permissions, any name
// and files stored as they are), each with a line saying what it keeps.
#pragma once

#include <QGroupBox>
#include <string>

class QLabel;
class QRadioButton;

namespace salvor {

class TFormatBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit TFormatBox(QWidget* parent = nullptr);

  // Shows a definition's Format ("full", anything else as "auto") without emitting Edited.
  void Show(const std::string& format);
  // "full" or "auto", as the buttons show.
  std::string Format() const;

  QRadioButton* rbFormatAuto;
  QRadioButton* rbFormatFull;

 signals:
  void Edited();
};

}  // namespace salvor
