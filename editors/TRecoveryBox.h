// The definition editor's box "Dados de recuperação": the percentage of recovery data written
// beside each archive (0 = none) and the space it costs, measured on the last archive or, before
// there is one, on the definition's sources.
#pragma once

#include <QGroupBox>
#include <cstdint>

class QLabel;
class QSpinBox;

namespace salvor {

class TRecoveryBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit TRecoveryBox(QWidget* parent = nullptr);

  // Shows a percentage (0 to 100) without emitting Edited.
  void Show(int32_t percent);
  int32_t Percent() const;
  // What the cost is measured on: the last archive's volumes (0 when there is none yet) and the
  // sources' total.
  void ShowBase(int64_t last_archive_bytes, int64_t sources_bytes);
  // For a diskette definition the tool tip says where the data goes: a diskette of its own.
  void SetDiskettes(bool diskettes);

  QSpinBox* SpRecovery;
  QLabel* LRecoveryCost;

 signals:
  void Edited();

 private:
  void UpdateCost();

  int64_t last_archive_bytes_ = 0;
  int64_t sources_bytes_ = 0;
  bool loading_ = false;
};

}  // namespace salvor
