// The definition editor's box "Formato": compatível (auto: the smallest archive format that holds
// the backup, which the original program reads) or completo (full: links, permissions, any name
// and files stored as they are), each with a line saying what it keeps; and the full format's
// compression (rápida, normal, máxima) with a line saying what it costs, which only the full
// format uses and so can be changed only while "Completo" is chosen.
#pragma once

#include <QGroupBox>
#include <string>

class QComboBox;
class QLabel;
class QRadioButton;

namespace salvor {

class TFormatBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit TFormatBox(QWidget* parent = nullptr);

  // Shows a definition's Format ("full", anything else as "auto") and Compression ("fast",
  // "normal", "small"; anything else as "normal") without emitting Edited.
  void Show(const std::string& format, const std::string& compression);
  // While on (an encrypted definition), "Completo" is chosen and "Compatível" cannot be, without
  // emitting Edited.
  void SetFullOnly(bool on);
  // "full" or "auto", as the buttons show.
  std::string Format() const;
  // "fast", "normal" or "small", as the list shows.
  std::string Compression() const;

  QRadioButton* rbFormatAuto;
  QRadioButton* rbFormatFull;
  QLabel* LFormatAuto;
  QLabel* LCompression;
  QComboBox* CbCompression;
  QLabel* LCompressionCost;  // what the compression chosen costs

 signals:
  void Edited();

 private:
  // The compression controls follow "Completo"; the cost line follows the list.
  void UpdateCompression();

  bool loading_ = false;
};

}  // namespace salvor
