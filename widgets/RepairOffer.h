// The "Reparar" button of the restore and verification window: after a run that found damage in
// an archive whose recovery file can repair it, it stands in place of another button of the
// window (hidden meanwhile) with the recovery data's own line as its tooltip; a click asks, then
// rebuilds the volumes and says which (or why nothing was changed). The repair logic is
// integrity/RecoveryRepair.h; this only shows what it reports.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class QPushButton;
class QWidget;

namespace salvor {

struct TRepairOutlook;

class TRepairOffer : public QObject {
  Q_OBJECT

 public:
  // The button ("RepairButton") takes in_place_of's place in window when it is offered.
  TRepairOffer(QWidget& window, QPushButton& in_place_of);

  // After a run on first_volume: offered when the recovery data can repair the archive (as the
  // outlook of RepairOutlookOf says); otherwise withdrawn.
  void AfterRun(const std::string& first_volume, const TRepairOutlook& outlook);
  // Withdrawn (another archive is opened, or a run starts).
  void Withdraw();
  // Rebuilds first_volume's damaged volumes now (the user has already said yes), shows which
  // and withdraws the button; emits Repaired when volumes were rebuilt.
  void RepairNow(const std::string& first_volume);

 signals:
  // Volumes were rebuilt; lines says which, one a line.
  void Repaired(const QString& lines);

 private:
  void Repair();

  QWidget& window_;
  QPushButton& other_;
  QPushButton* button_;
  std::string first_volume_;
};

// After first_volume could not be opened (volume 1 missing, or its catalogue damaged): when its
// recovery data can repair the archive, asks whether to, and repairs it. True when volumes were
// rebuilt (the caller opens the archive again).
bool OfferRepairOfUnopened(QWidget* parent, const std::string& first_volume);

// What the recovery data can do for damage found in first_volume's archive, as one line for a
// box: the outlook's own line, or that the archive has no recovery data.
std::string RepairOutlookLine(const TRepairOutlook& outlook);

}  // namespace salvor
